/*
 * Shows the payment day, payment time and due date of an invoice draft and lets the user change
 * them. The widget stores no dates: window() recomputes them from the draft and the clock on each
 * use. Edits build changed terms with copyWith and pass them to the controller, with errors shown
 * in the message area. Labels change in sync, which has to be called after the draft changes. The
 * picker coroutines read the window again after their wait, since the draft may have moved on.
 */
#include "features/invoice_screens/presentation/invoice_payment_dates.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/platform/ledgra_pickers.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_menu_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_draft_initialization.h"
#include "features/invoices/domain/invoice_declared_balance.h"
#include "features/invoices/domain/invoice_installment_rules.h"

#include <QTimeZone>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

QString dayText(const QDateTime &date) {
    return date.toString(u"dd/MM/yyyy"_s);
}

// Limits of both date pickers. A due date chosen between them can still lie outside the payment
// window, and pickDueDay then pulls it back.
const QDate kFirstPickable(2000, 1, 1);
const QDate kLastPickable(2100, 1, 1);

// What these controls create is local time, whatever zone the draft held.
QDateTime localInstant(const QDate &date, const QTime &time) {
    return QDateTime(date, time, QTimeZone::systemTimeZone());
}

} // namespace

InvoicePaymentWindow InvoicePaymentWindow::of(const InvoiceDraft &draft, const QDateTime &now) {
    InvoicePaymentWindow window;
    const InvoicePaymentTerms &terms = draft.paymentTerms();
    // Without a stored payment date the whole window follows the clock, so two calls on different
    // days give different limits.
    window.payment = terms.paymentAt().value_or(now);
    // Amounts that don't pass the check aren't used for the delay, which then keeps its default of
    // 7 days.
    if (!invoiceDeclaredAmountsError(draft)) {
        // The total is rebuilt from its two parts: 3000 paid and 7000 remaining are passed as 3000
        // out of 10000.
        const qint64 paid = draft.installmentPaidMinor();
        window.delayDays = InvoiceInstallmentRules::advanceDays(draft.installmentCount(), paid,
                                                                paid + draft.installmentRemainingMinor());
    }
    const QDate day = window.payment.date();
    window.paymentDay = startOfLocalDay(day, window.payment);
    // Calendar days are added to the date, not hours to the instant, so the limit stays at the
    // start of a day across a clock change. A payment on 10 March at 15:30 with 7 days gives 10
    // March 00:00 to 17 March 00:00.
    window.latestDue = startOfLocalDay(day.addDays(window.delayDays), window.payment);
    // A stored due date is taken as it is, even outside the window; bounding happens when a new
    // one is chosen.
    window.due = terms.dueAt().value_or(window.paymentDay);
    return window;
}

// Both ends are included, but the upper one is the start of the last day: with a limit of 17 March
// 00:00, 17 March 09:00 comes back as 00:00.
QDateTime InvoicePaymentWindow::bounded(const QDateTime &date) const {
    if (date < paymentDay) {
        return paymentDay;
    }
    if (date > latestDue) {
        return latestDue;
    }
    return date;
}

QDateTime InvoicePaymentWindow::shiftedDue(qint64 days) const {
    // Keeps the time of day while moving the date. In a window of 10 to 17 March, a due date of 12
    // March shifted by +7 lands on 19 and is cut to 17; by -7 it lands on 5 and is raised to 10.
    return bounded(atLocalTime(due.date().addDays(days), due.time(), due));
}

