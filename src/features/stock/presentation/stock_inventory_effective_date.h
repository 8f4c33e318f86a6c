#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"

#include <QDate>
#include <QWidget>

#include <functional>

class QLabel;

namespace ledgra {

class StockEntryTimestamp;

class LedgraActionButton;
class LedgraPickers;

// When goods arrived or a count was made, in the shop's zone: the day and the
// time as two buttons that open the pickers, and a footnote naming the zone.
// It keeps nothing: the owner holds the values (a StockEntryTimestamp),
// applies the picks and calls setValue again.
class StockInventoryEffectiveDate final : public QWidget {
    Q_OBJECT
public:
    static inline const QDate kFirstDay{2000, 1, 1};

    struct Options {
        QDate day;
        int hour = 0;
        int minute = 0;
        QString zone;
        QString label;
        bool disabled = false;
        std::function<void(QDate)> onDate = {};
        std::function<void(int hour, int minute)> onTime = {};
    };

    StockInventoryEffectiveDate(Options options, LedgraPickers &pickers, const LedgraClock &clock,
                                QWidget *parent = nullptr);
    // The field over an entry's timestamp: a chosen day or time goes into it,
    // then `changed` runs. The timestamp must outlive the field.
    static StockInventoryEffectiveDate *forTimestamp(StockEntryTimestamp &timestamp, const QString &label,
                                                     std::function<void()> changed, LedgraPickers &pickers,
                                                     const LedgraClock &clock, QWidget *parent);

    void setValue(QDate day, int hour, int minute, bool disabled);
    // The last day the date picker offers: today at the shop.
    QDate lastSelectableDay() const;

    LedgraActionButton *dateButton() const { return m_date; }
    LedgraActionButton *timeButton() const { return m_time; }
    QLabel *footnote() const { return m_footnote; }

private:
    void pickDate();
    void pickTime();
    void refresh();

    Options m_options;
    LedgraPickers &m_pickers;
    const LedgraClock &m_clock;
    LedgraActionButton *m_date;
    LedgraActionButton *m_time;
    QLabel *m_footnote;
    AliveGuard m_alive;
};

} // namespace ledgra
