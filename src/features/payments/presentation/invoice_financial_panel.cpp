/*
 * Shows the payments of one invoice and offers the operations on them. A controller holds the
 * state; its changed signal leads to refresh, which updates the status widgets, rebuilds the
 * content when the state differs from the one shown, and then gives the buttons their actions.
 * Those actions open a dialog, and an accepted dialog or a confirmed retry calls the owner's
 * callback. Changing the inputs replaces the controller, so stop must come before the new inputs
 * and start after them. Asynchronous work is tied to the panel's alive token.
 */
#include "features/payments/presentation/invoice_financial_panel.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_flow_layout.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/payments/application/invoice_financial_controller.h"
#include "features/payments/presentation/financial_input_codec.h"
#include "features/payments/presentation/financial_labels.h"
#include "features/payments/presentation/invoice_closing_dialog.h"
#include "features/payments/presentation/invoice_refund_dialog.h"
#include "features/payments/presentation/invoice_schedule_dialog.h"
#include "features/payments/presentation/record_invoice_payment_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDot = u" \u00B7 "_s;

QLabel *line(const QString &objectName, const QString &text, QWidget *parent, bool note = false) {
    LedgraLabelOptions options{.objectName = objectName};
    if (note) {
        options.role = LedgraRole::note;
    }
    return ledgraPlainLabel(text, parent, options);
}

