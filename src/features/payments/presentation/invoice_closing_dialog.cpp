/*
 * Builds the two dialogs that close an invoice, by voiding it or by a full credit note. Each
 * constructor adds its texts, then the shared reason and confirmation box, and calls refresh last.
 * Confirming goes through the base class to startOperation, which hands the chosen reason code to
 * the matching controller operation and returns its task.
 */
#include "features/payments/presentation/invoice_closing_dialog.h"

#include "features/payments/application/invoice_financial_controller.h"
#include "features/payments/presentation/financial_choice_field.h"
#include "features/payments/presentation/financial_input_codec.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// Both input pointers are null until this has run, and readyToConfirm and applyLock dereference
// them, so a constructor must call it before refresh. Choosing a reason triggers refresh, because
// readiness depends on it.
void InvoiceClosingDialog::addReasonAndConfirmation(const QString &prefix, const QString &confirmation) {
    m_reason = new FinancialChoiceField(prefix + u"Reason"_s, u"Motif"_s);
    m_reason->addChoices(invoiceClosingReasonChoices());
    connect(m_reason, &FinancialChoiceField::chosen, this, &InvoiceClosingDialog::refresh);
    content()->addWidget(m_reason);
    m_confirmed = addConfirmationBox(prefix + u"Confirmed"_s, confirmation);
}

// Gives an empty string when no reason is chosen; readyToConfirm keeps that case from counting as
// ready.
QString InvoiceClosingDialog::reasonCode() const {
    return m_reason->chosenKey().value_or(QString());
}

bool InvoiceClosingDialog::readyToConfirm() const {
    return m_confirmed->isChecked() && m_reason->chosenKey().has_value();
}

void InvoiceClosingDialog::applyLock(bool locked) {
    m_reason->setLocked(locked);
    m_confirmed->setEnabled(!locked);
}

// Passes StateUse::none because its texts quote no figure of the invoice, unlike the full credit
// dialog, which shows the total.
InvoiceVoidDialog::InvoiceVoidDialog(InvoiceFinancialController *controller, QWidget *anchor)
    : InvoiceClosingDialog(u"Annuler cette facture"_s, u"Confirmer l’annulation"_s, controller, anchor,
                           StateUse::none) {
    setObjectName(u"invoiceVoidDialog"_s);
    addText(u"voidConsequences"_s,
            u"La facture et son PDF restent dans l’historique. Son solde est annulé et un fait financier est transmis "
            u"à la comptabilité si le raccordement est actif. Cette action ne rembourse pas d’argent et n’envoie "
            u"aucun message."_s);
    addText(u"voidCondition"_s,
            u"Uniquement sans encaissement, remboursement ni avoir. Une facture annulée ne peut pas être réactivée."_s,
            true);
    addReasonAndConfirmation(u"void"_s, u"Je confirme l’annulation définitive de cette facture."_s);
    refresh();
}

QCoro::Task<bool> InvoiceVoidDialog::startOperation(InvoiceFinancialController &controller) {
    return controller.voidInvoice(reasonCode());
}

InvoiceFullCreditDialog::InvoiceFullCreditDialog(InvoiceFinancialController *controller, QWidget *anchor)
    : InvoiceClosingDialog(u"Émettre un avoir intégral"_s, u"Émettre l’avoir"_s, controller, anchor) {
    setObjectName(u"invoiceFullCreditDialog"_s);
    // The controller may be null here, and it may have no state; in both cases the optional is
    // empty and the amount text below stays blank. The amount is read once, when the dialog is
    // built.
    const std::optional<InvoiceFinancialState> state =
        controller ? controller->state() : std::optional<InvoiceFinancialState>();
    addText(u"creditAmount"_s,
            state ? u"Montant de l’avoir : "_s + FinancialInputCodec::display(state->totalMinor(), state->currency())
                  : QString());
    addText(u"creditConsequences"_s,
            u"Toutes les lignes et tous les montants de la facture sont repris par le serveur. La facture originale "
            u"reste conservée. L’avoir numéroté et son PDF seront accessibles dans l’historique. Aucun fonds ni "
            u"message n’est envoyé."_s);
    addText(u"creditCondition"_s, u"Le net encaissé doit être nul et aucun avoir antérieur ne doit exister."_s, true);
    addReasonAndConfirmation(u"credit"_s, u"Je confirme l’émission définitive de cet avoir intégral."_s);
    refresh();
}

QCoro::Task<bool> InvoiceFullCreditDialog::startOperation(InvoiceFinancialController &controller) {
    return controller.issueFullCredit(reasonCode());
}

} // namespace ledgra
