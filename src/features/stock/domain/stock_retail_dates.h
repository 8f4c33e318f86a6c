#pragma once

#include "core/domain/instant.h"
#include "core/domain/secure_random.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace ledgra {

// The shop's own dates: periods, receipts and counts happen at the shop's wall
// clock, never the computer's.
class StockRetailDates {
public:
    StockRetailDates() = delete;

    // The zone of an IANA name; ArgumentException (not a format failure, so the
    // screens show their fallback) for a name the system does not know.
    static QTimeZone location(const QString &zoneName);
    static QDateTime local(const Instant &instant, const QString &zoneName);
    // "05/03/2025": the year without leading zeros.
    static QString day(const QDate &date);
    // "05/03/2025 14:07" in the zone.
    static QString timestamp(const Instant &instant, const QString &zoneName);
    // When the shop's clock shows that day, hour and minute. FormatException
    // when the reading does not exist (a gap) or occurs twice (an overlap).
    static Instant instant(const QDate &date, const QString &zoneName, int hour = 0, int minute = 0);
    // A typed quantity in milliunits: "12,5" gives 12500.
    static qint64 quantity(const QString &text);
    // A version-4 UUID for an operation id.
    static QString newId(SecureRandomSource &random);
};

// The effective date and time fields of a dialog: the opening instant as it
// was until the user changes the day or the time.
class StockEntryTimestamp {
public:
    StockEntryTimestamp(QString zoneName, Instant initial);

    const QString &zoneName() const noexcept { return m_zoneName; }
    const Instant &initial() const noexcept { return m_initial; }
    const QDate &day() const noexcept { return m_day; }
    int hour() const noexcept { return m_hour; }
    int minute() const noexcept { return m_minute; }
    bool edited() const noexcept { return m_edited; }

    Instant instant() const;
    void changeDay(const QDate &day);
    void changeTime(int hour, int minute);

    friend bool operator==(const StockEntryTimestamp &, const StockEntryTimestamp &) = default;

private:
    QString m_zoneName;
    Instant m_initial;
    QDate m_day;
    int m_hour = 0;
    int m_minute = 0;
    bool m_edited = false;
};

} // namespace ledgra
