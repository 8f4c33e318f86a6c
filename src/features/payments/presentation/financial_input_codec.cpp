/*
 * Converts between typed text and exact values by checking the whole shape first and only then
 * computing. Amounts are assembled from digit characters in integer arithmetic, and dates go
 * through the calendar and then the time zone. A refused input leaves through fail as a
 * FormatException, with one message for a wrong shape and another for a value that cannot be used.
 * The class keeps no state besides constant patterns.
 */
#include "features/payments/presentation/financial_input_codec.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace ledgra {

namespace {

[[noreturn]] void fail(const char *message) {
    throw FormatException(QString::fromUtf8(message));
}

const char *const kAmountShape = "Saisissez un montant exact dans la devise.";
const char *const kAmountPositive = "Le montant doit être positif.";
const char *const kDateShape = "Date attendue : AAAA-MM-JJ HH:mm.";
const char *const kDateMissing = "Date inexistante.";

} // namespace

// Builds the minor units as one run of digits: with two fraction digits, "12,5" becomes "12.5",
// then "12" and "50", then 1250. A sign, a blank inside the text or a grouping mark fails the
// shape.
qint64 FinancialInputCodec::amount(const QString &typed, const Currency &currency) {
    const int digits = currency.fractionDigits();
    QString text = typed.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    // ASCII digits only: [0-9], never \d, which also takes other scripts' digits.
    static const QRegularExpression whole(QStringLiteral("\\A[0-9]+\\z"));
    // The lower bound of 1 keeps the pattern valid for a currency without fraction digits, where
    // whole is matched instead.
    const QRegularExpression decimal(QStringLiteral("\\A[0-9]+(?:\\.[0-9]{1,%1})?\\z").arg(std::max(digits, 1)));
    if (!(digits == 0 ? whole : decimal).match(text).hasMatch()) {
        fail(kAmountShape);
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Padding never cuts: the pattern has already limited the fraction to the currency's digits.
    const QString units = integerPart + fraction.leftJustified(digits, QLatin1Char('0'));

    // Stops as soon as the value passes the bound, so nothing can overflow.
    qint64 value = 0;
    for (const QChar c : units) {
        // The previous value is at most 2^53 − 1, so this step stays below 10^17 and fits qint64.
        value = value * 10 + (c.unicode() - u'0');
        if (value > kMaxExactInteger) {
            fail(kAmountPositive);
        }
    }
    if (value == 0) {
        fail(kAmountPositive);
    }
    return value;
}

QString FinancialInputCodec::amountText(qint64 minorUnits, const Currency &currency) {
    return LedgraRemoteValueCodec::decimal(Money(minorUnits, currency), false);
}

QString FinancialInputCodec::display(qint64 minorUnits, const Currency &currency) {
    return amountText(minorUnits, currency) + QLatin1Char(' ') + currency.code();
}

Instant FinancialInputCodec::localDateTime(const QString &typed, const QTimeZone &zone) {
    static const QRegularExpression shape(QStringLiteral("\\A([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]{2}):([0-9]{2})\\z"));
    const QRegularExpressionMatch match = shape.match(typed.trimmed());
    if (!match.hasMatch()) {
        fail(kDateShape);
    }
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    // QDate has no year 0, so "0000-01-01" has the right shape but is refused here.
    const QDate date(year, month, day);
    const QTime time(hour, minute);
    if (!date.isValid() || !time.isValid()) {
        fail(kDateMissing);
    }
    // Read back: a reading the zone skips comes back moved.
    const Instant instant = localWallClockInstant(date, time, zone);
    const QDateTime local = instant.toDateTime(zone);
    // If clocks jump from 02:00 to 03:00, a typed 02:30 cannot come back as 02:30 and is refused.
    // A time that occurs twice comes back unchanged and passes.
    if (local.date().year() != year || local.date().month() != month || local.date().day() != day ||
        local.time().hour() != hour || local.time().minute() != minute) {
        fail(kDateMissing);
    }
    return instant;
}

// Reading the text back gives the start of the minute: 10:15:42 returns as 10:15:00.
QString FinancialInputCodec::dateText(Instant instant, const QTimeZone &zone) {
    const QDateTime local = instant.toDateTime(zone);
    const QLatin1Char zero('0');
    // Four digits of year, so that years before 1000 read back too.
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(local.date().year(), 4, 10, zero)
        .arg(local.date().month(), 2, 10, zero)
        .arg(local.date().day(), 2, 10, zero)
        .arg(local.time().hour(), 2, 10, zero)
        .arg(local.time().minute(), 2, 10, zero);
}

} // namespace ledgra
