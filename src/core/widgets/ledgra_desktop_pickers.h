#pragma once

#include "core/platform/ledgra_pickers.h"
#include "core/widgets/ledgra_dialog.h"

class QCalendarWidget;
class QTimeEdit;

namespace ledgra {

class LedgraActionButton;

// The pickers of the desktop build, each a LedgraDialog over the window of
// its anchor: a calendar, an hour and minute field, and a period made of two
// calendars ("Début", "Fin") side by side or, in a narrow window, one above
// the other. "Valider" gives the choice, "Annuler", Esc and the close button
// give none.
class LedgraDesktopPickers final : public LedgraPickers {
public:
    QCoro::Task<std::optional<QDate>> pickDate(QWidget *anchor, LedgraDatePickerRequest request) override;
    QCoro::Task<std::optional<QTime>> pickTime(QWidget *anchor, LedgraTimePickerRequest request) override;
    QCoro::Task<std::optional<LedgraDateRange>> pickDateRange(QWidget *anchor,
                                                              LedgraDateRangePickerRequest request) override;
};

// What the pickers show; tests drive them through their calendars and buttons.
class LedgraPickerDialog : public LedgraDialog {
    Q_OBJECT
public:
    LedgraPickerDialog(const QString &title, QWidget *anchor, int contentWidth);
    LedgraActionButton *cancelButton() const { return m_cancel; }
    LedgraActionButton *confirmButton() const { return m_confirm; }

protected:
    // Enter gives the choice.
    void keyPressEvent(QKeyEvent *event) override;

private:
    LedgraActionButton *m_cancel;
    LedgraActionButton *m_confirm;
};

class LedgraDatePickerDialog final : public LedgraPickerDialog {
    Q_OBJECT
public:
    LedgraDatePickerDialog(const LedgraDatePickerRequest &request, QWidget *anchor);
    QDate selectedDate() const;
    QCalendarWidget *calendar() const { return m_calendar; }

private:
    QCalendarWidget *m_calendar;
};

class LedgraTimePickerDialog final : public LedgraPickerDialog {
    Q_OBJECT
public:
    LedgraTimePickerDialog(const LedgraTimePickerRequest &request, QWidget *anchor);
    QTime selectedTime() const;
    QTimeEdit *timeEdit() const { return m_time; }

private:
    QTimeEdit *m_time;
};

class LedgraDateRangePickerDialog final : public LedgraPickerDialog {
    Q_OBJECT
public:
    LedgraDateRangePickerDialog(const LedgraDateRangePickerRequest &request, QWidget *anchor);
    LedgraDateRange selectedRange() const;
    QCalendarWidget *firstCalendar() const { return m_first; }
    QCalendarWidget *lastCalendar() const { return m_last; }

private:
    QCalendarWidget *m_first;
    QCalendarWidget *m_last;
};

} // namespace ledgra
