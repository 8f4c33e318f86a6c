/*
 * Converts between instants, ISO-8601 text and wall-clock readings in a time zone. Parsing checks
 * the shape with a pattern, then the ranges of the fields, then turns the reading into UTC through
 * its offset or the caller's zone. Qt handles the time zones in milliseconds or whole seconds, so
 * the parser carries the microseconds separately. Conversions to coarser units round towards the
 * past, which keeps instants before 1970 in the right unit.
 */
#include "core/domain/instant.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

namespace {
using namespace std::chrono;

// The instants whose text, in UTC, has the four-digit year that the reader
// requires: an offset or a zone must not carry one past year 9999 or before 0000.
std::optional<Instant> withinWritableYears(Instant instant) {
    // 9999-12-31T23:59:59-01:00 has valid fields but falls in year 10000 in UTC, so it is refused.
    static const auto first = sys_days(year(0) / January / 1);
    static const auto pastLast = sys_days(year(10000) / January / 1);
    const auto point = instant.timePoint();
    if (point < first || point >= pastLast) {
        return std::nullopt;
    }
    return instant;
}

constexpr qint64 kDayMilliseconds = 24 * 60 * 60 * 1000;

// The zone's offset in seconds, positive east of Greenwich, at a UTC instant.
int offsetAt(const QTimeZone &zone, qint64 msecs) {
    return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc()));
}

// C++ division truncates towards zero; this rounds down. For -1 and 1000, q starts at 0 and
// becomes -1.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}
} // namespace

std::optional<Instant> Instant::parseIso8601(const QString &text, const std::optional<QTimeZone> &localZone) {
    static const QRegularExpression pattern(QStringLiteral(
        "\\A(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?(Z|[+-]\\d{2}:?\\d{2})?\\z"));
    const auto match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int year = match.captured(1).toInt();
    const unsigned month = match.captured(2).toUInt();
    const unsigned day = match.captured(3).toUInt();
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    const year_month_day ymd{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    // ok() knows month lengths and leap years, so 2023-02-29 is refused; so is a leap second
    // written as 60.
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    qint64 micros = 0;
    const QString fraction = match.captured(7);
    if (!fraction.isEmpty()) {
        // Padding before the cut gives the digits their weight: "5" becomes 500000 microseconds,
        // and "123456789" becomes 123456.
        const QString six = (fraction + QStringLiteral("000000")).left(6);
        micros = six.toLongLong();
    }
    const QString zone = match.captured(8);
    const auto localPoint = sys_days(ymd) + hours(hour) + minutes(minute) + seconds(second) + microseconds(micros);
    if (zone.isEmpty()) {
        if (!localZone) {
            return std::nullopt;
        }
        // Built from whole seconds; the fraction is added back below, since QDateTime would lose
        // its microseconds.
        const QDateTime local(QDate(year, int(month), int(day)), QTime(hour, minute, second), *localZone);
        if (!local.isValid()) {
            return std::nullopt;
        }
        const auto whole = time_point_cast<microseconds>(sys_seconds(seconds(local.toSecsSinceEpoch())));
        return withinWritableYears(Instant(whole + microseconds(micros)));
    }
    qint64 offsetMinutes = 0;
    if (zone != QLatin1String("Z")) {
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        const int offH = digits.left(2).toInt();
        const int offM = digits.mid(2, 2).toInt();
        if (offH > 23 || offM > 59) {
            return std::nullopt;
        }
        offsetMinutes = offH * 60 + offM;
        // The sign applies to hours and minutes together, so "-00:30" gives -30.
        if (zone.startsWith(QLatin1Char('-'))) {
            offsetMinutes = -offsetMinutes;
        }
    }
    // Local time is UTC plus the offset, so the offset is subtracted: 08:00+05:30 is 02:30Z.
    return withinWritableYears(Instant(time_point_cast<microseconds>(localPoint - minutes(offsetMinutes))));
}

// No local zone is passed on, so text without a zone designator raises the exception too.
Instant Instant::parseIso8601OrThrow(const QString &text, const QString &message) {
    const auto parsed = parseIso8601(text);
    if (!parsed) {
        throw FormatException(message);
    }
    return *parsed;
}

qint64 Instant::millisecondsSinceEpoch() const noexcept {
    return floorDiv(microsecondsSinceEpoch(), 1000);
}

qint64 Instant::secondsSinceEpoch() const noexcept {
    return floorDiv(microsecondsSinceEpoch(), 1'000'000);
}

QString Instant::toIso8601() const {
    // Rounding down to the day keeps the time of day non-negative: one microsecond before 1970 is
    // day -1 at 23:59:59.999999.
    const auto days = floor<std::chrono::days>(m_point);
    const year_month_day ymd{days};
    const auto timeOfDay = m_point - days;
    const qint64 totalMicros = timeOfDay.count();
    const qint64 secs = totalMicros / 1'000'000;
    const qint64 frac = totalMicros % 1'000'000;
    QString text = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                       .arg(int(ymd.year()), 4, 10, QLatin1Char('0'))
                       .arg(unsigned(ymd.month()), 2, 10, QLatin1Char('0'))
                       .arg(unsigned(ymd.day()), 2, 10, QLatin1Char('0'))
                       .arg(secs / 3600, 2, 10, QLatin1Char('0'))
                       .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
                       .arg(secs % 60, 2, 10, QLatin1Char('0'))
                       .arg(frac / 1000, 3, 10, QLatin1Char('0'));
    // For 120005 microseconds, ".120" is already written and the remaining 5 is padded to "005".
    if (frac % 1000 != 0) {
        text += QStringLiteral("%1").arg(frac % 1000, 3, 10, QLatin1Char('0'));
    }
    return text + QLatin1Char('Z');
}

QDateTime Instant::toDateTime(const QTimeZone &zone) const {
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(), zone);
}

QDate Instant::localDate(const QTimeZone &zone) const {
    return toDateTime(zone).date();
}

Instant Instant::startOfLocalDay(const QDate &date, const QTimeZone &zone) {
    // startOfDay also copes with days on which the zone skips midnight.
    return fromDateTime(date.startOfDay(zone));
}

Instant Instant::fromDateTime(const QDateTime &dateTime) {
    return Instant(TimePoint(std::chrono::milliseconds(dateTime.toMSecsSinceEpoch())));
}

Instant localWallClockInstant(const QDate &date, const QTime &time, const QTimeZone &zone, bool *exists) {
    // The reading as if it were UTC; each offset the zone uses around it gives
    // one candidate, which counts when the zone really has that offset there.
    const qint64 wall = QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
    // A day either side brings in the offsets from before and after a nearby clock change.
    const int before = offsetAt(zone, wall - kDayMilliseconds);
    std::optional<qint64> earliest;
    for (const int offset : {before, offsetAt(zone, wall), offsetAt(zone, wall + kDayMilliseconds)}) {
        const qint64 candidate = wall - qint64(offset) * 1000;
        // When clocks go back from +02:00 to +01:00 at 01:00Z, 02:30 yields 00:30Z and 01:30Z;
        // both hold and the earlier wins. When they go forward from +01:00 to +02:00 at 01:00Z,
        // neither candidate for 02:30 holds, and the fallback 01:30Z reads 03:30.
        if (offsetAt(zone, candidate) == offset && (!earliest || candidate < *earliest)) {
            earliest = candidate;
        }
    }
    if (exists) {
        *exists = earliest.has_value();
    }
    // In a gap the offset of before the change moves the reading past it.
    const qint64 chosen = earliest.value_or(wall - qint64(before) * 1000);
    return Instant::fromMicrosecondsSinceEpoch(chosen * 1000);
}

} // namespace ledgra
