#pragma once

#include "features/documents/domain/document_presentation.h"
#include "features/invoices/application/invoice_draft_document_models.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/connected_import_submission.h"
#include "features/invoices/domain/invoice_author_option.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <QList>
#include <QTimeZone>

namespace ledgra {

// A non-payable copy of an earlier-product record: a training document
// numbered "COPIE-TELLURA-" and the record id, made from the historical
// answers and the brand's current presentation. Never issued or stored.
//
// FormatException "Source historique hors workspace", "Montants historiques
// non renseignés", "Document historique réservé au propriétaire", "Date
// historique non renseignée", "Produit historique absent", "Nombre de
// tranches historique invalide"; the draft mapper's, the historical readers'
// and the document factory's refusals pass unchanged, and an id too long for
// an invoice id is the identifier's ArgumentException. Historical dates
// without a zone are read in `zone`.
InvoiceDraftDocumentBundle telluraDocument(const ConnectedImportSubmission &record, const InvoiceDraftTarget &target,
                                           const DocumentPresentation &presentation,
                                           const QList<InvoiceAuthorOption> &authors,
                                           const QList<ConnectedImportCatalogItem> &catalogItems,
                                           const QTimeZone &zone = QTimeZone::systemTimeZone());

// The record id with every character outside A–Z, a–z, 0–9, "_" and "-" made "_".
QString telluraCleanedId(const QString &recordId);

} // namespace ledgra
