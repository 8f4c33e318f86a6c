/*
 * Builds the date, time and period dialogs and turns each into an awaitable choice. A pick
 * function creates its dialog and hands it to choiceOf() with a small reader; the dialog runs
 * until it is accepted, rejected or destroyed, and the reader copies the value out on acceptance.
 * The shared base class supplies the two buttons and the Enter key, while the derived dialogs fill
 * the body and expose their selection. Cancelling or losing the dialog yields an empty optional.
 */
#include "core/widgets/ledgra_desktop_pickers.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_breakpoint_switch.h"
#include "core/widgets/ledgra_labels.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// Used in the initialiser lists below, since the base dialog needs its title before the derived
// body runs.
QString orDefault(const QString &title, const QString &fallback) {
    return title.isEmpty() ? fallback : title;
}

// An invalid date becomes today, and an invalid bound leaves that side open. With a first day of
// 10 March, 3 March becomes 10 March. The last day is checked second, so it wins if the bounds are
// reversed.
QDate clamped(QDate date, QDate first, QDate last) {
    if (!date.isValid()) {
        date = QDate::currentDate();
    }
    if (first.isValid() && date < first) {
        date = first;
    }
    if (last.isValid() && date > last) {
        date = last;
    }
    return date;
}

QCalendarWidget *calendarFor(QDate first, QDate last, QDate selected, const QString &name, QWidget *parent) {
    auto *calendar = new QCalendarWidget(parent);
    calendar->setObjectName(name);
    // Month and day names are French whatever the system locale, like the labels of the dialogs.
    calendar->setLocale(QLocale(QLocale::French, QLocale::France));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    if (first.isValid()) {
        calendar->setMinimumDate(first);
    }
    if (last.isValid()) {
        calendar->setMaximumDate(last);
    }
    // Set after the bounds and already within them, so the calendar opens on a day that can be
    // chosen.
    calendar->setSelectedDate(clamped(selected, first, last));
    calendar->setMinimumHeight(250);
    // The program's own arrows, in the colour of the bar they sit on.
    const QColor onBar = calendar->palette().color(QPalette::HighlightedText);
    // These are the names Qt gives its own buttons inside the calendar. If one is not found, that
    // button keeps its standard arrow and the rest still works.
    if (auto *previous = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"))) {
        previous->setIcon(ledgraIcon(QStringLiteral("chevron_left"), onBar));
        previous->setToolTip(QStringLiteral("Mois précédent"));
    }
    if (auto *next = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"))) {
        next->setIcon(ledgraIcon(QStringLiteral("chevron_right"), onBar));
        next->setToolTip(QStringLiteral("Mois suivant"));
    }
    return calendar;
}

// Runs the dialog to its end; `read` takes the choice from it while it still lives.
template <typename Dialog, typename Read>
QCoro::Task<std::invoke_result_t<Read, const Dialog &>> choiceOf(Dialog *dialog, Read read) {
    // The dialog deletes itself after closing and may also go with its parent window, so a plain
    // pointer could dangle once the wait is over.
    QPointer<Dialog> guard(dialog);
    const std::optional<int> result = co_await LedgraDialog::ask(dialog);
    // An empty result, sent when the dialog is destroyed unanswered, also differs from Accepted
    // and ends here. The guard covers a dialog that was accepted but is gone by the time this
    // resumes.
    if (result != QDialog::Accepted || !guard) {
        co_return std::nullopt;
    }
    co_return read(*guard);
}

} // namespace

// Both buttons end the dialog through QDialog's result, which is what choiceOf() tests. They exist
// before the derived constructor runs, so that one may relabel them.
LedgraPickerDialog::LedgraPickerDialog(const QString &title, QWidget *anchor, int contentWidth)
    : LedgraDialog(title, anchor, contentWidth) {
    m_cancel = new LedgraActionButton(ledgraIcon(QStringLiteral("close")), QStringLiteral("Annuler"),
                                      LedgraActionStyle::text, this);
    m_cancel->setObjectName(QStringLiteral("ledgraPickerCancel"));
    // Goes through LedgraDialog::reject(), which does nothing while the dialog is busy.
    m_cancel->setOnPressed([this] { reject(); });
    m_confirm = new LedgraActionButton(ledgraIcon(QStringLiteral("check")), QStringLiteral("Valider"),
                                       LedgraActionStyle::filled, this);
    m_confirm->setObjectName(QStringLiteral("ledgraPickerConfirm"));
    m_confirm->setOnPressed([this] { accept(); });
    actions()->addWidget(m_cancel);
    actions()->addWidget(m_confirm);
}

