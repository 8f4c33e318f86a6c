#pragma once

#include "core/json/canonical_json.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace ledgra {

// The day, and the time when one is given, a form submission says it was paid,
// as a local date-time in `zone` (the program's own zone): "5/3/2024" or
// "2024-03-05" under "payment_date", "date_paid" or "Date", and "14:30" under
// "payment_time", "time_paid" or "Heure". An ISO text with an offset is that
// instant. A day the calendar lacks, a year outside 2000–2100 or an
// unreadable text gives none; an unreadable time, or one a clock change
// skips, keeps the day's own time. Of a wall-clock time that a clock change
// makes occur twice, the earlier.
std::optional<QDateTime> quorelPaymentDate(const Json &answers, const QTimeZone &zone);

} // namespace ledgra
