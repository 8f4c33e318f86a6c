/*
 * Builds the fixed row of date shortcuts, words their labels and works out a field's new text. A
 * shortcut holds just a kind and an amount, so applying one depends on nothing but the text,
 * instant and zone passed in. Shifts read the text into an instant, move it, and write it back
 * through the same codec.
 */
#include "features/payments/presentation/payment_date_shortcuts.h"

#include "core/domain/ledgra_errors.h"
#include "features/payments/presentation/financial_input_codec.h"

#include <QDateTime>

#include <chrono>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

QList<PaymentDateShortcut> PaymentDateShortcut::all() {
    return {
        {Kind::shiftHours, -24}, {Kind::shiftHours, 24}, {Kind::shiftDays, 7}, {Kind::shiftDays, 14},
        {Kind::shiftDays, 21},   {Kind::shiftDays, 30},  {Kind::now, 0},       {Kind::clear, 0},
    };
}

QString PaymentDateShortcut::label() const {
    switch (m_kind) {
    case Kind::shiftHours:
        // The minus sign U+2212, as the other labels' plus.
        return (m_amount < 0 ? u"\u2212"_s : u"+"_s) + QString::number(qAbs(m_amount)) + u" h"_s;
    case Kind::shiftDays:
        return u"+"_s + QString::number(m_amount) + u" jours"_s;
    case Kind::now:
        return u"Maintenant"_s;
    case Kind::clear:
        return u"Effacer"_s;
    }
    return {};
}

QString PaymentDateShortcut::apply(const QString &fieldText, Instant now, const QTimeZone &zone) const {
    if (m_kind == Kind::clear) {
        return {};
    }
    if (m_kind == Kind::now) {
        return FinancialInputCodec::dateText(now, zone);
    }
    Instant start = now;
    // Unreadable text leaves `start` at `now`, so "+24 h" on an empty field gives now plus 24
    // hours.
    try {
        start = FinancialInputCodec::localDateTime(fieldText, zone);
    } catch (const FormatException &) {
    }
    if (m_kind == Kind::shiftHours) {
        return FinancialInputCodec::dateText(start.plus(std::chrono::hours(m_amount)), zone);
    }
    // Days are added to the local date, not as blocks of 24 hours: 7 days from 1 March 10:00 is 8
    // March 10:00, even if the clocks changed in between.
    const QDateTime local = start.toDateTime(zone);
    const Instant shifted = localWallClockInstant(local.date().addDays(m_amount), local.time(), zone);
    return FinancialInputCodec::dateText(shifted, zone);
}

} // namespace ledgra
