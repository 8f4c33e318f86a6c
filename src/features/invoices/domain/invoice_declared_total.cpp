#include "features/invoices/domain/invoice_declared_total.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/invoice_draft.h"

namespace ledgra {

InvoiceDraft preserveDeclaredTotal(const InvoiceDraft &before, const InvoiceDraft &after) {
    if (!before.hasSourcePrefix(QLatin1String("quorel:")) && !before.hasSourcePrefix(QLatin1String("tellura:"))) {
        return after;
    }
    if (before.lines().size() != 1 || after.lines().size() != 1) {
        return after;
    }
    const qint64 paid = before.declaredPaidMinor();
    const qint64 remaining = before.declaredRemainingMinor();
    const Int128 declared = wideSum({paid, remaining});
    if (declared <= 0) {
        return after;
    }
    const InvoiceLineDraft &line = after.lines().first();
    if (!line.catalogItemId()) {
        return after;
    }
    InvoiceDraft draft = after;
    if (Int128(after.subtotalMinor()) < declared) {
        // No price of a line without quantity reaches the declared total.
        const QString outOfRange = QStringLiteral("Montant de ligne hors précision exacte.");
        if (line.quantity() <= 0) {
            throw StateException(outOfRange);
        }
        const qint64 exact = exactSum({paid, remaining}, outOfRange);
        const qint64 price = (exact + line.quantity() - 1) / line.quantity();
        draft = after.copyWith({.lines = QList<InvoiceLineDraft>{line.copyWith(
                                    {.catalogSelectionRevision = line.catalogSelectionRevision() + 1,
                                     .unitPriceMinor = price})}});
    }
    // Here the declared total is at most the subtotal, so within the exact range.
    return draft.copyWith({.discountMinor = draft.subtotalMinor() - qint64(declared)});
}

bool invoiceHasPriceReduction(const InvoiceDraft &draft) {
    const qint64 total = draft.totalMinor();
    // A hundred products of 64-bit factors may exceed 128 bits, so the sum is
    // kept exactly as high × 2^64 + low.
    constexpr Int128 kLowMask = (Int128(1) << 64) - 1;
    Int128 high = 0;
    Int128 low = 0;
    for (const auto &line : draft.lines()) {
        const Int128 amount =
            Int128(line.quantity()) * Int128(line.catalogPriceMinor().value_or(line.unitPriceMinor()));
        high += amount >> 64;
        low += amount & kLowMask;
    }
    high += low >> 64;
    low &= kLowMask;
    return high > 0 || (high == 0 && low > total);
}

} // namespace ledgra
