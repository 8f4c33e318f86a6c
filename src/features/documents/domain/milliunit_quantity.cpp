#include "features/documents/domain/milliunit_quantity.h"

namespace ledgra {

QString milliunitQuantityText(qint64 milliunits) {
    // The magnitude in unsigned arithmetic: defined for the most negative value too.
    const bool negative = milliunits < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(milliunits) : quint64(milliunits);
    QString text = (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 1000);
    if (const quint64 rest = magnitude % 1000; rest != 0) {
        text += QLatin1Char(',') + QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
    }
    return text;
}

} // namespace ledgra
