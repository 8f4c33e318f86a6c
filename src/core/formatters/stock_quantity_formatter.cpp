#include "core/formatters/stock_quantity_formatter.h"

#include <algorithm>

namespace ledgra {

namespace {

using UInt128 = unsigned __int128;

// Decimal digits of an unsigned 128-bit magnitude.
QString digitsOf(UInt128 value) {
    if (value == 0) {
        return QStringLiteral("0");
    }
    QString reversed;
    while (value != 0) {
        reversed.append(QChar(u'0' + char16_t(value % 10)));
        value /= 10;
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

QString formatMagnitude(bool negative, UInt128 magnitude, bool showPlus) {
    const UInt128 whole = magnitude / 1000;
    const int rest = int(magnitude % 1000);
    QString text = digitsOf(whole);
    if (rest != 0) {
        QString fraction = QString::number(rest).rightJustified(3, u'0');
        while (fraction.endsWith(u'0')) {
            fraction.chop(1);
        }
        text += u'.' + fraction;
    }
    if (magnitude == 0) {
        return text;
    }
    if (negative) {
        return u'-' + text;
    }
    return showPlus ? u'+' + text : text;
}

// The magnitude of a signed value without negating it (so the most negative
// value of the type needs no wider type and does not overflow).
template <typename Signed, typename Unsigned> Unsigned magnitudeOf(Signed value) {
    return value < 0 ? Unsigned(0) - Unsigned(value) : Unsigned(value);
}

} // namespace

QString formatStockQuantity(qint64 milliunits, bool showPlus) {
    return formatMagnitude(milliunits < 0, magnitudeOf<qint64, quint64>(milliunits), showPlus);
}

QString formatStockQuantityExact(Int128 milliunits, bool showPlus) {
    return formatMagnitude(milliunits < 0, magnitudeOf<Int128, UInt128>(milliunits), showPlus);
}

} // namespace ledgra
