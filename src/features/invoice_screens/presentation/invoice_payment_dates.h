#pragma once

#include "core/async/alive_guard.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QWidget>

#include <array>

namespace ledgra {

class InvoiceDraft;
class InvoiceDraftController;
class LedgraActionButton;
class LedgraClock;
class LedgraMenuButton;
class LedgraPickers;

// The payment day and time, and the due date within the delay that the
// declared amounts allow. Days are calendar days in the payment's own zone.
struct InvoicePaymentWindow {
    QDateTime payment;   // the terms' instant, or now
    qint64 delayDays = 7;
    QDateTime paymentDay; // midnight of the payment's day
    QDateTime latestDue;  // paymentDay + delay calendar days
    QDateTime due;        // the terms' due date, or the payment day

    static InvoicePaymentWindow of(const InvoiceDraft &draft, const QDateTime &now);
    // The payment day before it, the latest due date after it.
    QDateTime bounded(const QDateTime &date) const;
    // The due date moved by whole calendar days, then bounded.
    QDateTime shiftedDue(qint64 days) const;
};

class InvoicePaymentDates final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::array<int, 7> kShifts{-14, -7, -1, 1, 4, 7, 14};

    InvoicePaymentDates(InvoiceDraftController *controller, LedgraClock &clock, LedgraPickers *pickers,
                        QWidget *parent = nullptr);

    void sync();

    LedgraActionButton *paymentDateButton() const { return m_paymentDate; }
    LedgraActionButton *paymentTodayButton() const { return m_paymentToday; }
    LedgraActionButton *paymentTimeButton() const { return m_paymentTime; }
    LedgraActionButton *dueDateButton() const { return m_dueDate; }
    LedgraMenuButton *shiftMenu() const { return m_shift; }
    LedgraActionButton *maximumButton() const { return m_maximum; }
    LedgraActionButton *dueTodayButton() const { return m_dueToday; }
    LedgraActionButton *noDelayButton() const { return m_noDelay; }

private:
    InvoicePaymentWindow window() const;
    void guarded(const std::function<void()> &edit);
    void spawn(QCoro::Task<void> task);
    void setDue(const QDateTime &due);
    QCoro::Task<void> pickPaymentDay(ResumeToken alive);
    QCoro::Task<void> pickPaymentTime(ResumeToken alive);
    QCoro::Task<void> pickDueDay(ResumeToken alive);

    InvoiceDraftController *m_controller;
    LedgraClock &m_clock;
    LedgraPickers *m_pickers;
    LedgraActionButton *m_paymentDate;
    LedgraActionButton *m_paymentToday;
    LedgraActionButton *m_paymentTime;
    LedgraActionButton *m_dueDate;
    LedgraMenuButton *m_shift;
    LedgraActionButton *m_maximum;
    LedgraActionButton *m_dueToday;
    LedgraActionButton *m_noDelay;
    AliveGuard m_alive;
};

} // namespace ledgra
