/*
 * Edits the instalments of an invoice as a growing and shrinking list of lines, then submits them
 * as one new schedule. The constructor fills the lines from the controller's state, addLine and
 * removeLastLine change the list and remake the tab order, and applyLock decides from the line
 * count which of the two buttons works. A change of the list must therefore be followed by
 * refresh, as the button handlers do. startOperation reads the lines back into amounts and dates.
 */
#include "features/payments/presentation/invoice_schedule_dialog.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/payments/application/invoice_financial_controller.h"
#include "features/payments/presentation/financial_input_codec.h"
#include "features/payments/presentation/payment_date_shortcuts_bar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

InvoiceScheduleDialog::InvoiceScheduleDialog(InvoiceFinancialController *controller, QWidget *anchor)
    : FinancialMoneyDialog(u"Planifier les tranches"_s, u"Enregistrer les tranches"_s, controller, anchor,
                           StateUse::needsState, kContentWidth) {
    setObjectName(u"invoiceScheduleDialog"_s);
    const std::optional<InvoiceFinancialState> state =
        controller ? controller->state() : std::optional<InvoiceFinancialState>();
    // Kept as a member because lines added after opening need it for their labels too; it has to
    // be set before the first addLine.
    m_currencyCode = state ? state->currency().code() : QString();
    // What has been credited is taken off, but payments are not. With a total of 12000 minor units
    // and 2000 credited, 10000 is shown as the amount to spread.
    addText(u"scheduleTotal"_s, state ? u"Total à répartir : "_s +
                                            FinancialInputCodec::display(state->totalMinor() - state->creditedMinor(),
                                                                         state->currency())
                                      : QString());
    addText(u"scheduleRules"_s,
            u"De 1 à 5 tranches. Dates en heure locale, croissantes. Les paiements déjà alloués sont conservés."_s,
            true);

    m_linesBox = new QWidget();
    m_linesBox->setObjectName(u"scheduleLines"_s);
    auto *linesColumn = new QVBoxLayout(m_linesBox);
    linesColumn->setContentsMargins(0, 0, 0, 0);
    linesColumn->setSpacing(12);
    content()->addWidget(m_linesBox);

    // Both buttons must exist before the first addLine below, because it ends in orderKeyboard,
    // which places them in the tab order.
    auto *bar = new LedgraActionBar();
    bar->setFocusPolicy(Qt::NoFocus);
    m_add = new LedgraActionButton(ledgraIcon(u"add"_s), u"Tranche"_s, LedgraActionStyle::text);
    m_add->setObjectName(u"scheduleAddLine"_s);
    m_remove = new LedgraActionButton(ledgraIcon(u"remove"_s), u"Retirer la dernière"_s, LedgraActionStyle::text);
    m_remove->setObjectName(u"scheduleRemoveLine"_s);
    bar->addWidget(m_add);
    bar->addWidget(m_remove);
    content()->addWidget(bar);

    if (state) {
        for (const InvoiceInstallmentState &installment : state->installments()) {
            addLine(FinancialInputCodec::amountText(installment.amountMinor(), state->currency()),
                    FinancialInputCodec::dateText(installment.dueAt()));
        }
    }
    // Keeps at least one line in the list, also without a state or instalments; removeLastLine
    // holds to the same minimum.
    if (m_lines.isEmpty()) {
        addLine({}, {});
    }
    refresh();
}