InvoicePaymentDates::InvoicePaymentDates(InvoiceDraftController *controller, LedgraClock &clock,
                                         LedgraPickers *pickers, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_clock(clock), m_pickers(pickers) {
    setObjectName(u"invoicePaymentDates"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const QColor ink = palette().color(QPalette::ButtonText);
    const auto button = [this, ink](const QString &name, const QString &icon, const QString &label) {
        auto *b = new LedgraActionButton(ledgraIcon(icon, ink), label, LedgraActionStyle::text, this);
        b->setObjectName(name);
        return b;
    };

    auto *first = new LedgraActionBar(this, 8);
    m_paymentDate = button(u"invoice-payment-date"_s, u"event"_s, {});
    m_paymentDate->setOnPressed([this] { spawn(pickPaymentDay(m_alive.token())); });
    m_paymentToday = button(u"invoice-payment-today"_s, u"today"_s, u"Aujourd’hui"_s);
    // Takes the current instant, time included, and clears the due date because its permitted
    // window moves with the payment day.
    m_paymentToday->setOnPressed([this] {
        guarded([this] {
            const InvoicePaymentTerms &terms = m_controller->draft().paymentTerms();
            m_controller->updatePaymentTerms(
                terms.copyWith({.clearDue = true, .paymentAt = invoiceLocalNow(m_clock)}));
        });
    });
    m_paymentTime = button(u"invoice-payment-time"_s, u"schedule"_s, {});
    m_paymentTime->setOnPressed([this] { spawn(pickPaymentTime(m_alive.token())); });
    for (QWidget *w : {m_paymentDate, m_paymentToday, m_paymentTime}) {
        first->addWidget(w);
    }
    column->addWidget(first);

    auto *second = new LedgraActionBar(this, 8);
    m_dueDate = button(u"invoice-due-date"_s, u"calendar_today"_s, {});
    m_dueDate->setOnPressed([this] { spawn(pickDueDay(m_alive.token())); });
    m_shift = new LedgraMenuButton(ledgraIcon(u"date_range"_s, ink), {}, u"Ajuster l’échéance"_s, this);
    m_shift->setObjectName(u"invoice-due-shift"_s);
    // The entry key doubles as the value: "+4" is read back by toInt as 4 and "-7" as -7, so the
    // sign can stay in the text.
    for (int days : kShifts) {
        const QString number = days > 0 ? u"+"_s + QString::number(days) : QString::number(days);
        m_shift->addEntry(number, number + u" jours"_s);
    }
    connect(m_shift, &LedgraMenuButton::chosen, this, [this](const QString &key) {
        bool ok = false;
        const int days = key.toInt(&ok);
        if (ok) {
            setDue(window().shiftedDue(days));
        }
    });
    m_maximum = button(u"invoice-due-maximum"_s, u"touch_app"_s, u"Maximum"_s);
    // The window is computed at the press, so the limit reflects the amounts declared by then.
    m_maximum->setOnPressed([this] { setDue(window().latestDue); });
    m_dueToday = button(u"invoice-due-today"_s, u"restart_alt"_s, {});
    m_dueToday->setTooltipText(u"Échéance aujourd’hui"_s);
    // Uses the start of the payment's day, which is the current day just when the payment falls
    // today.
    m_dueToday->setOnPressed([this] { setDue(window().paymentDay); });
    m_noDelay = button(u"invoice-due-none"_s, u"touch_app"_s, u"Sans délai"_s);
    m_noDelay->setOnPressed([this] {
        guarded([this] {
            const InvoicePaymentTerms &terms = m_controller->draft().paymentTerms();
            m_controller->updatePaymentTerms(terms.copyWith({.clearDue = true, .noDeadline = true}));
        });
    });
    // Two rows, so that the due date keeps its label in a narrow column.
    second->addWidget(m_dueDate);
    second->addWidget(m_shift);
    column->addWidget(second);
    auto *third = new LedgraActionBar(this, 8);
    for (QWidget *w : std::initializer_list<QWidget *>{m_maximum, m_dueToday, m_noDelay}) {
        third->addWidget(w);
    }
    column->addWidget(third);
    // The payment date, payment time and due date buttons were created with empty labels and get
    // their first text here.
    sync();
}

InvoicePaymentWindow InvoicePaymentDates::window() const {
    return InvoicePaymentWindow::of(m_controller->draft(), invoiceLocalNow(m_clock));
}

void InvoicePaymentDates::guarded(const std::function<void()> &edit) {
    runGuarded(edit, [this](const QString &message) { ledgraShowMessage(this, message); });
}

// Takes care of errors thrown in the picker coroutines, which is why those call the controller
// without guarded.
void InvoicePaymentDates::spawn(QCoro::Task<void> task) {
    spawnGuarded(m_alive.token(), std::move(task),
                 ErrorSink([this](const QString &message) { ledgraShowMessage(this, message); }));
}

// Stores the date without bounding it; the callers here pass values already within the window.
// Setting a date also lifts the "Sans délai" choice.
void InvoicePaymentDates::setDue(const QDateTime &due) {
    guarded([this, due] {
        const InvoicePaymentTerms &terms = m_controller->draft().paymentTerms();
        m_controller->updatePaymentTerms(terms.copyWith({.dueAt = due, .noDeadline = false}));
    });
}

QCoro::Task<void> InvoicePaymentDates::pickPaymentDay(ResumeToken alive) {
    if (!m_pickers) {
        co_return;
    }
    const QDateTime payment = window().payment;
    QCoro::Task<std::optional<QDate>> picking = m_pickers->pickDate(
        m_paymentDate, {.initialDate = payment.date(), .firstDate = kFirstPickable, .lastDate = kLastPickable});
    const std::optional<QDate> picked = co_await resumeIn(alive, std::move(picking));
    if (!picked) {
        co_return;
    }
    // Read again after the wait so that a time changed while the picker was open is kept.
    const QDateTime current = window().payment;
    // Seconds are dropped: 15:30:42 becomes 15:30.
    const QTime at(current.time().hour(), current.time().minute());
    const InvoicePaymentTerms &terms = m_controller->draft().paymentTerms();
    m_controller->updatePaymentTerms(terms.copyWith({.clearDue = true, .paymentAt = localInstant(*picked, at)}));
}

QCoro::Task<void> InvoicePaymentDates::pickPaymentTime(ResumeToken alive) {
    if (!m_pickers) {
        co_return;
    }
    const QDateTime payment = window().payment;
    QCoro::Task<std::optional<QTime>> picking = m_pickers->pickTime(
        m_paymentTime, {.initialTime = QTime(payment.time().hour(), payment.time().minute())});
    const std::optional<QTime> picked = co_await resumeIn(alive, std::move(picking));
    if (!picked) {
        co_return;
    }
    const QDateTime current = window().payment;
    const QTime at(picked->hour(), picked->minute());
    const InvoicePaymentTerms &terms = m_controller->draft().paymentTerms();
    // The day is unchanged, so the due window is too, and the due date isn't cleared as it is in
    // pickPaymentDay.
    m_controller->updatePaymentTerms(terms.copyWith({.paymentAt = localInstant(current.date(), at)}));
}

QCoro::Task<void> InvoicePaymentDates::pickDueDay(ResumeToken alive) {
    if (!m_pickers) {
        co_return;
    }
    const QDateTime due = window().due;
    QCoro::Task<std::optional<QDate>> picking = m_pickers->pickDate(
        m_dueDate, {.initialDate = due.date(), .firstDate = kFirstPickable, .lastDate = kLastPickable});
    const std::optional<QDate> picked = co_await resumeIn(alive, std::move(picking));
    if (!picked) {
        co_return;
    }
    // One snapshot serves both the limits and the zone of the picked day. With a latest due date
    // of 17 March, picking 25 March stores 17 March.
    const InvoicePaymentWindow now = window();
    setDue(now.bounded(startOfLocalDay(*picked, now.payment)));
}

void InvoicePaymentDates::sync() {
    const InvoicePaymentWindow w = window();
    // Asked separately because the window gives a due date even when the terms have no deadline.
    const bool noDeadline = m_controller->draft().paymentTerms().noDeadline();
    m_paymentDate->setLabel(u"Paiement : "_s + dayText(w.payment));
    m_paymentTime->setLabel(w.payment.toString(u"HH:mm"_s));
    m_dueDate->setLabel(noDeadline ? u"Sans échéance"_s : u"Échéance : "_s + dayText(w.due));
    m_dueDate->setTooltipText(u"Délai autorisé : %1 jours. Maximum : %2."_s.arg(w.delayDays).arg(dayText(w.latestDue)));
}

} // namespace ledgra
