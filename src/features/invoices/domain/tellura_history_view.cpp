/*
 * Formats one history record for display, reading its answers by key and replacing what is absent
 * or unreadable with a dash, a fallback or an empty text. Dates pass through one method that tries
 * two readers, and format exceptions are caught here so that a malformed answer does not break the
 * display. The current time is read from the clock at each use, so ages and durations follow it.
 */
#include "features/invoices/domain/tellura_history_view.h"

#include "core/domain/ledgra_errors.h"
#include "core/formatters/currency_amount_formatter.h"
#include "features/invoices/domain/tellura_historical_values.h"

#include <QStringList>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNone = u"—"_s;

} // namespace

// The record and zone are copied, but the clock is kept by reference and must outlive the view.
TelluraHistoryView::TelluraHistoryView(const ConnectedImportSubmission &record, const LedgraClock &clock,
                                       const QTimeZone &zone)
    : m_record(record), m_clock(clock), m_zone(zone) {}

QDateTime TelluraHistoryView::now() const { return m_clock.now().toDateTime(m_zone); }

QString TelluraHistoryView::name() const {
    QStringList parts;
    for (const QString &key : {u"first_name"_s, u"last_name"_s}) {
        if (const std::optional<QString> part = m_record.answerText(key)) {
            parts << *part;
        }
    }
    return parts.join(u' ');
}

QString TelluraHistoryView::age() const {
    if (const std::optional<QDateTime> birth = date(u"customer.birth_date"_s)) {
        const QDate born = birth->date();
        const QDate today = now().date();
        int years = today.year() - born.year();
        // Takes a year off while this year's birthday is still ahead: born 20 June 1990, on 5
        // March 2021 gives 31 − 1 = 30.
        if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day())) {
            --years;
        }
        if (years >= 0 && years <= 120) {
            return QString::number(years);
        }
    }
    return text(u"customer.age"_s);
}

QString TelluraHistoryView::activity() const {
    const std::optional<QDateTime> active = date(u"member.last_active_at"_s);
    if (!active) {
        return kNone;
    }
    return displayDate(active) + u" ("_s + relativeDuration(active) + u')';
}

QString TelluraHistoryView::products() const {
    QStringList products;
    for (int index = 1; index <= 4; ++index) {
        const std::optional<QString> product = m_record.answerText(u"legacy_product_"_s + QString::number(index));
        // Both spellings of zero count as an unfilled slot.
        if (product && *product != u"0"_s && *product != u"0.0"_s) {
            products << *product;
        }
    }
    return products.join(u" • "_s);
}

QString TelluraHistoryView::statusLabel() const {
    // An absent category is treated as "other", which matches no branch and ends at the last
    // label, as does an unknown one.
    const QString category = m_record.answerText(u"history.category"_s).value_or(u"other"_s);
    if (category == u"paid"_s) {
        return u"Actif / Payé"_s;
    }
    if (category == u"open"_s) {
        return u"Actif / À payer"_s;
    }
    if (category == u"suspended"_s) {
        return u"Suspendu"_s;
    }
    return u"Statut non renseigné"_s;
}

QString TelluraHistoryView::money(const QString &key) const {
    const std::optional<QString> answer = m_record.answerText(key);
    // Tested before parsing, since the integer reader would throw on asterisks and the mask would
    // turn into a dash.
    if (answer == u"***"_s) {
        return *answer;
    }
    try {
        if (const std::optional<qint64> amount = telluraHistoricalInteger(answer)) {
            return formatCurrencyMinor(*amount, u"XAF"_s);
        }
    } catch (const FormatException &) {
    }
    return kNone;
}

std::optional<QDateTime> TelluraHistoryView::date(const QString &key) const {
    const std::optional<QString> answer = m_record.answerText(key);
    if (!answer) {
        return std::nullopt;
    }
    // Goes first because it has no year limit, so "1985-04-12" reads; the second reader adds
    // surrounding spaces and day/month/year.
    if (std::optional<QDateTime> parsed = telluraIsoDateTime(*answer, m_zone)) {
        return parsed;
    }
    try {
        return telluraHistoricalDate(answer, m_zone);
    } catch (const FormatException &) {
        return std::nullopt;
    }
}

QString TelluraHistoryView::text(const QString &key, const QString &fallback) const {
    return m_record.answerText(key).value_or(fallback);
}

QString TelluraHistoryView::displayDate(const std::optional<QDateTime> &date) {
    if (!date) {
        return kNone;
    }
    return date->toString(u"dd/MM/yyyy"_s);
}

QString TelluraHistoryView::relativeDuration(const std::optional<QDateTime> &date, const QDateTime &now) {
    if (!date || *date > now) {
        return kNone;
    }
    const qint64 seconds = date->secsTo(now);
    if (seconds < 3600) {
        return QString::number(seconds / 60) + u" minute(s)"_s;
    }
    if (seconds < 86400) {
        return QString::number(seconds / 3600) + u" heure(s)"_s;
    }
    const qint64 days = seconds / 86400;
    if (days < 30) {
        return QString::number(days) + u" jour(s)"_s;
    }
    if (days < 365) {
        // Months count as 30 days: 45 days give 45 / 30 = 1 month and 45 % 30 = 15 days.
        return QString::number(days / 30) + u" mois "_s + QString::number(days % 30) + u" jour(s)"_s;
    }
    // Years count as 365 days: 400 days give 1 year with 35 left, and 35 / 30 = 1 month.
    return QString::number(days / 365) + u" an(s) "_s + QString::number((days % 365) / 30) + u" mois"_s;
}

QString TelluraHistoryView::relativeDuration(const std::optional<QDateTime> &date) const {
    return relativeDuration(date, now());
}

} // namespace ledgra
