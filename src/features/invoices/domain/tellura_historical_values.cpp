/*
 * Turns loosely written amounts and dates into exact values, with two ways of failing: the amount
 * and historical-date readers throw on text they cannot accept, while the ISO reader returns none.
 * The historical-date reader limits the years and hands year-first text to the ISO reader, then
 * turns its none into an exception. Patterns are anchored at both ends, so stray characters are
 * refused rather than ignored.
 */
#include "features/invoices/domain/tellura_historical_values.h"

#include "core/domain/exact_integer.h"
#include "core/domain/instant.h"
#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

bool inHistoricalYears(int year) { return year >= 2000 && year <= 2100; }

} // namespace

std::optional<qint64> telluraHistoricalInteger(const std::optional<QString> &text) {
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    static const QRegularExpression pattern(u"\\A([0-9]+)(?:[.]0+)?\\z"_s);
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch()) {
        throw FormatException(u"Montant historique invalide"_s);
    }
    QString digits = match.captured(1);
    // Leading zeros go first so that the length test below counts significant digits; one digit is
    // kept, so "000" becomes "0".
    while (digits.size() > 1 && digits.startsWith(u'0')) {
        digits.remove(0, 1);
    }
    bool ok = false;
    // Eighteen digits at most stay below 10^18 and so fit a qint64. Longer text is not converted,
    // which leaves ok false and leads to the same exception as a value over the limit.
    const qint64 value = digits.size() <= 18 ? digits.toLongLong(&ok) : 0;
    if (!ok || value > kMaxExactInteger) {
        throw FormatException(u"Montant historique hors précision"_s);
    }
    return value;
}

std::optional<QDateTime> telluraIsoDateTime(const QString &text, const QTimeZone &zone) {
    static const QRegularExpression pattern(
        u"\\A(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?"
        "(Z|[+-]\\d{2}(?::?\\d{2})?)?)?\\z"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid() || date.day() != match.captured(3).toInt() || date.month() != match.captured(2).toInt()) {
        return std::nullopt;
    }
    if (match.captured(4).isEmpty()) {
        // The first moment of the day is asked for because a clock change can remove midnight in
        // some zones.
        return date.startOfDay(zone);
    }
    // Rebuilds one spelling for the parser: "2021-03-05 10:30" becomes "2021-03-05T10:30:00", and
    // a decimal comma becomes a point.
    QString normalised = text.left(10) + u'T' + match.captured(4) + u':' + match.captured(5) + u':' +
                         (match.captured(6).isEmpty() ? u"00"_s : match.captured(6));
    if (!match.captured(7).isEmpty()) {
        normalised += u'.' + match.captured(7);
    }
    QString offset = match.captured(8);
    // A sign and two hour digits, as in "+01", become "+01:00"; "Z" and "+0100" pass unchanged.
    if (offset.size() == 3) {
        offset += u":00"_s;
    }
    normalised += offset;
    const std::optional<Instant> instant = Instant::parseIso8601(normalised, zone);
    if (!instant) {
        return std::nullopt;
    }
    return instant->toDateTime(zone);
}

std::optional<QDateTime> telluraHistoricalDate(const std::optional<QString> &text, const QTimeZone &zone) {
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    const FormatException invalid(u"Date historique invalide"_s);
    static const QRegularExpression yearFirst(u"\\A(\\d{4})-(\\d{2})-(\\d{2})(?:[ T].*)?\\z"_s);
    static const QRegularExpression dayFirst(u"\\A(\\d{1,2})/(\\d{1,2})/(\\d{4})\\z"_s);
    // Text that starts as year-month-day is settled here: if the ISO reader refuses the rest, such
    // as an hour without minutes, it throws and does not fall through to the day-first form.
    if (const QRegularExpressionMatch match = yearFirst.match(trimmed); match.hasMatch()) {
        if (!inHistoricalYears(match.captured(1).toInt())) {
            throw invalid;
        }
        // The strict reader refuses a day that does not exist instead of rolling it over.
        if (const std::optional<QDateTime> parsed = telluraIsoDateTime(trimmed, zone)) {
            return parsed;
        }
        throw invalid;
    }
    if (const QRegularExpressionMatch match = dayFirst.match(trimmed); match.hasMatch()) {
        const int day = match.captured(1).toInt();
        const int month = match.captured(2).toInt();
        const int year = match.captured(3).toInt();
        const QDate date(year, month, day);
        if (!inHistoricalYears(year) || !date.isValid() || date.day() != day || date.month() != month) {
            throw invalid;
        }
        return date.startOfDay(zone);
    }
    throw invalid;
}

} // namespace ledgra
