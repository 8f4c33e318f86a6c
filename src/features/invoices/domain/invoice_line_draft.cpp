#include "features/invoices/domain/invoice_line_draft.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"

namespace ledgra {

InvoiceLineDraft InvoiceLineDraft::copyWith(const InvoiceLineDraftChanges &changes) const {
    InvoiceLineDraftFields next = m;
    if (changes.description) {
        next.description = *changes.description;
    }
    if (changes.quantity) {
        next.quantity = *changes.quantity;
    }
    if (changes.unitPriceMinor) {
        next.unitPriceMinor = *changes.unitPriceMinor;
    }
    if (changes.catalogSelectionRevision) {
        next.catalogSelectionRevision = *changes.catalogSelectionRevision;
    }
    if (changes.clearCatalog) {
        next.catalogPriceMinor.reset();
        next.catalogItemId.reset();
        next.sku.reset();
    } else if (changes.sku) {
        next.sku = changes.sku;
    }
    return InvoiceLineDraft(std::move(next));
}

qint64 InvoiceLineDraft::totalMinor() const {
    // A negative quantity or price would give an amount below zero, which no
    // draft may hold: it fails like an overflow instead of going negative.
    const QString outOfRange = QStringLiteral("Montant de ligne hors précision exacte.");
    const qint64 product = exactProduct(m.quantity, m.unitPriceMinor, outOfRange);
    if (product < 0) {
        throw StateException(outOfRange);
    }
    return product;
}

} // namespace ledgra
