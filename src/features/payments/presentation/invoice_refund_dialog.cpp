/*
 * Collects a refund on one allocation and hands it to the controller. The constructor builds the
 * texts and fields around its own copy of the allocation, the base dialog uses the overrides to
 * learn whether confirming is possible and to lock the fields, and startOperation turns the typed
 * text into values for the refund call.
 */
#include "features/payments/presentation/invoice_refund_dialog.h"

#include "core/domain/ledgra_errors.h"
#include "core/widgets/ledgra_field_row.h"
#include "features/payments/application/invoice_financial_controller.h"
#include "features/payments/presentation/financial_choice_field.h"
#include "features/payments/presentation/financial_input_codec.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

InvoiceRefundDialog::InvoiceRefundDialog(InvoiceFinancialController *controller,
                                         InvoicePaymentAllocationState allocation, QWidget *anchor)
    : FinancialMoneyDialog(u"Enregistrer un remboursement"_s, u"Confirmer le remboursement"_s, controller, anchor),
      m_allocation(std::move(allocation)) {
    setObjectName(u"invoiceRefundDialog"_s);
    // A null controller is treated like one without a state: the currency code and the refundable
    // text are then empty.
    const std::optional<InvoiceFinancialState> state =
        controller ? controller->state() : std::optional<InvoiceFinancialState>();
    const QString code = state ? state->currency().code() : QString();

    addText(u"refundAllocationDate"_s, u"Allocation du "_s + FinancialInputCodec::dateText(m_allocation.receivedAt()));
    addText(u"refundRefundable"_s,
            state ? u"Remboursable : "_s + FinancialInputCodec::display(m_allocation.refundableMinor(), state->currency())
                  : QString());
    addText(u"refundNotice"_s,
            u"Cette action constate les fonds rendus et rouvre le solde à payer. Elle ne supprime ni le paiement ni "
            u"la facture."_s,
            true);
    m_amount = addAmountField(u"refundAmount"_s, u"Montant remboursé ("_s + code + u")"_s);
    m_date = addDateField(u"refundOccurredAt"_s, u"Date du remboursement (heure locale)"_s);
    m_reason = new FinancialChoiceField(u"refundReason"_s, u"Motif"_s);
    m_reason->addChoices(refundReasonChoices());
    content()->addWidget(m_reason);
    m_confirmed = addConfirmationBox(u"refundConfirmed"_s, u"Je confirme avoir rendu les fonds."_s);
    // Comes last because readyToConfirm and applyLock use the fields made above without testing
    // for null.
    refresh();
}

// Only the tick counts here; unreadable fields are reported when startOperation reads them.
bool InvoiceRefundDialog::readyToConfirm() const {
    return m_confirmed->isChecked();
}

void InvoiceRefundDialog::applyLock(bool locked) {
    m_amount->setEnabled(!locked);
    m_date->setEnabled(!locked);
    m_reason->setLocked(locked);
    m_confirmed->setEnabled(!locked);
}

// Not a coroutine itself: an unreadable field throws straight from this call, before refund is
// reached, so nothing is sent. The controller must hold a state, since its currency is needed to
// read the amount.
QCoro::Task<bool> InvoiceRefundDialog::startOperation(InvoiceFinancialController &controller) {
    const std::optional<QString> reason = m_reason->chosenKey();
    if (!reason) {
        throw FormatException(u"Choisissez un motif."_s);
    }
    const qint64 amount = FinancialInputCodec::amount(m_amount->text(), controller.state()->currency());
    const Instant occurredAt = FinancialInputCodec::localDateTime(m_date->text());
    return controller.refund(m_allocation.id(), amount, occurredAt, *reason);
}

} // namespace ledgra
