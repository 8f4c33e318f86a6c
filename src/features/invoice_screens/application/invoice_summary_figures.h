#pragma once

#include <QString>

#include <optional>

namespace ledgra::invoice_summary {

// S × p / 100 rounded half up, without forming S × p.
qint64 shortcutDiscount(qint64 subtotalMinor, int percent);
// "12.50 %" (two decimals, a decimal point), "0 %" without a subtotal.
QString discountRate(qint64 effectiveDiscountMinor, qint64 subtotalMinor);
// The total in US cents at `xafPerUsd` francs to the dollar, rounded half up
// and clamped to 64 bits; none for a rate below 1.
std::optional<qint64> usCents(qint64 totalXaf, qint64 xafPerUsd);

} // namespace ledgra::invoice_summary
