/*
 * Builds the form for a payment received on an invoice and hands its values to the controller. The
 * currency code and the list of open instalments are taken from the controller's state once, at
 * construction, while the balance line is rewritten on each `changed` signal. When the operation
 * starts, the fields are read back and converted, and recordPayment gets typed values. Without a
 * controller or a state, the labels carry no currency code and there is no instalment field.
 */
#include "features/payments/presentation/record_invoice_payment_dialog.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_transaction_commands.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/payments/application/invoice_financial_controller.h"
#include "features/payments/presentation/financial_choice_field.h"
#include "features/payments/presentation/financial_input_codec.h"

#include <QCheckBox>
#include <QVBoxLayout>
#include <QLabel>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Serves both to fill the choice field, in this order, and to turn the chosen key back into a
// method. A method missing here can be neither offered nor recognised.
const PaymentMethod kMethods[] = {PaymentMethod::cash,        PaymentMethod::bankTransfer, PaymentMethod::card,
                                  PaymentMethod::mobileMoney, PaymentMethod::cheque,       PaymentMethod::other};

} // namespace

RecordInvoicePaymentDialog::RecordInvoicePaymentDialog(InvoiceFinancialController *controller, QWidget *anchor)
    : FinancialMoneyDialog(u"Enregistrer un encaissement"_s, u"Confirmer le paiement"_s, controller, anchor) {
    setObjectName(u"recordInvoicePaymentDialog"_s);
    const std::optional<InvoiceFinancialState> state =
        controller ? controller->state() : std::optional<InvoiceFinancialState>();
    const QString code = state ? state->currency().code() : QString();

    m_balance = addText(u"paymentBalance"_s, {});
    addText(u"paymentNotice"_s,
            u"Les montants déclarés dans un formulaire ne sont pas des paiements confirmés. Enregistrez uniquement "
            u"les fonds reçus."_s,
            true);
    m_amount = addAmountField(u"paymentAmount"_s, u"Montant reçu ("_s + code + u")"_s);
    m_date = addDateField(u"paymentReceivedAt"_s, u"Date de réception (heure locale)"_s);
    m_method = new FinancialChoiceField(u"paymentMethod"_s, u"Moyen de paiement"_s);
    for (const PaymentMethod method : kMethods) {
        // The wire value is the choice's key, which startOperation compares with the same
        // function's result.
        m_method->addChoice(paymentMethodWireValue(method), paymentMethodLabel(method));
    }
    content()->addWidget(m_method);
    if (state && !state->installments().isEmpty()) {
        m_installment = new FinancialChoiceField(u"paymentInstallment"_s, u"Tranche à régler"_s);
        for (const InvoiceInstallmentState &installment : state->installments()) {
            // An instalment of 50000 with 20000 allocated is offered with 30000 remaining; with
            // all 50000 allocated the remainder is 0 and it is left out. The label shows the
            // remainder, not the full amount.
            const qint64 remaining = installment.amountMinor() - installment.allocatedMinor();
            if (!installment.acceptsPayment() || remaining < 1) {
                continue;
            }
            m_installment->addChoice(installment.id().value(),
                                     u"Tranche "_s + QString::number(installment.installmentNumber()) +
                                         u" \u2014 "_s + FinancialInputCodec::amountText(remaining, state->currency()) +
                                         u' ' + code);
        }
        content()->addWidget(m_installment);
    }
    m_confirmed = addConfirmationBox(u"paymentConfirmed"_s, u"Je confirme avoir reçu ce paiement."_s);
    // Fills the balance label, created empty above, since `changed` may not fire before the dialog
    // is seen.
    showBalance();
    refresh();
    if (controller) {
        connect(controller, &InvoiceFinancialController::changed, this, &RecordInvoicePaymentDialog::showBalance);
    }
}

// Without a state the label keeps its last text, so a balance already shown is not blanked.
void RecordInvoicePaymentDialog::showBalance() {
    const InvoiceFinancialController *owner = controller();
    if (owner && owner->state()) {
        m_balance->setText(u"Solde : "_s +
                           FinancialInputCodec::display(owner->state()->balanceMinor(), owner->state()->currency()));
    }
}

bool RecordInvoicePaymentDialog::readyToConfirm() const {
    return m_confirmed->isChecked();
}

void RecordInvoicePaymentDialog::applyLock(bool locked) {
    m_amount->setEnabled(!locked);
    m_date->setEnabled(!locked);
    m_method->setLocked(locked);
    // The instalment field stays null when the invoice has no plan, so it is the one input tested
    // before use.
    if (m_installment) {
        m_installment->setLocked(locked);
    }
    m_confirmed->setEnabled(!locked);
}

// Has no co_await or co_return of its own, so it runs as a plain function: a FormatException from
// reading the fields reaches the caller directly, before recordPayment is called or a task exists.
QCoro::Task<bool> RecordInvoicePaymentDialog::startOperation(InvoiceFinancialController &controller) {
    const std::optional<QString> method = m_method->chosenKey();
    if (!method) {
        throw FormatException(u"Choisissez un moyen."_s);
    }
    const Currency currency = controller.state()->currency();
    const qint64 amount = FinancialInputCodec::amount(m_amount->text(), currency);
    const Instant receivedAt = FinancialInputCodec::localDateTime(m_date->text());
    // Stays empty when there is no instalment field or nothing was chosen in it; the payment is
    // then passed on without an instalment.
    std::optional<PaymentScheduleId> installment;
    if (m_installment) {
        if (const std::optional<QString> chosen = m_installment->chosenKey()) {
            installment = PaymentScheduleId(*chosen);
        }
    }
    // `other` is a starting value; a key that came from kMethods finds its own method in the loop.
    PaymentMethod chosenMethod = PaymentMethod::other;
    for (const PaymentMethod candidate : kMethods) {
        if (paymentMethodWireValue(candidate) == *method) {
            chosenMethod = candidate;
        }
    }
    return controller.recordPayment(amount, chosenMethod, receivedAt, installment);
}

} // namespace ledgra