void InvoiceScheduleDialog::addLine(const QString &amount, const QString &due) {
    const QString number = QString::number(m_lines.size() + 1);
    auto *row = new QWidget(m_linesBox);
    row->setObjectName(u"scheduleLine-"_s + number);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *fields = new QHBoxLayout();
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(12);
    auto *amountField = new LedgraFieldRow(
        {.objectName = u"scheduleAmount-"_s + number, .label = u"Tranche "_s + number + u" ("_s + m_currencyCode + u")"_s,
         .maxLength = 40},
        row);
    amountField->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amountField->setText(amount);
    auto *dueField = new LedgraFieldRow(
        {.objectName = u"scheduleDue-"_s + number, .label = u"Échéance"_s, .hint = u"AAAA-MM-JJ HH:mm"_s, .maxLength = 40},
        row);
    dueField->setText(due);
    fields->addWidget(amountField, 2);
    fields->addWidget(dueField, 3);
    column->addLayout(fields);
    // Under the due date, with the line's whole width to wrap in.
    auto *shortcuts = new PaymentDateShortcuts(dueField, row);
    column->addWidget(shortcuts);
    m_linesBox->layout()->addWidget(row);
    m_lines.append(Line{row, amountField, dueField, shortcuts});
    // A widget added to a parent already on screen is not visible at once by itself. Showing it
    // here has the row ready when the add button's handler moves the focus into it; before
    // opening, the dialog's own show takes care of it.
    if (isVisible()) {
        row->show();
    }
    orderKeyboard();
}

void InvoiceScheduleDialog::removeLastLine() {
    if (m_lines.size() <= 1) {
        return;
    }
    // The line leaves the list before its row is deleted. The row owns both fields and the
    // shortcuts, so the pointers in this copy are dangling after the delete, and orderKeyboard
    // must no longer find them in m_lines.
    const Line line = m_lines.takeLast();
    // Its fields go now, not with the dialog.
    delete line.row;
    orderKeyboard();
}

void InvoiceScheduleDialog::applyLock(bool locked) {
    m_locked = locked;
    for (const Line &line : std::as_const(m_lines)) {
        line.amount->setEnabled(!locked);
        line.due->setEnabled(!locked);
        line.shortcuts->setShortcutsEnabled(!locked);
    }
    // With five lines the add button gets no handler, and with a single line the remove button
    // gets none. Each handler calls refresh after changing the list, so that these limits are
    // judged again: adding to four lines switches adding off.
    if (!locked && m_lines.size() < kMaximumLines) {
        m_add->setOnPressed([this] {
            addLine({}, {});
            refresh();
            m_lines.constLast().amount->lineEdit()->setFocus(Qt::TabFocusReason);
        });
    } else {
        m_add->setOnPressed({});
    }
    if (!locked && m_lines.size() > 1) {
        m_remove->setOnPressed([this] {
            removeLastLine();
            refresh();
        });
    } else {
        m_remove->setOnPressed({});
    }
}

void InvoiceScheduleDialog::orderKeyboard() {
    // Lines come and go after opening: the body's order is made again, then
    // the buttons and the close button follow as at opening.
    QList<QWidget *> order;
    for (const Line &line : std::as_const(m_lines)) {
        order.append(line.amount->lineEdit());
        order.append(line.due->lineEdit());
        for (LedgraActionButton *button : line.shortcuts->buttons()) {
            order.append(button);
        }
    }
    order << m_add << m_remove << closeButton() << confirmButton() << titleRow()->closeButton();
    // setTabOrder links one pair at a time, so the pairs have to be made from front to back: first
    // to second, then second to third. The fixed buttons are in the list even when there are no
    // lines.
    for (qsizetype index = 1; index < order.size(); ++index) {
        QWidget::setTabOrder(order.at(index - 1), order.at(index));
    }
}

QCoro::Task<bool> InvoiceScheduleDialog::startOperation(InvoiceFinancialController &controller) {
    const Currency currency = controller.state()->currency();
    QList<PaymentScheduleInstallmentInput> installments;
    for (const Line &line : std::as_const(m_lines)) {
        const qint64 amount = FinancialInputCodec::amount(line.amount->text(), currency);
        const Instant due = FinancialInputCodec::localDateTime(line.due->text());
        installments.append({Money(amount, currency), due});
    }
    return controller.replaceSchedule(std::move(installments));
}

} // namespace ledgra
