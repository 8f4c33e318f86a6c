#pragma once

#include "core/domain/instant.h"

#include <QString>
#include <QTimeZone>

namespace ledgra {

class DeliveryMinor;

// A delivery amount in minor units with the delivery product's own table of
// decimals: groups of three split by U+202F, "," before the decimals, U+2212
// for a negative amount ("−1 500,50 EUR"). A code outside the table is written
// raw: "1500 XYZ (unités mineures)".
QString formatDeliveryInvoiceMoney(const DeliveryMinor &amount, const QString &currencyCode);

// "2025-03-05 14:07:09.000" in the zone, six fraction digits when the instant
// carries microseconds.
QString formatDeliveryInvoiceTime(const Instant &instant, const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace ledgra
