#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <chrono>
#include <compare>
#include <optional>

namespace ledgra {

// A UTC instant with microsecond precision. QDateTime keeps only milliseconds,
// so it is used for wall-clock conversion alone.
class Instant {
public:
    using TimePoint = std::chrono::sys_time<std::chrono::microseconds>;

    constexpr Instant() = default;
    constexpr explicit Instant(TimePoint point) : m_point(point) {}

    static Instant fromMicrosecondsSinceEpoch(qint64 micros) {
        return Instant(TimePoint(std::chrono::microseconds(micros)));
    }
    static Instant fromSecondsSinceEpoch(qint64 seconds) {
        return fromMicrosecondsSinceEpoch(seconds * 1'000'000);
    }

    // Strict ISO-8601: "YYYY-MM-DDTHH:MM:SS" with an optional fraction of 1 to 9
    // digits (cut to microseconds) and a zone "Z", "+HH:MM", "-HH:MM" or "+HHMM".
    // Without a zone designator the text is refused unless `localZone` is given.
    static std::optional<Instant> parseIso8601(const QString &text,
                                               const std::optional<QTimeZone> &localZone = std::nullopt);
    // Like parseIso8601, raising FormatException with `message` instead of nothing.
    static Instant parseIso8601OrThrow(const QString &text, const QString &message);

    // "2024-03-01T08:05:09.120Z"; the microseconds show only when not zero
    // ("2024-03-01T08:05:09.120005Z").
    QString toIso8601() const;

    TimePoint timePoint() const noexcept { return m_point; }
    qint64 microsecondsSinceEpoch() const noexcept { return m_point.time_since_epoch().count(); }
    qint64 millisecondsSinceEpoch() const noexcept;
    qint64 secondsSinceEpoch() const noexcept;

    Instant plus(std::chrono::microseconds delta) const { return Instant(m_point + delta); }

    // Wall-clock views through a time zone (millisecond precision).
    QDateTime toDateTime(const QTimeZone &zone) const;
    QDate localDate(const QTimeZone &zone) const;
    // The first instant of a local calendar day in a zone.
    static Instant startOfLocalDay(const QDate &date, const QTimeZone &zone);
    static Instant fromDateTime(const QDateTime &dateTime);

    friend constexpr auto operator<=>(const Instant &, const Instant &) = default;
    friend constexpr bool operator==(const Instant &, const Instant &) = default;

private:
    TimePoint m_point{};
};

// The instant at which a zone's clock reads `date` `time`: the earlier one when
// the reading occurs twice. For a reading the zone skips, `exists` is set false
// and the instant is the one the clock shows after the gap (the reading moved
// forward by the gap's length). `date` and `time` must be valid.
Instant localWallClockInstant(const QDate &date, const QTime &time, const QTimeZone &zone, bool *exists = nullptr);

} // namespace ledgra