// A list row: an icon, a title over a subtitle, and what ends the row.
QWidget *listRow(const QString &objectName, const QString &icon, const QString &title, const QString &subtitle,
                 QWidget *parent) {
    auto *row = new QWidget(parent);
    row->setObjectName(objectName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    layout->addWidget(new LedgraIconBadge(icon, 36, 8, 10, row), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    QFont strong = LedgraTypography::font(LedgraTextRole::titleSmall);
    strong.setWeight(QFont::DemiBold);
    texts->addWidget(ledgraPlainLabel(title, row, {.objectName = objectName + u"-title"_s, .font = strong}));
    texts->addWidget(ledgraPlainLabel(subtitle, row, {.objectName = objectName + u"-subtitle"_s,
                                                       .font = LedgraTypography::font(LedgraTextRole::bodySmall),
                                                       .role = LedgraRole::note}));
    // The stretch gives the texts the spare width, which pushes a widget added after them, such as
    // the refund button, to the end of the row.
    layout->addLayout(texts, 1);
    return row;
}

QFrame *divider(QWidget *parent) {
    auto *rule = new QFrame(parent);
    rule->setObjectName(u"financialDivider"_s);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setForegroundRole(QPalette::Mid);
    return rule;
}

} // namespace

// The refresh button, bar, message, retry button and content slot last as long as the panel,
// whatever the controller. They must all exist before start, which calls refresh and so touches
// each of them.
InvoiceFinancialPanel::InvoiceFinancialPanel(Inputs inputs, std::function<void()> onFinancialChanged, QWidget *parent)
    : LedgraCard(u"Paiements et tranches"_s, parent), m_inputs(std::move(inputs)),
      m_onFinancialChanged(std::move(onFinancialChanged)) {
    setObjectName(u"invoiceFinancialPanel"_s);
    m_refresh = new LedgraActionButton(ledgraIcon(u"refresh"_s), u"Actualiser les paiements"_s,
                                       LedgraActionStyle::text, this);
    m_refresh->setObjectName(u"financialRefresh"_s);
    m_refresh->setFixedWidth(LedgraActionButton::kMinimumExtent);
    addTrailing(m_refresh);

    m_loading = new LedgraThinBar(this);
    m_loading->setObjectName(u"financialLoading"_s);
    m_loading->hide();
    body()->addWidget(m_loading);
    m_message = new LedgraStatusLine(this);
    m_message->setObjectName(u"financialMessage"_s);
    body()->addWidget(m_message);
    m_retry = new LedgraActionButton(ledgraIcon(u"replay"_s), u"Vérifier / réessayer la même opération"_s,
                                     LedgraActionStyle::filled, this);
    m_retry->setObjectName(u"financialRetry"_s);
    m_retry->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_retry->hide();
    body()->addWidget(m_retry, 0, Qt::AlignLeft);
    m_content = new KeyedSlot(this);
    m_content->setObjectName(u"financialContentSlot"_s);
    body()->addWidget(m_content);
    start();
}

// The token is invalidated first, so that ending the dialog in stop does not resume awaitDialog on
// a panel that is being destroyed.
InvoiceFinancialPanel::~InvoiceFinancialPanel() {
    m_alive.invalidate();
    stop();
}

// Equal inputs change nothing, which keeps the open dialog, the loaded state and any pending
// action. A difference in any one of the five starts over with a new controller.
void InvoiceFinancialPanel::setInputs(Inputs inputs) {
    if (inputs.repository == m_inputs.repository && inputs.recovery == m_inputs.recovery &&
        inputs.workspaceId == m_inputs.workspaceId && inputs.invoiceId == m_inputs.invoiceId &&
        inputs.random == m_inputs.random) {
        return;
    }
    stop();
    m_inputs = std::move(inputs);
    start();
}

QWidget *InvoiceFinancialPanel::content() const {
    return m_content->child();
}

void InvoiceFinancialPanel::start() {
    // The controller gets a reference, not shared ownership. Without a source in the inputs it
    // uses the panel's own member.
    SecureRandomSource &random = m_inputs.random ? *m_inputs.random : m_random;
    m_controller = new InvoiceFinancialController(m_inputs.repository, m_inputs.recovery, m_inputs.workspaceId,
                                                  m_inputs.invoiceId, random, this);
    if (m_inputs.random) {
        // The controller may outlive these inputs until it is deleted.
        connect(m_controller, &QObject::destroyed, m_controller, [kept = m_inputs.random] {});
    }
    connect(m_controller, &InvoiceFinancialController::changed, this, [this] {
        // A failure of the panel's own handling stands until the controller moves on.
        m_failure.reset();
        refresh();
    });
    // Runs once before loading so that the new controller's empty state replaces what the previous
    // one left on screen.
    refresh();
    QCoro::Task<void> loading = m_controller->load();
    spawnGuarded(m_alive.token(), std::move(loading), [this](const QString &message) { showFailure(message); });
}

// Ends the work on the current controller. The dialog is told to end first, while its controller
// still exists. The controller is deleted later rather than at once, as calls of its own may still
// be on the stack, and the null pointer makes refresh return early in the meantime.
void InvoiceFinancialPanel::stop() {
    if (m_dialog) {
        // A dialog works on this controller only.
        m_dialog->done(QDialog::Rejected);
    }
    if (m_controller) {
        m_controller->dispose();
        m_controller->deleteLater();
        m_controller = nullptr;
    }
    m_failure.reset();
    // Forgetting the shown state makes the next controller's state count as new, even if it equals
    // the old one.
    m_shown.reset();
}

// Brings every widget in line with the controller. It can be called at any time and repeatedly:
// the buttons' actions are set anew on each run, and the content is rebuilt only when needed.
void InvoiceFinancialPanel::refresh() {
    if (!m_controller) {
        return;
    }
    const InvoiceFinancialController &controller = *m_controller;
    const bool busy = controller.busy();
    if (busy) {
        m_refresh->setOnPressed({});
    } else {
        // The lambda reads m_controller when pressed, so it does not hold on to a controller that
        // has since been replaced.
        m_refresh->setOnPressed([this] {
            m_failure.reset();
            QCoro::Task<void> loading = m_controller->load();
            spawnGuarded(m_alive.token(), std::move(loading), [this](const QString &message) { showFailure(message); });
        });
    }
    m_loading->setVisible(busy);

    // A failure of the panel itself hides the controller's message; with neither, the text is
    // empty.
    const QString message = m_failure.value_or(controller.message().value_or(QString()));
    // Order matters: a missing state or a panel failure shows as an error even while an action is
    // pending. A pending action alone shows as danger, and anything else is muted.
    const LedgraStatusLine::Kind kind = !controller.state() || m_failure ? LedgraStatusLine::Kind::error
                                        : controller.hasPendingAction()  ? LedgraStatusLine::Kind::danger
                                                                         : LedgraStatusLine::Kind::muted;
    m_message->showStatus(kind, message);

    // The button stays visible while the pending action is being retried, but has an action only
    // when the controller is idle, so a second press cannot start a second retry.
    m_retry->setVisible(controller.hasPendingAction());
    if (controller.hasPendingAction() && !busy) {
        m_retry->setOnPressed([this] {
            m_failure.reset();
            spawnGuarded(m_alive.token(), retry(), [this](const QString &text) { showFailure(text); });
        });
    } else {
        m_retry->setOnPressed({});
    }

    if (const std::optional<InvoiceFinancialState> &state = controller.state()) {
        // Many changes, such as the start or end of an operation, leave the state as it was.
        // Comparing by value keeps the widgets, and with them the focus, in those cases.
        if (!m_shown || *m_shown != *state) {
            rebuildContent(*state);
        }
    } else if (m_shown || m_content->hasChild()) {
        // Also reached after stop, which resets the shown state but leaves the old content in its
        // slot; that is why the condition asks the slot as well. The button pointers are dropped
        // along with the content they belong to.
        m_shown.reset();
        m_content->clear();
        m_recordPayment = m_schedule = m_void = m_fullCredit = nullptr;
        m_refundButtons.clear();
    }
    // Runs even when the content was kept, because what may be started depends on the controller's
    // condition as well as on the state.
    applyActions();
}

void InvoiceFinancialPanel::rebuildContent(const InvoiceFinancialState &state) {
    // The keyboard stays on the same control of the new content.
    const QWidget *focused = QApplication::focusWidget();
    // Remembered by object name, since the widget itself goes with the old content. Names built
    // from ids or numbers find the same row again. The name stays empty when the focus is outside
    // this content, so a rebuild does not pull the focus into the panel.
    const QString focusedName =
        focused && m_content->child() && m_content->child()->isAncestorOf(focused) ? focused->objectName() : QString();
    m_shown = std::make_unique<InvoiceFinancialState>(state);
    // Cleared before building, as buildContent sets them again and leaves them null for a credit
    // note.
    m_recordPayment = m_schedule = m_void = m_fullCredit = nullptr;
    m_refundButtons.clear();
    // The counter gives each build a key not used before, so the slot cannot take the new content
    // for the one it already holds.
    QWidget *built = m_content->present(QString::number(++m_builds),
                                        [this, &state](QWidget *parent) { return buildContent(state, parent); });
    if (!focusedName.isEmpty()) {
        if (auto *again = built->findChild<QWidget *>(focusedName); again && again->isEnabled()) {
            again->setFocus(Qt::OtherFocusReason);
        }
    }
}

// Creates the widgets for one state and records the buttons in the members. It gives them no
// actions; applyActions does that afterwards.
QWidget *InvoiceFinancialPanel::buildContent(const InvoiceFinancialState &state, QWidget *parent) {
    auto *box = new QWidget(parent);
    box->setObjectName(u"financialContent"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const Currency &currency = state.currency();

    // A credit note gets this single line. Returning here leaves the action buttons null, which
    // applyActions takes as nothing to offer.
    if (state.documentType() == u"credit_note"_s) {
        column->addWidget(line(u"financialCreditNoteLine"_s,
                               u"Avoir émis : aucun montant à encaisser sur ce document."_s, box));
        return box;
    }
    // Unlike a credit note, a voided invoice goes on to show its figures, actions and history.
    if (state.documentStatus() == u"voided"_s) {
        column->addWidget(line(u"financialVoidedLine"_s,
                               u"Facture annulée : document conservé, aucune somme à encaisser."_s, box));
    }

    auto *amounts = new QWidget(box);
    amounts->setObjectName(u"financialAmounts"_s);
    auto *wrap = new LedgraFlowLayout(amounts, 8);
    // Amounts are integers in minor units, formatted with the invoice's currency. Net collected is
    // derived: 12000 paid and 2000 refunded show as 10000.
    const std::pair<QString, std::pair<QString, qint64>> figures[] = {
        {u"financialTotal"_s, {u"Total : "_s, state.totalMinor()}},
        {u"financialNetPaid"_s, {u"Encaissé net : "_s, state.paidMinor() - state.refundedMinor()}},
        {u"financialRefunded"_s, {u"Remboursé : "_s, state.refundedMinor()}},
        {u"financialCredited"_s, {u"Avoirs : "_s, state.creditedMinor()}},
        {u"financialBalance"_s, {u"Reste à payer : "_s, state.balanceMinor()}},
    };
    for (const auto &[name, figure] : figures) {
        QLabel *amount = ledgraPlainLabel(figure.first + FinancialInputCodec::display(figure.second, currency),
                                          amounts, {.objectName = name, .role = LedgraRole::information, .wrap = false});
        wrap->addWidget(amount);
    }
    column->addWidget(amounts);

    auto *bar = new LedgraActionBar(box);
    bar->setObjectName(u"financialActions"_s);
    bar->setFocusPolicy(Qt::NoFocus);
    m_recordPayment = new LedgraActionButton(ledgraIcon(u"payments"_s), u"Encaisser"_s, LedgraActionStyle::filled);
    m_recordPayment->setObjectName(u"financialRecordPayment"_s);
    m_schedule = new LedgraActionButton(ledgraIcon(u"event_note"_s), u"Planifier les tranches"_s,
                                        LedgraActionStyle::outlined);
    m_schedule->setObjectName(u"financialSchedule"_s);
    m_void = new LedgraActionButton(ledgraIcon(u"cancel"_s), u"Annuler la facture"_s, LedgraActionStyle::outlined);
    m_void->setObjectName(u"financialVoid"_s);
    m_fullCredit = new LedgraActionButton(ledgraIcon(u"receipt_long"_s), u"Avoir intégral"_s,
                                          LedgraActionStyle::outlined);
    m_fullCredit->setObjectName(u"financialFullCredit"_s);
    for (LedgraActionButton *button : {m_recordPayment, m_schedule, m_void, m_fullCredit}) {
        bar->addWidget(button);
    }
    column->addWidget(bar);

    // True as soon as one allocation is tied to no installment. The note explains a plan that can
    // no longer be replaced, so it is left out while replacement is still allowed.
    const bool unplannedPayment =
        std::any_of(state.allocations().cbegin(), state.allocations().cend(),
                    [](const InvoicePaymentAllocationState &allocation) { return !allocation.scheduleId(); });
    if (!state.canReplaceSchedule() && unplannedPayment) {
        column->addWidget(line(u"financialUnplannedPayment"_s,
                               u"Un encaissement sans tranche existe. Le plan ne peut plus être remplacé."_s, box, true));
    }

    if (state.installments().isEmpty()) {
        column->addWidget(line(u"financialNoInstallments"_s, u"Aucune tranche planifiée."_s, box, true));
    }
    // What remains on an installment is its amount less what is allocated to it: 5000 with 2000
    // allocated leaves 3000.
    for (const InvoiceInstallmentState &installment : state.installments()) {
        const QString number = QString::number(installment.installmentNumber());
        column->addWidget(listRow(
            u"financialInstallment-"_s + number, u"calendar_today"_s,
            u"Tranche "_s + number + u" : "_s + FinancialInputCodec::display(installment.amountMinor(), currency),
            FinancialInputCodec::dateText(installment.dueAt()) + kDot + financialStatusLabel(installment.status()) +
                u" \u00B7 reste "_s +
                FinancialInputCodec::display(installment.amountMinor() - installment.allocatedMinor(), currency),
            box));
    }

    column->addWidget(divider(box));

    if (state.allocations().isEmpty()) {
        column->addWidget(line(u"financialNoAllocations"_s, u"Aucun encaissement confirmé."_s, box, true));
    }
    for (const InvoicePaymentAllocationState &allocation : state.allocations()) {
        QWidget *row = listRow(u"financialAllocation-"_s + allocation.id(), u"payments"_s,
                               FinancialInputCodec::display(allocation.amountMinor(), currency) + kDot +
                                   financialMethodLabel(allocation.method()),
                               FinancialInputCodec::dateText(allocation.receivedAt()) + kDot +
                                   financialStatusLabel(allocation.status()),
                               box);
        auto *refund = new LedgraActionButton(ledgraIcon(u"undo"_s), u"Rembourser"_s, LedgraActionStyle::text, row);
        refund->setObjectName(u"financialRefund-"_s + allocation.id());
        // The cast relies on listRow giving its row a QHBoxLayout; a change of layout there must
        // be made here too.
        static_cast<QHBoxLayout *>(row->layout())->addWidget(refund, 0, Qt::AlignVCenter);
        // Keyed by allocation id, so that applyActions finds the button of a row without searching
        // the widgets.
        m_refundButtons.insert(allocation.id(), refund);
        column->addWidget(row);
        for (const InvoiceRefundState &given : allocation.refunds()) {
            QLabel *refundLine = line(u"financialRefundLine-"_s + given.id(),
                                      u"Remboursement "_s + FinancialInputCodec::display(given.amountMinor(), currency) +
                                          kDot + FinancialInputCodec::dateText(given.refundedAt()) + kDot +
                                          given.reasonCode(),
                                      box, true);
            refundLine->setContentsMargins(48, 0, 0, 0);
            column->addWidget(refundLine);
        }
    }
    return box;
}

// Gives each button its action or takes it away. The controller must not be null, which refresh
// checks before calling.
void InvoiceFinancialPanel::applyActions() {
    const std::optional<InvoiceFinancialState> &state = m_controller->state();
    if (!state || !m_recordPayment) {
        return;
    }
    const bool canStart = m_controller->canStartAction();
    // A button that is not allowed gets an empty function, which also removes an action left from
    // an earlier run.
    const auto offer = [](LedgraActionButton *button, bool allowed, std::function<void()> action) {
        button->setOnPressed(allowed ? std::move(action) : std::function<void()>());
    };
    // A payment needs a free controller, the permission, an issued invoice and something left to
    // pay; a balance of 0 withdraws the action.
    offer(m_recordPayment,
          canStart && state->recordPaymentAllowed() && state->isIssued() && state->balanceMinor() > 0,
          [this] { open(new RecordInvoicePaymentDialog(m_controller, this)); });
    offer(m_schedule, canStart && state->canReplaceSchedule(),
          [this] { open(new InvoiceScheduleDialog(m_controller, this)); });
    offer(m_void, canStart && state->canVoid(), [this] { open(new InvoiceVoidDialog(m_controller, this)); });
    offer(m_fullCredit, canStart && state->canFullCredit(),
          [this] { open(new InvoiceFullCreditDialog(m_controller, this)); });
    for (const InvoicePaymentAllocationState &allocation : state->allocations()) {
        LedgraActionButton *button = m_refundButtons.value(allocation.id());
        if (!button) {
            continue;
        }
        // Partial refunds leave the action in place: with 8000 received, 7999 refunded still
        // allows one more, 8000 does not.
        const bool refundable = canStart && state->refundPaymentAllowed() && allocation.status() == u"confirmed"_s &&
                                allocation.amountMinor() > allocation.refundedMinor();
        // Copied into the lambda because the allocation belongs to a state that may be replaced
        // before the button is pressed.
        const QString id = allocation.id();
        offer(button, refundable, [this, id] { openRefund(id); });
    }
}

// Looks the allocation up again at the time of the press, so the dialog starts from current
// figures. If the state or the allocation is gone, nothing opens.
void InvoiceFinancialPanel::openRefund(const QString &allocationId) {
    const std::optional<InvoiceFinancialState> &state = m_controller->state();
    if (!state) {
        return;
    }
    for (const InvoicePaymentAllocationState &allocation : state->allocations()) {
        if (allocation.id() == allocationId) {
            open(new InvoiceRefundDialog(m_controller, allocation, this));
            return;
        }
    }
}

// Takes over a dialog the caller has just created. While another one is visible the new one is
// deleted unseen, so two dialogs do not work on the same controller.
void InvoiceFinancialPanel::open(LedgraDialog *dialog) {
    if (m_dialog && m_dialog->isVisible()) {
        delete dialog;
        return;
    }
    // Set before awaitDialog starts, which compares against it when the dialog ends, and which
    // stop needs to reach the dialog.
    m_dialog = dialog;
    spawnGuarded(m_alive.token(), awaitDialog(dialog), [this](const QString &message) { showFailure(message); });
}

// The pointer is taken by value, so it lives in the coroutine's frame and turns null if the dialog
// is destroyed during the wait.
QCoro::Task<void> InvoiceFinancialPanel::awaitDialog(QPointer<LedgraDialog> dialog) {
    const ResumeToken alive = m_alive.token();
    QCoro::Task<std::optional<int>> asked = LedgraDialog::ask(dialog.data());
    const std::optional<int> result = co_await resumeIn(alive, std::move(asked));
    // Another dialog may have been opened by now; its pointer must stay.
    if (m_dialog == dialog) {
        m_dialog.clear();
    }
    // An empty result, one without an answer, compares unequal to Accepted and so reports no
    // change.
    if (result == QDialog::Accepted && m_onFinancialChanged) {
        // The callback may lead to the destruction of this panel and its member. The local copy
        // keeps the running function alive until it returns.
        const std::function<void()> changed = m_onFinancialChanged;
        changed();
    }
}

// Repeats the controller's pending action. The owner is told only when it is confirmed; otherwise
// the outcome shows through the controller's own message and state.
QCoro::Task<void> InvoiceFinancialPanel::retry() {
    const ResumeToken alive = m_alive.token();
    QCoro::Task<bool> retried = m_controller->retryPending();
    const bool confirmed = co_await resumeIn(alive, std::move(retried));
    if (confirmed && m_onFinancialChanged) {
        const std::function<void()> changed = m_onFinancialChanged;
        changed();
    }
}

// The text stands until the controller next signals a change, the user presses refresh or retry,
// or the controller is replaced.
void InvoiceFinancialPanel::showFailure(const QString &message) {
    m_failure = message;
    refresh();
}

} // namespace ledgra
