#pragma once

#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/connected_import_submission.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <QList>
#include <QStringList>

namespace ledgra {

// The product names of an earlier-product record, by its answers
// "legacy_product_1" to "legacy_product_4" (0 and 0.0 are no product): the
// target's catalogue item of that SKU, else the label of the same number,
// else a code written out in words, else "Produit non référencé (<code>)".
// FormatException "Référence catalogue ambiguë" when two items share the SKU.
QStringList telluraProductLabels(const ConnectedImportSubmission &record, const InvoiceDraftTarget &target,
                                 const QList<ConnectedImportCatalogItem> &catalogItems);

} // namespace ledgra
