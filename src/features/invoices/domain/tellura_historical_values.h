#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace ledgra {

// A whole amount written as digits, optionally followed by a point and zeros
// only ("12", "12.00"). Blank or none give none. FormatException "Montant
// historique invalide" for any other form (a sign, other decimals, a comma),
// "Montant historique hors précision" above 2^53 − 1.
std::optional<qint64> telluraHistoricalInteger(const std::optional<QString> &text);

// A date of the earlier product: year-month-day (a time may follow, read in
// full as a date-time) or day/month/year, in the years 2000 to 2100, and a day
// that exists. Blank or none give none; FormatException "Date historique
// invalide" otherwise. Day/month/year and texts without a zone are local to `zone`.
std::optional<QDateTime> telluraHistoricalDate(const std::optional<QString> &text,
                                               const QTimeZone &zone = QTimeZone::systemTimeZone());

// An ISO 8601 date or date-time of any year: "2021-03-05", "2021-03-05 10:30",
// "2021-03-05T10:30:00.5+01:00". Without a zone the time is local to `zone`;
// the result is in `zone`. None when the text is not of that form or names a
// day or time that does not exist.
std::optional<QDateTime> telluraIsoDateTime(const QString &text, const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace ledgra
