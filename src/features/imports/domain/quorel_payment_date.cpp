/*
 * Turns the answers of a form submission into the local date-time of its payment. The day text is
 * tried as day/month/year, then as an ISO text, and its year is bounded; a separate time answer is
 * then laid over that day. Wall-clock times go through localAt, which settles hours that a clock
 * change repeats, while an ISO text with its own offset is converted as an instant. The zone
 * travels through the helpers inside a date-time, `zoneOf`.
 */
#include "features/imports/domain/quorel_payment_date.h"

#include "features/invoices/domain/connected_import_submission.h"
#include "features/invoices/domain/invoice_payment_terms.h"

#include <QRegularExpression>

#include <initializer_list>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2100;
constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

// The trimmed text form of the first answer that has a non-blank one.
std::optional<QString> firstNonBlank(const Json &answers, std::initializer_list<const char *> keys) {
    if (!answers.is_object()) {
        return std::nullopt;
    }
    // The order of the keys is their priority. A blank answer, or one with no text form, does not
    // end the search: the next key is tried.
    for (const char *key : keys) {
        const auto found = answers.find(key);
        if (found == answers.end()) {
            continue;
        }
        const std::optional<QString> text = jsonValueText(*found);
        if (text && !text->trimmed().isEmpty()) {
            return text->trimmed();
        }
    }
    return std::nullopt;
}

// The wall-clock time in the zone of `zoneOf`. Where a clock change makes it
// occur twice, Qt takes the later instant: the earlier one is chosen here.
QDateTime localAt(const QDate &date, const QTime &time, const QDateTime &zoneOf) {
    // Some zones change their clocks at midnight, so a day may have no 00:00; midnight therefore
    // asks for the start of the day.
    QDateTime chosen = time == QTime(0, 0) ? startOfLocalDay(date, zoneOf) : atLocalTime(date, time, zoneOf);
    if (!chosen.isValid() || zoneOf.timeSpec() != Qt::TimeZone) {
        return chosen;
    }
    const QTimeZone zone = zoneOf.timeZone();
    // The wall-clock time counted as if it were UTC. Subtracting an offset gives the instant at
    // which a clock at that offset shows this time.
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    // The offsets in force a day either side are the only two a change can mix.
    for (const qint64 probe : {chosen.toMSecsSinceEpoch() - kDayMs, chosen.toMSecsSinceEpoch() + kDayMs}) {
        const int offset = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(probe, Qt::UTC));
        const qint64 candidate = wall - qint64(offset) * 1000;
        // Paris, 27 October 2024, 02:30: the later instant is 01:30 UTC. The probe a day before
        // finds +02:00, so the candidate is 00:30 UTC; it is earlier and +02:00 is still in force
        // then, so it wins. Without the second condition, an offset that does not apply at the
        // candidate could be taken.
        if (candidate < chosen.toMSecsSinceEpoch() &&
            zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(candidate, Qt::UTC)) == offset) {
            chosen = QDateTime::fromMSecsSinceEpoch(candidate, zone);
        }
    }
    return chosen;
}

std::optional<QDateTime> dayMonthYear(const QString &text, const QDateTime &zoneOf) {
    // The day comes first: "5/3/2024" is 5 March. The anchors refuse a date with other text around
    // it.
    static const QRegularExpression pattern(u"\\A([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})\\z"_s);
    const auto match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // QDate refuses the days a calendar would roll over (31/02, 0/05).
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid()) {
        return std::nullopt;
    }
    return localAt(date, QTime(0, 0), zoneOf);
}

// "2024-03-05", "2024-03-05T14:30", "2024-03-05 14:30:59.250", each with an
// optional "Z" or offset.
std::optional<QDateTime> isoDate(const QString &text, const QDateTime &zoneOf) {
    static const QRegularExpression pattern(
        u"\\A([0-9]{4})-([0-9]{2})-([0-9]{2})"
        u"(?:[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]{1,9}))?)?(Z|[+-][0-9]{2}(?::?[0-9]{2})?)?)?\\z"_s,
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid()) {
        return std::nullopt;
    }
    if (!match.hasCaptured(4)) {
        return localAt(date, QTime(0, 0), zoneOf);
    }
    // Padding and cutting give milliseconds: "25" becomes "25000", then "250"; "1234567" becomes
    // "123"; a missing fraction becomes "000".
    const QString fraction = (match.captured(7) + u"000"_s).left(3);
    // Seconds that are not given convert to 0. The pattern lets 24:00 or a 60th second through,
    // and QTime then finds them invalid.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                     fraction.toInt());
    if (!time.isValid()) {
        return std::nullopt;
    }
    const QString zone = match.captured(8).toUpper();
    if (zone.isEmpty()) {
        return localAt(date, time, zoneOf);
    }
    int offset = 0;
    if (zone != u"Z"_s) {
        // With the sign and colon gone, "-03:30" leaves "0330": 3 hours and 30 minutes, so an
        // offset of -12600 seconds. "+05" has no minutes and counts them as 0.
        const QString digits = zone.mid(1).remove(u':');
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        offset = (hours * 60 + minutes) * 60 * (zone.startsWith(u'-') ? -1 : 1);
    }
    const QDateTime instant(date, time, Qt::OffsetFromUTC, offset);
    // The instant is shown in the local zone, which can move the day: "2024-03-05T23:30Z" in a
    // zone at +01:00 becomes 6 March, 00:30.
    return QDateTime::fromMSecsSinceEpoch(instant.toMSecsSinceEpoch(), zoneOf.timeZone());
}

std::optional<QTime> paymentTime(const Json &answers) {
    // Seconds are accepted but dropped: "14:30:45" gives 14:30.
    static const QRegularExpression pattern(u"\\A([0-9]{1,2}):([0-9]{2})(?::[0-9]{2})?\\z"_s);
    const std::optional<QString> text = firstNonBlank(answers, {"payment_time", "time_paid", "Heure"});
    if (!text) {
        return std::nullopt;
    }
    const auto match = pattern.match(*text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    if (hour > 23 || minute > 59) {
        return std::nullopt;
    }
    return QTime(hour, minute);
}

} // namespace

std::optional<QDateTime> quorelPaymentDate(const Json &answers, const QTimeZone &zone) {
    const std::optional<QString> text = firstNonBlank(answers, {"payment_date", "date_paid", "Date"});
    if (!text) {
        return std::nullopt;
    }
    const QDateTime zoneOf = QDateTime::fromMSecsSinceEpoch(0, zone);
    static const QRegularExpression isoStart(u"\\A[0-9]{4}-[0-9]{2}-[0-9]{2}"_s);
    std::optional<QDateTime> day = dayMonthYear(*text, zoneOf);
    if (!day && isoStart.match(*text).hasMatch()) {
        day = isoDate(*text, zoneOf);
    }
    // The year is checked after the conversion to the local zone, so a text near New Year is
    // judged by its local year.
    if (!day || !day->isValid() || day->date().year() < kFirstYear || day->date().year() > kLastYear) {
        return std::nullopt;
    }
    // A separate time answer wins over a time inside the day text: "2024-03-05T09:00" with "14:30"
    // gives 14:30 on that day.
    if (const std::optional<QTime> time = paymentTime(answers)) {
        // A time that a clock change skips keeps the day as read.
        const QDateTime at = localAt(day->date(), *time, zoneOf);
        if (at.isValid()) {
            return at;
        }
    }
    return day;
}

} // namespace ledgra
