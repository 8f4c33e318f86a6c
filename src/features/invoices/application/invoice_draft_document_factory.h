#pragma once

#include "features/invoices/application/invoice_draft_document_models.h"
#include "features/invoices/domain/invoice_draft.h"

namespace ledgra {

// Turns a complete draft into the snapshot and template of its issued form,
// with the context's provisional identity. Stateless.
class InvoiceDraftDocumentFactory {
public:
    static constexpr qint64 kMaxQuantity = 999999;
    static constexpr qint64 kMaxUnitPriceMinor = 999999999999;

    // InvoiceDraftDocumentFailure when the context, lines, customer or amounts
    // cannot make a document; the shop address's FormatException passes.
    InvoiceDraftDocumentBundle create(const InvoiceDraftDocumentContext &context, const InvoiceDraft &draft) const;

    // The template's name for the activity: "Vente de produits", "Prestations
    // de services", "Formation", "Fitness", "Abonnement".
    static QString templateName(InvoiceTemplateType type);
};

} // namespace ledgra
