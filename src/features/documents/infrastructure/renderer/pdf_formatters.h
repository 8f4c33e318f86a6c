#pragma once

#include "core/domain/instant.h"
#include "core/domain/money.h"
#include "features/documents/domain/document_theme.h"

#include <QColor>
#include <QString>

namespace ledgra {

// The texts and colours every PDF layout prints with. Amounts keep their
// currency code ("1 234 567 XAF"); screens use formatCurrencyMinor instead.
class PdfFormatters {
public:
    // Digits grouped by three with U+0020, a decimal comma with the currency's
    // digits, a space and the code: "-1 234,56 USD".
    static QString money(const Money &amount);
    // dd/MM/yyyy of the instant's UTC calendar fields, with no zone conversion:
    // shifted times already read as the seller's wall clock.
    static QString date(const Instant &time);
    // HH:mm (24-hour clock) of the UTC calendar fields.
    static QString time(const Instant &time);
    static QColor color(DocumentColor color);
    // discount × 100 ÷ subtotal with two decimals and a full stop, rounded half
    // up, exact for any amounts ("25.00"); "0.00" when the subtotal is not positive.
    static QString discountPercent(qint64 discountMinor, qint64 subtotalMinor);
};

} // namespace ledgra
