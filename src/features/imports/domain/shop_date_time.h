#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace ledgra {

// Date-times of shop drafts travel as ISO-8601 texts that keep the offset they
// were taken at ("2026-03-10T09:30:00.000+01:00"), so that a draft read back
// shows the same wall-clock time in the same offset.
QString shopDateTimeText(const QDateTime &value);

// A strict ISO-8601 date-time with a zone designator ("Z", "+HH:MM", "+HHMM"),
// held at that offset with millisecond precision; none for any other text or
// an offset Qt cannot hold.
std::optional<QDateTime> parseShopDateTime(const QString &text);

} // namespace ledgra
