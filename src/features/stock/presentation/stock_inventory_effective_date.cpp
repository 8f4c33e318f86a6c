/*
 * Shows a day and a time as two buttons, each of which opens a picker. A picked value is not
 * stored here: it goes to the owner through onDate or onTime, and the buttons change only when the
 * owner calls setValue(). Both pickers run as coroutines tied to a token from m_alive, because the
 * widget may be gone before the user answers. Failures of either are shown as a message on this
 * widget.
 */
#include "features/stock/presentation/stock_inventory_effective_date.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_flow_layout.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/stock/domain/stock_retail_dates.h"
#include "features/stock/presentation/stock_pickers.h"

#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

StockInventoryEffectiveDate::StockInventoryEffectiveDate(Options options, LedgraPickers &pickers,
                                                         const LedgraClock &clock, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_pickers(pickers), m_clock(clock) {
    setObjectName(u"stock-effective-date"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(ledgraPlainLabel(m_options.label, this,
                                       {.objectName = u"stock-effective-date-label"_s, .role = LedgraRole::fieldLabel}));
    auto *buttons = new QWidget(this);
    auto *row = new LedgraFlowLayout(buttons, 8);
    // The label is left empty here, as for the time button; refresh() fills both at the end of the
    // constructor.
    m_date = new LedgraActionButton(ledgraIcon(u"calendar_today"_s), {}, LedgraActionStyle::text, buttons);
    m_date->setObjectName(u"stock-effective-date-day"_s);
    m_time = new LedgraActionButton(ledgraIcon(u"schedule"_s), {}, LedgraActionStyle::text, buttons);
    m_time->setObjectName(u"stock-effective-date-time"_s);
    row->addWidget(m_date);
    row->addWidget(m_time);
    column->addWidget(buttons);
    // Written once from the zone given at construction; setValue() changes neither the zone nor
    // this line.
    m_footnote = ledgraPlainLabel(m_options.zone + u" · L’enregistrement conserve aussi sa propre date."_s, this,
                                  {.objectName = u"stock-effective-date-zone"_s,
                                   .font = LedgraTypography::font(LedgraTextRole::bodySmall),
                                   .foreground = QPalette::PlaceholderText});
    column->addWidget(m_footnote);
    refresh();
}

// Replaces the shown values without calling onDate or onTime, so the owner can call it from those
// callbacks without starting a loop.
void StockInventoryEffectiveDate::setValue(QDate day, int hour, int minute, bool disabled) {
    m_options.day = day;
    m_options.hour = hour;
    m_options.minute = minute;
    m_options.disabled = disabled;
    refresh();
}

// Today in the given zone, not in UTC: at 23:30 UTC on 31 May it is already 1 June in
// Europe/Paris, so 1 June can be picked there.
QDate StockInventoryEffectiveDate::lastSelectableDay() const {
    return StockRetailDates::local(m_clock.now(), m_options.zone).date();
}

void StockInventoryEffectiveDate::refresh() {
    m_date->setLabel(StockRetailDates::day(m_options.day));
    m_time->setLabel(StockPickers::timeLabel(m_options.hour, m_options.minute));
    if (m_options.disabled) {
        // Without handlers a press opens no picker; a later refresh() with disabled false sets
        // them again.
        m_date->setOnPressed({});
        m_time->setOnPressed({});
    } else {
        m_date->setOnPressed([this] { pickDate(); });
        m_time->setOnPressed([this] { pickTime(); });
    }
}

void StockInventoryEffectiveDate::pickDate() {
    const ResumeToken alive = m_alive.token();
    // Worked out at each press, so a form left open past midnight offers the new day.
    const QDate last = lastSelectableDay();
    // Brings the opening day into the range on offer: with 12 June stored and 10 June as the last
    // day, the picker opens on 10 June. The stored day itself is not changed, even if the user
    // then cancels. The last day must not lie before kFirstDay, as qBound needs an ordered range.
    const QDate initial = qBound(kFirstDay, m_options.day, last);
    // The lambda captures nothing and gets all it needs as parameters. A coroutine keeps its
    // parameters in its own frame, whereas captures live in the lambda object, which is gone once
    // this call has returned and the picker is still open.
    spawnGuarded(
        alive,
        [](StockInventoryEffectiveDate *self, ResumeToken alive, QDate initial, QDate last) -> QCoro::Task<void> {
            QCoro::Task<std::optional<QDate>> picking = StockPickers::day(self->m_pickers, self, initial, kFirstDay, last);
            // The widget is used again after this wait, so it goes through resumeIn with the token
            // taken before the picker opened.
            const std::optional<QDate> picked = co_await resumeIn(alive, std::move(picking));
            // A cancelled picker gives no value, and then the owner is not called.
            if (picked && self->m_options.onDate) {
                self->m_options.onDate(*picked);
            }
        }(this, alive, initial, last),
        [this](const QString &message) { ledgraShowMessage(this, message); });
}

// Works as pickDate() does, with the same parameter passing and token, but with no range to keep
// to. The hour and minute are those shown at the moment of the press, so a setValue() made while
// the picker is open does not affect it.
void StockInventoryEffectiveDate::pickTime() {
    const ResumeToken alive = m_alive.token();
    spawnGuarded(
        alive,
        [](StockInventoryEffectiveDate *self, ResumeToken alive, int hour, int minute) -> QCoro::Task<void> {
            QCoro::Task<std::optional<QTime>> picking = StockPickers::time(self->m_pickers, self, hour, minute);
            const std::optional<QTime> picked = co_await resumeIn(alive, std::move(picking));
            if (picked && self->m_options.onTime) {
                // Only the hour and minute are handed on; any seconds are dropped.
                self->m_options.onTime(picked->hour(), picked->minute());
            }
        }(this, alive, m_options.hour, m_options.minute),
        [this](const QString &message) { ledgraShowMessage(this, message); });
}

// Builds the widget over a timestamp that its callbacks change directly. They hold a reference to
// it, so the timestamp must outlive the widget. The values are read once here, so after a change
// the buttons show the new ones only when setValue() is called. The function passed as changed
// must not be empty, because it is called without a check.
StockInventoryEffectiveDate *StockInventoryEffectiveDate::forTimestamp(StockEntryTimestamp &timestamp,
                                                                      const QString &label,
                                                                      std::function<void()> changed,
                                                                      LedgraPickers &pickers,
                                                                      const LedgraClock &clock, QWidget *parent) {
    return new StockInventoryEffectiveDate(Options{.day = timestamp.day(),
                                                   .hour = timestamp.hour(),
                                                   .minute = timestamp.minute(),
                                                   .zone = timestamp.zoneName(),
                                                   .label = label,
                                                   .onDate =
                                                       [&timestamp, changed](QDate day) {
                                                           // The timestamp is updated first, so that changed()
                                                           // already reads the new day.
                                                           timestamp.changeDay(day);
                                                           changed();
                                                       },
                                                   .onTime =
                                                       [&timestamp, changed](int hour, int minute) {
                                                           timestamp.changeTime(hour, minute);
                                                           changed();
                                                       }},
                                           pickers, clock, parent);
}

} // namespace ledgra
