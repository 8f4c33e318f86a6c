#pragma once

#include "core/domain/clock.h"

#include <QDate>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace ledgra {

// The period and order of the earlier product's history, owned by its
// browser. The window is half-open: from `from` (included) to `until`
// (excluded); days are calendar days of the local zone.
class TelluraHistoryFilters {
public:
    static constexpr int kDefaultPresetDays = 30;

    // Today is the clock's local date when the filters are made; then reset().
    explicit TelluraHistoryFilters(const LedgraClock &clock = systemClock(),
                                   const QTimeZone &zone = QTimeZone::systemTimeZone());

    const QDate &today() const noexcept { return m_today; }
    const std::optional<QDate> &from() const noexcept { return m_from; }
    const std::optional<QDate> &until() const noexcept { return m_until; }
    int presetDays() const noexcept { return m_presetDays; }
    const QString &status() const noexcept { return m_status; }
    const QString &dateField() const noexcept { return m_dateField; }
    const QString &sort() const noexcept { return m_sort; }
    bool ascending() const noexcept { return m_ascending; }

    void setStatus(const QString &status) { m_status = status; }
    void setDateField(const QString &field) { m_dateField = field; }
    void setSort(const QString &sort) { m_sort = sort; }
    void setAscending(bool ascending) { m_ascending = ascending; }

    // The last 30 days including today, every status, by date, on the payment date, descending.
    void reset();
    // The last n days including today; 0 removes the period.
    void preset(int days);
    // A chosen period, both days included (preset -1).
    void setCustomPeriod(const QDate &first, const QDate &last);
    // Moves the whole window by k of its own lengths (k may be negative);
    // nothing without both ends.
    void shift(int steps);
    // Whether the window ends before tomorrow, so that it can move forward.
    bool canForward() const;

    // "yyyy-MM-dd", or none: what the request sends.
    static std::optional<QString> requestDate(const std::optional<QDate> &date);

private:
    QDate m_today;
    std::optional<QDate> m_from;
    std::optional<QDate> m_until;
    int m_presetDays = kDefaultPresetDays;
    QString m_status;
    QString m_dateField;
    QString m_sort;
    bool m_ascending = false;
};

} // namespace ledgra
