/*
 * Keeps the period, status and order of a history query around a day fixed at construction, which
 * does not move if the clock passes midnight. Presets, custom periods and shifts all write the
 * same pair of ends, and the excluded end is the day after the last one covered.
 */
#include "features/invoices/domain/tellura_history_filters.h"

#include "features/invoices/domain/tellura_projection_fields.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

TelluraHistoryFilters::TelluraHistoryFilters(const LedgraClock &clock, const QTimeZone &zone)
    : m_today(clock.now().localDate(zone)) {
    reset();
}

void TelluraHistoryFilters::reset() {
    preset(kDefaultPresetDays);
    m_status = u"all"_s;
    // The date kind is "payment" or "due" and the order "number", "date" or
    // "name": the backend refuses the values the other way round.
    m_dateField = u"payment"_s;
    m_sort = u"date"_s;
    m_ascending = false;
}

void TelluraHistoryFilters::preset(int days) {
    m_presetDays = days;
    if (days == 0) {
        m_from.reset();
        m_until.reset();
        return;
    }
    // With today 30 June and 30 days, the window runs from 1 June to 1 July excluded; the 64-bit
    // cast keeps the subtraction from overflowing.
    m_from = m_today.addDays(-(qint64(days) - 1));
    m_until = m_today.addDays(1);
}

void TelluraHistoryFilters::setCustomPeriod(const QDate &first, const QDate &last) {
    m_presetDays = -1;
    m_from = first;
    m_until = last.addDays(1);
}

void TelluraHistoryFilters::shift(int steps) {
    if (!m_from || !m_until) {
        return;
    }
    // With an excluded end, daysTo gives the day count itself: 1 June to 1 July is 30, so one step
    // back gives 2 May to 1 June.
    const qint64 length = m_from->daysTo(*m_until);
    m_from = m_from->addDays(length * steps);
    m_until = m_until->addDays(length * steps);
}

bool TelluraHistoryFilters::canForward() const { return m_until && *m_until < m_today.addDays(1); }

std::optional<QString> TelluraHistoryFilters::requestDate(const std::optional<QDate> &date) {
    if (!date) {
        return std::nullopt;
    }
    return telluraDate(*date);
}

} // namespace ledgra
