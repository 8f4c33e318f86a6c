/*
 * Converts between instants and the wall clock of a named time zone, formats and parses what a
 * stock dialog shows, and keeps the dialog's date and time fields. StockEntryTimestamp splits its
 * opening instant into day, hour and minute through local(), and goes back through
 * StockRetailDates::instant() only once a field was changed. That way back is strict: a reading
 * the zone skips or repeats throws instead of being guessed.
 */
#include "features/stock/domain/stock_retail_dates.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

#include <array>
#include <chrono>

namespace ledgra {

namespace {

// Seconds are left out, as the readings compared are typed to the minute.
bool sameWallMinute(const QDateTime &value, const QDate &date, int hour, int minute) {
    return value.date() == date && value.time().hour() == hour && value.time().minute() == minute;
}

} // namespace

QTimeZone StockRetailDates::location(const QString &zoneName) {
    QTimeZone zone(zoneName.toUtf8());
    if (!zone.isValid()) {
        throw ArgumentException(QStringLiteral("Fuseau horaire inconnu : %1.").arg(zoneName), QStringLiteral("zone"),
                                zoneName);
    }
    return zone;
}

QDateTime StockRetailDates::local(const Instant &instant, const QString &zoneName) {
    return instant.toDateTime(location(zoneName));
}

QString StockRetailDates::day(const QDate &date) {
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

QString StockRetailDates::timestamp(const Instant &instant, const QString &zoneName) {
    const QDateTime value = local(instant, zoneName);
    return QStringLiteral("%1 %2:%3")
        .arg(day(value.date()))
        .arg(value.time().hour(), 2, 10, QLatin1Char('0'))
        .arg(value.time().minute(), 2, 10, QLatin1Char('0'));
}

Instant StockRetailDates::instant(const QDate &date, const QString &zoneName, int hour, int minute) {
    const QTimeZone zone = location(zoneName);
    const QTime time(hour, minute);
    if (!date.isValid() || !time.isValid()) {
        throw FormatException(QStringLiteral("Cette heure n’existe pas dans le fuseau de la boutique."));
    }
    // Qt moves a reading in a gap silently (or leaves it invalid), so the wall
    // fields of what it resolved tell whether the reading exists.
    const QDateTime resolved(date, time, zone);
    // When clocks jump from 02:00 to 03:00, a typed 02:30 resolves to another time such as 03:30,
    // and the differing hour gives it away.
    if (!resolved.isValid() || !sameWallMinute(resolved.toTimeZone(zone), date, hour, minute)) {
        throw FormatException(QStringLiteral("Cette heure n’existe pas dans le fuseau de la boutique."));
    }
    const Instant found = Instant::fromDateTime(resolved);
    // A repeated reading lies one clock shift away from its twin. Qt may have picked either one,
    // so both directions are probed. If clocks go back from 03:00 to 02:00, 02:30 occurs twice and
    // a probe 60 minutes away shows 02:30 again. Only shifts of the listed sizes are detected.
    static constexpr std::array<int, 8> kProbeMinutes{-120, -90, -60, -30, 30, 60, 90, 120};
    for (const int probe : kProbeMinutes) {
        const QDateTime other = found.plus(std::chrono::minutes(probe)).toDateTime(zone);
        if (sameWallMinute(other, date, hour, minute)) {
            throw FormatException(QStringLiteral(
                "Cette heure est ambiguë dans le fuseau de la boutique. Choisissez une heure hors changement d’heure."));
        }
    }
    return found;
}

qint64 StockRetailDates::quantity(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("\\A([0-9]{1,9})(?:\\.([0-9]{1,3}))?\\z"));
    // A comma is a decimal mark, never a thousands separator: "1,234" gives 1234 milliunits, not
    // 1234 units.
    const QString normalised = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    const QRegularExpressionMatch match = pattern.match(normalised);
    if (!match.hasMatch()) {
        throw FormatException(QStringLiteral("Quantité positive, avec trois décimales au maximum."));
    }
    const qint64 units = match.captured(1).toLongLong();
    // Padding on the right gives the digits their place value: for "12,5", "5" becomes "500" and
    // the result is 12000 + 500. Without decimals it is "000". Nine unit digits at most keep the
    // product far inside 64 bits.
    const QString decimals = match.captured(2).leftJustified(3, QLatin1Char('0'));
    const qint64 result = units * 1000 + decimals.toLongLong();
    if (result == 0) {
        throw FormatException(QStringLiteral("La quantité doit être positive."));
    }
    return result;
}

QString StockRetailDates::newId(SecureRandomSource &random) {
    return secureRandomUuid(random);
}

StockEntryTimestamp::StockEntryTimestamp(QString zoneName, Instant initial)
    : m_zoneName(std::move(zoneName)), m_initial(initial) {
    const QDateTime value = StockRetailDates::local(m_initial, m_zoneName);
    m_day = value.date();
    m_hour = value.time().hour();
    m_minute = value.time().minute();
}

// An untouched entry returns the opening instant itself, seconds included, even within a repeated
// hour. After an edit the result falls on the full minute, and this call can throw
// FormatException.
Instant StockEntryTimestamp::instant() const {
    if (!m_edited) {
        return m_initial;
    }
    return StockRetailDates::instant(m_day, m_zoneName, m_hour, m_minute);
}

// Nothing is validated here; a bad day or time surfaces in instant(). Setting the same day again
// still counts as an edit.
void StockEntryTimestamp::changeDay(const QDate &day) {
    m_day = day;
    m_edited = true;
}

void StockEntryTimestamp::changeTime(int hour, int minute) {
    m_hour = hour;
    m_minute = minute;
    m_edited = true;
}

} // namespace ledgra
