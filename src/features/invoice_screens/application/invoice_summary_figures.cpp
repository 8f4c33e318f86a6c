/*
 * Computes the discount, percentage and dollar figures of an invoice summary with stateless
 * functions.
 */
#include "features/invoice_screens/application/invoice_summary_figures.h"

#include "core/domain/exact_integer.h"

#include <limits>

namespace ledgra::invoice_summary {

qint64 shortcutDiscount(qint64 subtotalMinor, int percent) {
    // For 1250 at 5 percent: 12 × 5 = 60, plus (50 × 5 + 50) / 100 = 3, makes 63 for an exact
    // 62.5.
    return (subtotalMinor / 100) * percent + ((subtotalMinor % 100) * percent + 50) / 100;
}

QString discountRate(qint64 effectiveDiscountMinor, qint64 subtotalMinor) {
    if (subtotalMinor == 0) {
        return QStringLiteral("0 %");
    }
    const double rate = double(effectiveDiscountMinor) * 100.0 / double(subtotalMinor);
    return QString::number(rate, 'f', 2) + QStringLiteral(" %");
}

std::optional<qint64> usCents(qint64 totalXaf, qint64 xafPerUsd) {
    // A restored or imported rate below 1 cannot be divided by.
    if (xafPerUsd < 1) {
        return std::nullopt;
    }
    // Adding half the rate rounds the quotient: 1000 francs at 600 give (100000 + 300) / 600 = 167
    // cents.
    const Int128 cents = (Int128(totalXaf) * 100 + Int128(xafPerUsd / 2)) / Int128(xafPerUsd);
    constexpr Int128 high = std::numeric_limits<qint64>::max();
    constexpr Int128 low = std::numeric_limits<qint64>::min();
    return qint64(cents > high ? high : cents < low ? low : cents);
}

} // namespace ledgra::invoice_summary
