#pragma once

#include "core/domain/instant.h"
#include "core/domain/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QTimeZone>

namespace ledgra {

// What users type into money and date fields, as exact values, and back.
// Amounts are whole minor units of the currency's own fraction digits (the
// currencies of currencyForCode); no floating point anywhere. Date-times are
// typed "AAAA-MM-JJ HH:mm" in a local zone, the system's by default. Every
// parse failure is a FormatException whose message a dialog shows unchanged.
class FinancialInputCodec {
public:
    FinancialInputCodec() = delete;

    // 1 … 2^53 − 1 minor units. "Saisissez un montant exact dans la devise."
    // for any other shape than digits with at most the currency's fraction
    // digits after one "." or ","; "Le montant doit être positif." for 0 and
    // for anything above 2^53 − 1, however many digits.
    static qint64 amount(const QString &typed, const Currency &currency);

    // The decimal text the backend boundary writes ("12.50", "-0.05", "1500");
    // "Montant entier invalide" beyond ±(2^53 − 1).
    static QString amountText(qint64 minorUnits, const Currency &currency);
    // amountText, a blank and the code ("12.50 USD", "1500 XAF").
    static QString display(qint64 minorUnits, const Currency &currency);

    // The instant of a local "AAAA-MM-JJ HH:mm": "Date attendue : AAAA-MM-JJ
    // HH:mm." for another shape, "Date inexistante." for a date or time that
    // the calendar or the zone does not have (30 February, hour 24, a time the
    // spring change skips). A time that occurs twice reads as the earlier one.
    static Instant localDateTime(const QString &typed, const QTimeZone &zone = QTimeZone::systemTimeZone());

    // The instant's local time in the typed form, seconds dropped; what it
    // writes reads back with localDateTime.
    static QString dateText(Instant instant, const QTimeZone &zone = QTimeZone::systemTimeZone());
};

} // namespace ledgra
