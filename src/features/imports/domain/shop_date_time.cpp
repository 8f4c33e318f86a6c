/*
 * Writes a date-time together with its UTC offset, and reads such a text back at the offset it
 * names. Reading takes the moment from the strict instant parser and the offset from the end of
 * the text.
 */
#include "features/imports/domain/shop_date_time.h"

#include "core/domain/instant.h"

#include <QRegularExpression>

#include <cstdlib>

namespace ledgra {

QString shopDateTimeText(const QDateTime &value) {
    const int offset = value.offsetFromUtc();
    const QDateTime local = value.toOffsetFromUtc(offset);
    // The sign is written apart, so the parts come from the absolute value: -12600 seconds are 210
    // minutes, written "-03:30".
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> parseShopDateTime(const QString &text) {
    const std::optional<Instant> instant = Instant::parseIso8601(text);
    if (!instant) {
        return std::nullopt;
    }
    // The instant parser accepted the text, so it ends with one of these.
    static const QRegularExpression zone(QStringLiteral("(Z|([+-])(\\d{2}):?(\\d{2}))\\z"));
    const QRegularExpressionMatch match = zone.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    int offset = 0;
    if (match.captured(1) != QLatin1String("Z")) {
        offset = (match.captured(3).toInt() * 60 + match.captured(4).toInt()) * 60;
        if (match.captured(2) == QLatin1String("-")) {
            offset = -offset;
        }
    }
    const QDateTime value =
        QDateTime::fromMSecsSinceEpoch(instant->millisecondsSinceEpoch(), Qt::OffsetFromUTC, offset);
    // The comparison refuses a value that came out at another offset than the text names.
    if (!value.isValid() || value.offsetFromUtc() != offset) {
        return std::nullopt;
    }
    return value;
}

} // namespace ledgra