void LedgraPickerDialog::keyPressEvent(QKeyEvent *event) {
    // Enter combined with a modifier is left to the base class, as are the other keys.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Marks the key as handled, so it does not travel on to a parent widget.
        event->accept();
        // On a button, Enter presses that button ("Annuler", "Fermer").
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget())) {
            button->click();
        } else {
            accept();
        }
        return;
    }
    LedgraDialog::keyPressEvent(event);
}

LedgraDatePickerDialog::LedgraDatePickerDialog(const LedgraDatePickerRequest &request, QWidget *anchor)
    : LedgraPickerDialog(orDefault(request.title, QStringLiteral("Sélectionner une date")), anchor, 340) {
    setObjectName(QStringLiteral("ledgraDatePicker"));
    // Without an initial date the calendar opens on today, moved inside the allowed days if need
    // be.
    m_calendar = calendarFor(request.firstDate, request.lastDate, request.initialDate,
                             QStringLiteral("ledgraDatePickerCalendar"), this);
    // A double click or Enter on a day chooses it.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { accept(); });
    body()->addWidget(m_calendar);
}

QDate LedgraDatePickerDialog::selectedDate() const {
    return m_calendar->selectedDate();
}

LedgraTimePickerDialog::LedgraTimePickerDialog(const LedgraTimePickerRequest &request, QWidget *anchor)
    : LedgraPickerDialog(orDefault(request.title, QStringLiteral("Sélectionner l’heure")), anchor, 280) {
    setObjectName(QStringLiteral("ledgraTimePicker"));
    m_time = new QTimeEdit(this);
    m_time->setObjectName(QStringLiteral("ledgraTimePickerEdit"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    // Seconds are dropped because the field does not show them: 14:35:20 would otherwise come back
    // with its hidden 20 seconds. An invalid time starts at 00:00.
    m_time->setTime(request.initialTime.isValid() ? QTime(request.initialTime.hour(), request.initialTime.minute())
                                                  : QTime(0, 0));
    m_time->setFont(LedgraTypography::font(LedgraTextRole::headlineSmall));
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setMinimumHeight(56);
    m_time->setAccessibleName(QStringLiteral("Heure"));
    body()->addWidget(m_time);
}

QTime LedgraTimePickerDialog::selectedTime() const {
    return m_time->time();
}

// Both calendars share the bounds of the request, and the second is further limited by the day
// selected in the first. Their activated() signal is not connected here, so a double click on one
// day does not close the dialog before the other is chosen.
LedgraDateRangePickerDialog::LedgraDateRangePickerDialog(const LedgraDateRangePickerRequest &request,
                                                         QWidget *anchor)
    : LedgraPickerDialog(orDefault(request.title, QStringLiteral("Sélectionner une période")), anchor, 680) {
    setObjectName(QStringLiteral("ledgraDateRangePicker"));
    // Without an initial range, the period starts as a single day: today, or the nearest allowed
    // day.
    const QDate today = clamped(QDate::currentDate(), request.firstDate, request.lastDate);
    const QDate first = request.initialRange ? request.initialRange->first : today;
    const QDate last = request.initialRange ? request.initialRange->last : today;
    m_first = calendarFor(request.firstDate, request.lastDate, first, QStringLiteral("ledgraRangeFirstCalendar"), this);
    m_last = calendarFor(request.firstDate, request.lastDate, last, QStringLiteral("ledgraRangeLastCalendar"), this);
    // The last day never comes before the first.
    m_last->setMinimumDate(m_first->selectedDate());
    if (!request.helpText.isEmpty()) {
        body()->addWidget(ledgraPlainLabel(request.helpText, this,
                                           {.objectName = QStringLiteral("ledgraRangeHelp"),
                                            .foreground = QPalette::PlaceholderText}));
    }
    // An empty text keeps the label set by the base class, "Valider" here and "Annuler" below.
    if (!request.confirmText.isEmpty()) {
        confirmButton()->setLabel(request.confirmText);
    }
    if (!request.cancelText.isEmpty()) {
        cancelButton()->setLabel(request.cancelText);
    }
    // Raising the minimum also moves an earlier selection up. In a period from 3 to 8 March,
    // choosing the 12th as first day makes the last day the 12th too; going back to the 5th then
    // leaves it at the 12th.
    connect(m_first, &QCalendarWidget::selectionChanged, this,
            [this] { m_last->setMinimumDate(m_first->selectedDate()); });

    // Adding the calendar to the column's layout moves it from the dialog to the column, which
    // owns it from then on.
    const auto titled = [this](const QString &label, QCalendarWidget *calendar) {
        auto *column = new QWidget(this);
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        QFont font = LedgraTypography::font(LedgraTextRole::labelLarge);
        layout->addWidget(ledgraPlainLabel(label, column, {.font = font}));
        layout->addWidget(calendar);
        return column;
    };
    // Both arrangements take the columns in list order, part 0 for "Début" and part 1 for "Fin".
    // In the row, equal stretch factors share the width evenly.
    auto *both = new LedgraBreakpointSwitch(
        560, {titled(QStringLiteral("Début"), m_first), titled(QStringLiteral("Fin"), m_last)},
        [](QVBoxLayout *root, const QList<QWidget *> &parts) {
            auto *row = new QHBoxLayout();
            row->setSpacing(16);
            row->addWidget(parts.at(0), 1);
            row->addWidget(parts.at(1), 1);
            root->addLayout(row);
        },
        [](QVBoxLayout *root, const QList<QWidget *> &parts) {
            root->addWidget(parts.at(0));
            root->addWidget(parts.at(1));
        },
        this);
    body()->addWidget(both);
}

LedgraDateRange LedgraDateRangePickerDialog::selectedRange() const {
    // qMax keeps the pair in order by itself, so callers get a last day that is not before the
    // first without relying on the calendar's minimum.
    return {m_first->selectedDate(), qMax(m_first->selectedDate(), m_last->selectedDate())};
}

// Named locals around each co_await: temporaries inside the expression are
// freed twice by GCC 12.
QCoro::Task<std::optional<QDate>> LedgraDesktopPickers::pickDate(QWidget *anchor, LedgraDatePickerRequest request) {
    // Not deleted here: LedgraDialog::ask() marks the dialog for deletion on close, and done()
    // queues that deletion.
    auto *dialog = new LedgraDatePickerDialog(request, anchor);
    // The return type is spelled out because choiceOf() takes its own result type from it and must
    // be able to return nullopt.
    const auto read = [](const LedgraDatePickerDialog &shown) -> std::optional<QDate> { return shown.selectedDate(); };
    const std::optional<QDate> chosen = co_await choiceOf(dialog, read);
    co_return chosen;
}

// The request is held by value, so it stays valid however long the caller's own copy lives.
QCoro::Task<std::optional<QTime>> LedgraDesktopPickers::pickTime(QWidget *anchor, LedgraTimePickerRequest request) {
    auto *dialog = new LedgraTimePickerDialog(request, anchor);
    const auto read = [](const LedgraTimePickerDialog &shown) -> std::optional<QTime> { return shown.selectedTime(); };
    const std::optional<QTime> chosen = co_await choiceOf(dialog, read);
    co_return chosen;
}

QCoro::Task<std::optional<LedgraDateRange>> LedgraDesktopPickers::pickDateRange(QWidget *anchor,
                                                                                LedgraDateRangePickerRequest request) {
    auto *dialog = new LedgraDateRangePickerDialog(request, anchor);
    // Copies the two dates out of the calendars, so the range outlives the dialog.
    const auto read = [](const LedgraDateRangePickerDialog &shown) -> std::optional<LedgraDateRange> {
        return shown.selectedRange();
    };
    const std::optional<LedgraDateRange> chosen = co_await choiceOf(dialog, read);
    co_return chosen;
}

} // namespace ledgra
