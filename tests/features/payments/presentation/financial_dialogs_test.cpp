/*
 * Drives the payment, refund, void, credit and schedule dialogs through the panel that opens them,
 * over a fake backend. A test first gives the backend its invoice, payments and plan, then builds
 * the PanelHost that displays them, presses a panel button, fills the dialog and confirms. The
 * result is read in three places: the dialog's error text, the requests that reached the backend,
 * and the host's change count and balance. Input refused in place leaves the dialog open and sends
 * no money call, while an accepted one closes it and counts one change.
 */
#include "features/payments/presentation/financial_choice_field.h"
#include "features/payments/presentation/financial_input_codec.h"
#include "features/payments/presentation/invoice_closing_dialog.h"
#include "features/payments/presentation/invoice_refund_dialog.h"
#include "features/payments/presentation/invoice_schedule_dialog.h"
#include "features/payments/presentation/payment_date_shortcuts_bar.h"
#include "features/payments/presentation/record_invoice_payment_dialog.h"

#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_status_line.h"

#include "dialog_answerer.h"
#include "presentation/financial_screen_fixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace ledgra::payments_testing {
namespace {

const QString kLater = u"2026-03-05 10:00"_s; // after every sample receipt, in any zone

// Selects by key, so tests do not depend on the French labels. The assertions inside end only this
// function: after a missing field or key the test is marked as failed but its caller carries on.
void choose(FinancialChoiceField *field, const QString &key) {
    ASSERT_NE(field, nullptr);
    for (int index = 0; index < field->choiceCount(); ++index) {
        if (field->keyAt(index) == key) {
            field->box()->setCurrentIndex(index);
            return;
        }
    }
    FAIL() << "no choice " << s(key);
}

// Keeps the order of the list, so comparing the result checks the order as well as the content.
QStringList labelsOf(const FinancialChoiceField *field) {
    QStringList labels;
    for (int index = 0; index < field->choiceCount(); ++index) {
        labels << field->labelAt(index);
    }
    return labels;
}

// Fills what the payment dialog asks, in the order it asks it.
struct PaymentInput {
    // The defaults form a payment the dialog accepts, so a case names only what it changes. An
    // empty optional means that the field is left alone, not that it is cleared.
    std::optional<QString> method = u"cash"_s;
    QString amount = u"25000"_s;
    QString date = kLater;
    std::optional<QString> installment = std::nullopt;
    bool confirmed = true;
};

// Amount, date and box are overwritten on each call, but a method or instalment chosen earlier
// stays when the input has none. A case that needs no method must therefore run before any case
// that chooses one.
void fill(RecordInvoicePaymentDialog &dialog, const PaymentInput &input) {
    dialog.amountField()->setText(input.amount);
    dialog.dateField()->setText(input.date);
    if (input.method) {
        choose(dialog.methodField(), *input.method);
    }
    // Set this only for an invoice with a plan; without one the dialog has no instalment field and
    // choose() fails on the null pointer.
    if (input.installment) {
        choose(dialog.installmentField(), *input.installment);
    }
    dialog.confirmationBox()->setChecked(input.confirmed);
}

// Opens the panel's dialog behind `button`.
template <typename D>
D *openFrom(PanelHost &host, LedgraActionButton *button) {
    // EXPECT is used because ASSERT cannot return from a function that has a result. The caller
    // gets null when no such dialog opened and has to check for it.
    EXPECT_TRUE(host.press(button)) << (button ? s(button->objectName()) : std::string("no button"));
    D *dialog = host.dialog<D>();
    EXPECT_NE(dialog, nullptr);
    if (dialog) {
        EXPECT_TRUE(dialog->isVisible());
    }
    return dialog;
}

RecordInvoicePaymentDialog *openPayment(PanelHost &host) {
    return openFrom<RecordInvoicePaymentDialog>(host, host.panel->recordPaymentButton());
}

// Runs the click and everything that follows from it. An accepted confirmation closes the dialog,
// so callers then check through the host and not through their dialog pointer.
void confirm(FinancialMoneyDialog &dialog) {
    dialog.confirmButton()->click();
    PanelHost::settle();
}

TEST(RecordInvoicePaymentDialog, ChecksTheMethodFirstThenTheAmountThenTheDateAndKeepsWhatWasTyped) {
    FinancialBackend backend;
    // Leaves 150000 − 50000 = 100000 to pay, the limit that the cases below are built around.
    backend.setInvoice({.total = 150000, .paid = 50000});
    PanelHost host(backend);
    RecordInvoicePaymentDialog *dialog = openPayment(host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(host.text(u"paymentBalance"_s), u"Solde : 100000 XAF"_s);
    EXPECT_EQ(dialog->amountField()->label(), u"Montant reçu (XAF)"_s);
    EXPECT_TRUE(dialog->amountField()->text().isEmpty());
    EXPECT_TRUE(dialog->dateField()->text().isEmpty());
    // Null and not an empty list: the invoice has no payment plan.
    EXPECT_EQ(dialog->installmentField(), nullptr);
    EXPECT_EQ(labelsOf(dialog->methodField()),
              (QStringList{u"Espèces"_s, u"Virement"_s, u"Carte"_s, u"Mobile Money"_s, u"Chèque"_s, u"Autre"_s}));
    // No method is preselected, so the user has to choose one.
    EXPECT_FALSE(dialog->methodField()->chosenKey().has_value());

    struct Case {
        const char *name;
        PaymentInput input;
        QString error;
    };
    // One dialog serves all the rows, and "no method" must stay first because fill() cannot take a
    // choice back. That row also leaves amount and date empty, which shows that the method is
    // checked before them. In the last row 100001 is one unit above the balance.
    const Case cases[] = {
        {"no method, even with nothing typed", {.method = std::nullopt, .amount = {}, .date = {}},
         u"Choisissez un moyen."_s},
        {"no amount", {.amount = {}, .date = {}}, u"Saisissez un montant exact dans la devise."_s},
        {"a blank inside the amount", {.amount = u"1 500"_s}, u"Saisissez un montant exact dans la devise."_s},
        {"an amount of 0", {.amount = u"0"_s}, u"Le montant doit être positif."_s},
        {"no date", {.date = {}}, u"Date attendue : AAAA-MM-JJ HH:mm."_s},
        {"a day the calendar lacks", {.date = u"2026-02-30 10:00"_s}, u"Date inexistante."_s},
        {"one unit over the balance", {.amount = u"100001"_s}, u"Le montant dépasse le solde de la facture."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fill(*dialog, c.input);
        confirm(*dialog);
        EXPECT_EQ(dialog->errorText(), c.error);
        EXPECT_TRUE(dialog->isVisible());
        // These refusals happen before anything is sent, so the count stays at 0 through all the
        // rows.
        EXPECT_EQ(backend.moneyCalls(), 0);
        // The text must be exactly what was typed, including the blank in "1 500": a refusal does
        // not tidy or clear the field.
        EXPECT_EQ(dialog->amountField()->text(), c.input.amount);
        EXPECT_FALSE(dialog->isLocked());
    }

    // The whole balance is accepted: the dialog closes with true.
    fill(*dialog, {.method = u"mobile_money"_s, .amount = u"100000"_s});
    // The amount now equals the balance of 100000, so the limit itself is allowed.
    confirm(*dialog);
    EXPECT_EQ(host.panel->openDialog(), nullptr);
    EXPECT_EQ(host.financialChanges, 1);
    const QList<Json> sent = backend.sent(kRecordPayment);
    ASSERT_EQ(sent.size(), 1);
    // The payment amount is sent as a JSON number, while the refund and schedule requests further
    // down send theirs as strings.
    EXPECT_EQ(sent.at(0).at("p_amount_minor"), 100000);
    EXPECT_EQ(sent.at(0).at("p_method"), "mobile_money");
    // The expected time is computed with the same codec from the same local text, so the check
    // holds in any time zone.
    EXPECT_EQ(sent.at(0).at("p_received_at"),
              s(FinancialInputCodec::localDateTime(kLater).toIso8601()));
    EXPECT_EQ(host.text(u"financialBalance"_s), u"Reste à payer : 0 XAF"_s);
    // With nothing left to pay, the panel no longer offers to record a payment.
    EXPECT_FALSE(hasAction(host.panel->recordPaymentButton()));
}

TEST(RecordInvoicePaymentDialog, WithoutTheBoxTickedNothingConfirms) {
    FinancialBackend backend;
    PanelHost host(backend);
    RecordInvoicePaymentDialog *dialog = openPayment(host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(hasAction(dialog->confirmButton()));
    // The default input is valid in every other respect, so the box alone decides whether the
    // button acts.
    fill(*dialog, {.confirmed = true});
    EXPECT_TRUE(hasAction(dialog->confirmButton()));
    fill(*dialog, {.confirmed = false});
    EXPECT_FALSE(hasAction(dialog->confirmButton()));
    // Enter in a field and a direct submit() both go round the disabled button, so submission
    // itself has to check the box.
    QTest::keyClick(dialog->amountField()->lineEdit(), Qt::Key_Return);
    dialog->submit();
    PanelHost::settle();
    EXPECT_EQ(backend.moneyCalls(), 0);
    // No message either: without the tick the request is ignored, not refused.
    EXPECT_TRUE(dialog->errorText().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

// Only planned and due instalments with something left are offered, in plan
// order; with none left the list is empty and the controller refuses.
TEST(RecordInvoicePaymentDialog, OffersTheInstalmentsThatStillTakeMoney) {
    struct Case {
        const char *name;
        QList<std::pair<QString, QString>> statuses; // instalment 1 … n: status
        QStringList offered;
    };
    // Each row gives the statuses in plan order and the labels that should remain. In the first
    // row instalment 1 is paid and 3 is waived, so only "Tranche 2" is offered, still under its
    // own number in the plan.
    const QList<Case> cases = {
        {"waived, cancelled and paid ones are left out",
         {{kInstallment1, u"paid"_s}, {kInstallment2, u"due"_s}, {kInstallment3, u"waived"_s}},
         {u"Tranche 2 \u2014 5000 XAF"_s}},
        {"nothing left to pay", {{kInstallment1, u"paid"_s}, {kInstallment2, u"cancelled"_s}}, {}},
        {"planned and due ones", {{kInstallment1, u"planned"_s}, {kInstallment2, u"due"_s}},
         {u"Tranche 1 \u2014 5000 XAF"_s, u"Tranche 2 \u2014 5000 XAF"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FinancialBackend backend;
        backend.setInvoice({.total = 15000});
        int number = 0;
        for (const auto &[installment, status] : c.statuses) {
            // The number is raised before use, so the instalments are numbered from 1, each of
            // 5000.
            backend.addInstallment(installment, ++number, 5000, "2026-04-01T08:00:00Z", status);
        }
        PanelHost host(backend);
        RecordInvoicePaymentDialog *dialog = openPayment(host);
        ASSERT_NE(dialog, nullptr);
        // The field exists as soon as the invoice has a plan, even when no instalment can be
        // offered.
        ASSERT_NE(dialog->installmentField(), nullptr);
        EXPECT_EQ(dialog->installmentField()->caption()->text(), u"Tranche à régler"_s);
        EXPECT_EQ(labelsOf(dialog->installmentField()), c.offered);
        // Nothing is preselected, even when the list has a single entry.
        EXPECT_FALSE(dialog->installmentField()->chosenKey().has_value());

        // Without a chosen instalment the controller refuses.
        fill(*dialog, {.amount = u"5000"_s});
        // 5000 is well within the invoice's balance of 15000, so the missing instalment is the one
        // thing that can be refused.
        confirm(*dialog);
        EXPECT_EQ(dialog->errorText(), u"Sélectionnez une tranche avec ce solde."_s);
        EXPECT_EQ(backend.moneyCalls(), 0);
        // With an empty list the test ends at the refusal, since there is nothing to choose.
        if (!c.offered.isEmpty()) {
            const QString chosen = dialog->installmentField()->keyAt(0);
            fill(*dialog, {.amount = u"5000"_s, .installment = chosen});
            confirm(*dialog);
            const QList<Json> sent = backend.sent(kRecordPayment);
            ASSERT_EQ(sent.size(), 1);
            // The payment names the chosen instalment in its allocation: the second one in the
            // first row, the first one in the last row.
            EXPECT_EQ(sent.at(0).at("p_allocations").at(0).at("schedule_id"), s(chosen));
            EXPECT_EQ(host.financialChanges, 1);
        }
    }
}

TEST(InvoiceRefundDialog, ChecksTheReasonFirstAndRefusesMoreThanIsRefundableInPlace) {
    FinancialBackend backend;
    // Of 30000 received, 10000 has gone back, so 20000 can still be refunded. The payment and
    // refund rows below carry the same figures as the invoice.
    backend.setInvoice({.total = 30000, .paid = 30000, .refunded = 10000});
    backend.addPayment(kPaymentA, kAllocationA, 30000, "2026-03-01T09:00:00Z", u"confirmed"_s, u"card"_s);
    backend.addRefund(1, kPaymentA, kAllocationA, 10000, "2026-03-02T10:00:00Z");
    PanelHost host(backend);
    // Refund buttons are found by allocation id and not by payment id, although the request
    // further down names the payment.
    auto *dialog = openFrom<InvoiceRefundDialog>(host, host.panel->refundButtons().value(kAllocationA));
    ASSERT_NE(dialog, nullptr);
    // The expected date goes through the codec, so it matches whatever the local time zone is.
    EXPECT_EQ(host.text(u"refundAllocationDate"_s),
              u"Allocation du "_s + FinancialInputCodec::dateText(instantAt("2026-03-01T09:00:00Z")));
    EXPECT_EQ(host.text(u"refundRefundable"_s), u"Remboursable : 20000 XAF"_s);
    EXPECT_EQ(labelsOf(dialog->reasonField()),
              (QStringList{u"Demande du client"_s, u"Erreur de paiement"_s, u"Autre remboursement"_s}));
    EXPECT_FALSE(hasAction(dialog->confirmButton()));
    // Here the box alone makes the button act; a missing reason is reported only on confirming.
    // The void and credit dialogs keep the button without action until both are given.
    dialog->confirmationBox()->setChecked(true);

    confirm(*dialog);
    EXPECT_EQ(dialog->errorText(), u"Choisissez un motif."_s);
    choose(dialog->reasonField(), u"PAYMENT_ERROR"_s);
    // One unit above the 20000 that can be refunded, with a good date, so the amount is what gets
    // refused.
    dialog->amountField()->setText(u"20001"_s);
    dialog->dateField()->setText(kLater);
    confirm(*dialog);
    EXPECT_EQ(dialog->errorText(), u"Montant ou date de remboursement invalide."_s);
    dialog->dateField()->setText(u"2026-02-27 10:00"_s); // before the receipt
    // The amount is now fine and the date is about two days before the receipt, too far for a time
    // zone to matter. The message is the same for both faults.
    dialog->amountField()->setText(u"500"_s);
    confirm(*dialog);
    EXPECT_EQ(dialog->errorText(), u"Montant ou date de remboursement invalide."_s);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(backend.moneyCalls(), 0);

    // Exactly what can be refunded, together with the reason chosen earlier, which survived both
    // refusals.
    dialog->amountField()->setText(u"20000"_s);
    dialog->dateField()->setText(kLater);
    confirm(*dialog);
    EXPECT_EQ(host.panel->openDialog(), nullptr);
    EXPECT_EQ(host.financialChanges, 1);
    const QList<Json> sent = backend.sent(kRefundPayment);
    ASSERT_EQ(sent.size(), 1);
    // A string here, unlike the payment amount.
    EXPECT_EQ(sent.at(0).at("p_amount"), "20000");
    EXPECT_EQ(sent.at(0).at("p_reason_code"), "PAYMENT_ERROR");
    EXPECT_EQ(sent.at(0).at("p_payment_id"), s(kPaymentA));
}

// Void and full credit: nothing acts until a reason is chosen and the box ticked.
TEST(InvoiceClosingDialogs, NeedAReasonAndTheBoxThenSendTheReasonCode) {
    // The button is a function of the panel because each row builds its own panel, so no button
    // exists yet when the table is written.
    struct Case {
        const char *name;
        std::function<LedgraActionButton *(InvoiceFinancialPanel &)> button;
        QString function;
        QString confirmLabel;
        QStringList lines; // objectName=text
    };
    const QList<Case> cases = {
        {"void", [](InvoiceFinancialPanel &p) { return p.voidButton(); }, kVoidInvoice, u"Confirmer l’annulation"_s,
         {u"voidCondition=Uniquement sans encaissement, remboursement ni avoir. Une facture annulée ne peut pas être "
          u"réactivée."_s}},
        {"full credit", [](InvoiceFinancialPanel &p) { return p.fullCreditButton(); }, kIssueCredit,
         u"Émettre l’avoir"_s,
         {u"creditAmount=Montant de l’avoir : 45000 XAF"_s,
          u"creditCondition=Le net encaissé doit être nul et aucun avoir antérieur ne doit exister."_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FinancialBackend backend;
        // Nothing has been paid or refunded, which both dialogs state as their condition. The
        // credit then covers the full 45000.
        backend.setInvoice({.total = 45000});
        PanelHost host(backend);
        // Void and full credit use the same dialog class; the button pressed decides the texts and
        // the function called.
        auto *dialog = openFrom<InvoiceClosingDialog>(host, c.button(*host.panel));
        ASSERT_NE(dialog, nullptr);
        for (const QString &expected : c.lines) {
            // Splits at the first equals sign: the part before it is the object name and all the
            // rest is the text, even if that holds another such sign.
            EXPECT_EQ(host.text(expected.section(u'=', 0, 0)), expected.section(u'=', 1));
        }
        EXPECT_EQ(dialog->confirmButton()->label(), c.confirmLabel);
        EXPECT_EQ(labelsOf(dialog->reasonField()), (QStringList{u"Erreur de facturation"_s, u"Commande annulée"_s,
                                                                u"Clôture de validation technique"_s}));
        EXPECT_FALSE(hasAction(dialog->confirmButton()));
        // From here the test goes through the combinations: box alone, then reason alone, then
        // both. Only the last one may act.
        dialog->confirmationBox()->setChecked(true);
        EXPECT_FALSE(hasAction(dialog->confirmButton()));
        dialog->confirmationBox()->setChecked(false);
        choose(dialog->reasonField(), u"ORDER_CANCELLED"_s);
        EXPECT_FALSE(hasAction(dialog->confirmButton()));
        // Calls submission directly, with a reason but no tick, to show that the rule does not
        // rest on the button's state alone.
        dialog->submit();
        EXPECT_EQ(backend.moneyCalls(), 0);
        dialog->confirmationBox()->setChecked(true);
        ASSERT_TRUE(hasAction(dialog->confirmButton()));
        confirm(*dialog);
        EXPECT_EQ(host.panel->openDialog(), nullptr);
        EXPECT_EQ(host.financialChanges, 1);
        const QList<Json> sent = backend.sent(c.function);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.at(0).at("p_reason_code"), "ORDER_CANCELLED");
        EXPECT_EQ(sent.at(0).at("p_expected_revision"), 3);
    }
}

InvoiceScheduleDialog *openSchedule(PanelHost &host) {
    return openFrom<InvoiceScheduleDialog>(host, host.panel->scheduleButton());
}

TEST(InvoiceScheduleDialog, StartsWithOneEmptyLineAndHoldsOneToFiveLines) {
    FinancialBackend backend;
    backend.setInvoice({.total = 150000, .credited = 0});
    PanelHost host(backend);
    InvoiceScheduleDialog *dialog = openSchedule(host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(host.text(u"scheduleTotal"_s), u"Total à répartir : 150000 XAF"_s);
    // Without a plan the dialog starts with one blank line instead of none, so there is something
    // to fill in at once.
    ASSERT_EQ(dialog->lines().size(), 1);
    EXPECT_TRUE(dialog->lines().at(0).amount->text().isEmpty());
    EXPECT_TRUE(dialog->lines().at(0).due->text().isEmpty());
    EXPECT_EQ(dialog->lines().at(0).amount->label(), u"Tranche 1 (XAF)"_s);
    EXPECT_EQ(dialog->lines().at(0).due->label(), u"Échéance"_s);
    // The only line cannot be removed, which keeps the count at one or more.
    EXPECT_FALSE(hasAction(dialog->removeLineButton()));
    // This dialog can be confirmed even while its line is empty; mistakes are reported on
    // confirming.
    EXPECT_TRUE(hasAction(dialog->confirmButton()));

    // A QPointer turns null when its object is destroyed, so it can be checked after the line has
    // gone, where a plain pointer would dangle.
    QPointer<LedgraFieldRow> fifth;
    // Starts at 2 because one line is already there: four presses lead to the maximum of five.
    for (int lines = 2; lines <= 5; ++lines) {
        ASSERT_TRUE(host.press(dialog->addLineButton()));
        ASSERT_EQ(dialog->lines().size(), lines);
    }
    fifth = dialog->lines().at(4).due;
    EXPECT_EQ(dialog->lines().at(4).amount->label(), u"Tranche 5 (XAF)"_s);
    // At five lines the add button stops acting, and it acts again as soon as one line is removed.
    EXPECT_FALSE(hasAction(dialog->addLineButton()));
    ASSERT_TRUE(host.press(dialog->removeLineButton()));
    EXPECT_EQ(dialog->lines().size(), 4);
    EXPECT_TRUE(fifth.isNull()); // let go at once
    EXPECT_TRUE(hasAction(dialog->addLineButton()));
    // Goes from four lines down to one. The assertion inside leaves the test if a press has no
    // effect, so the loop cannot run forever.
    while (dialog->lines().size() > 1) {
        ASSERT_TRUE(host.press(dialog->removeLineButton()));
    }
    EXPECT_FALSE(hasAction(dialog->removeLineButton()));
}

TEST(InvoiceScheduleDialog, RefusesInPlaceWhatTheCodecOrTheControllerRefusesAndSendsAGoodPlan) {
    FinancialBackend backend;
    // The two instalments, 30000 paid and 60000 open, add up to the invoice total of 90000.
    backend.setInvoice({.total = 90000, .paid = 30000});
    backend.addInstallment(kInstallment1, 1, 30000, "2026-01-20T23:00:00Z", u"paid"_s);
    backend.addInstallment(kInstallment2, 2, 60000, "2026-02-20T23:00:00Z");
    backend.addPayment(kPaymentA, kAllocationA, 30000, "2026-01-15T09:00:00Z", u"confirmed"_s, u"cash"_s,
                       kInstallment1);
    PanelHost host(backend);
    InvoiceScheduleDialog *dialog = openSchedule(host);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->lines().size(), 2); // made from the plan
    EXPECT_EQ(dialog->lines().at(0).amount->text(), u"30000"_s);
    // The field shows the instant as the codec writes it in local time, so the test expects no
    // fixed text.
    EXPECT_EQ(dialog->lines().at(1).due->text(), FinancialInputCodec::dateText(instantAt("2026-02-20T23:00:00Z")));

    struct Case {
        const char *name;
        QStringList amounts;
        QStringList dues;
        QString error;
    };
    // Each row has one fault: 30000 + 50000 gives 80000 and not 90000; two equal dates are not
    // increasing; a date is missing; an amount has a decimal comma. The paid first instalment
    // counts in the sum too.
    const Case cases[] = {
        {"amounts that miss the total", {u"30000"_s, u"50000"_s}, {u"2026-01-21 00:00"_s, u"2026-02-21 00:00"_s},
         u"Les tranches doivent totaliser la facture."_s},
        {"two lines due the same minute", {u"30000"_s, u"60000"_s}, {u"2026-01-21 00:00"_s, u"2026-01-21 00:00"_s},
         u"Les échéances doivent être croissantes."_s},
        {"an empty second date", {u"30000"_s, u"60000"_s}, {u"2026-01-21 00:00"_s, QString()},
         u"Date attendue : AAAA-MM-JJ HH:mm."_s},
        {"an unreadable first amount", {u"30000,5"_s, u"60000"_s}, {u"2026-01-21 00:00"_s, u"2026-02-21 00:00"_s},
         u"Saisissez un montant exact dans la devise."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Writes all four fields for each row, so nothing is left over from the row before.
        for (qsizetype i = 0; i < 2; ++i) {
            dialog->lines().at(i).amount->setText(c.amounts.at(i));
            dialog->lines().at(i).due->setText(c.dues.at(i));
        }
        confirm(*dialog);
        EXPECT_EQ(dialog->errorText(), c.error);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(backend.moneyCalls(), 0);
    }

    // The last row left "30000,5" in this field; with a readable amount the plan adds up to 90000
    // again.
    dialog->lines().at(0).amount->setText(u"30000"_s);
    dialog->lines().at(1).due->setText(u"2026-02-21 00:00"_s);
    // While it is sent, nothing of the lines acts.
    backend.transport->hold(kReplaceSchedule);
    confirm(*dialog);
    // The request has left but has no answer yet, so the checks below see the dialog in the middle
    // of sending.
    ASSERT_EQ(backend.transport->heldCount(), 1);
    for (const InvoiceScheduleDialog::Line &line : dialog->lines()) {
        EXPECT_FALSE(line.amount->isEnabled());
        EXPECT_FALSE(line.due->isEnabled());
        // The shortcuts write into the due field, so they have to stop along with it; otherwise
        // the date could change while the plan is being sent.
        for (const LedgraActionButton *shortcut : line.shortcuts->buttons()) {
            EXPECT_FALSE(hasAction(shortcut)) << s(shortcut->objectName());
        }
    }
    EXPECT_FALSE(hasAction(dialog->addLineButton()));
    EXPECT_FALSE(hasAction(dialog->removeLineButton()));
    // Lifting the hold affects later requests only; the waiting one is answered by the release
    // that follows.
    backend.transport->hold(kReplaceSchedule, false);
    backend.transport->release(0);
    PanelHost::settle();
    EXPECT_EQ(host.panel->openDialog(), nullptr);
    EXPECT_EQ(host.financialChanges, 1);
    const QList<Json> sent = backend.sent(kReplaceSchedule);
    ASSERT_EQ(sent.size(), 1);
    // The whole plan is sent, including the instalment already paid, and not just the lines that
    // changed.
    EXPECT_EQ(sent.at(0).at("p_installments").size(), 2u);
    EXPECT_EQ(sent.at(0).at("p_installments").at(1).at("amount"), "60000");
    EXPECT_EQ(sent.at(0).at("p_expected_revision"), 1);
}

TEST(InvoiceScheduleDialog, EachShortcutRowWritesItsOwnFieldOnly) {
    FinancialBackend backend;
    PanelHost host(backend);
    InvoiceScheduleDialog *dialog = openSchedule(host);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(host.press(dialog->addLineButton()));
    // These are copies of the line records, but their pointers lead to the dialog's own widgets,
    // so texts set through them reach the dialog. They are taken after the second line was added
    // and no line is removed later, so they stay valid.
    const InvoiceScheduleDialog::Line first = dialog->lines().at(0);
    const InvoiceScheduleDialog::Line second = dialog->lines().at(1);
    first.due->setText(u"2026-04-01 10:00"_s);
    second.due->setText(u"2026-05-01 10:00"_s);

    QStringList labels;
    for (const LedgraActionButton *button : second.shortcuts->buttons()) {
        labels << button->label();
    }
    // The first label uses the real minus sign U+2212 and not a hyphen.
    EXPECT_EQ(labels, (QStringList{u"\u221224 h"_s, u"+24 h"_s, u"+7 jours"_s, u"+14 jours"_s, u"+21 jours"_s,
                                   u"+30 jours"_s, u"Maintenant"_s, u"Effacer"_s}));
    ASSERT_TRUE(host.press(u"scheduleDue-2-shortcut-plus7d"_s));
    EXPECT_EQ(second.due->text(), u"2026-05-08 10:00"_s);
    EXPECT_EQ(first.due->text(), u"2026-04-01 10:00"_s);
    ASSERT_TRUE(host.press(u"scheduleDue-1-shortcut-minus24h"_s));
    // Going back 24 hours from 1 April crosses into March, so the shortcut does date arithmetic
    // and does not just change the day number.
    EXPECT_EQ(first.due->text(), u"2026-03-31 10:00"_s);
    // The new text is left unselected, so the next key typed does not replace it.
    EXPECT_FALSE(first.due->lineEdit()->hasSelectedText());
    ASSERT_TRUE(host.press(u"scheduleDue-1-shortcut-clear"_s));
    EXPECT_TRUE(first.due->text().isEmpty());
    ASSERT_TRUE(host.press(u"scheduleDue-1-shortcut-now"_s));
    // The current time cannot be predicted, so the test only requires a text that the codec can
    // read back.
    EXPECT_NO_THROW(FinancialInputCodec::localDateTime(first.due->text()));
    EXPECT_EQ(second.due->text(), u"2026-05-08 10:00"_s);
}

// While the money call runs nothing can be closed or started; an unconfirmed
// outcome locks the dialog and leaves only the panel's retry, which sends
// the same request.
TEST(FinancialMoneyDialog, LocksWhileTheCallRunsAndAfterAnUnconfirmedOutcome) {
    FinancialBackend backend;
    backend.setInvoice({.total = 150000, .paid = 50000});
    // Gives the panel a refund button, so that it can be tested with the other actions below.
    backend.addPayment(kPaymentA, kAllocationA, 50000, "2026-03-01T09:00:00Z");
    PanelHost host(backend);
    InvoiceFinancialPanel &panel = *host.panel;
    RecordInvoicePaymentDialog *dialog = openPayment(host);
    ASSERT_NE(dialog, nullptr);
    fill(*dialog, {.amount = u"25000"_s});
    // Has to come before confirming, so that the call stays open for the checks that follow.
    backend.transport->hold(kRecordPayment);
    confirm(*dialog);
    ASSERT_EQ(backend.transport->heldCount(), 1);

    EXPECT_EQ(dialog->confirmButton()->label(), u"Enregistrement…"_s);
    EXPECT_FALSE(hasAction(dialog->confirmButton()));
    EXPECT_FALSE(hasAction(dialog->closeButton()));
    EXPECT_FALSE(dialog->titleRow()->isCloseEnabled());
    EXPECT_TRUE(dialog->isLocked());
    EXPECT_FALSE(dialog->amountField()->isEnabled());
    EXPECT_FALSE(dialog->methodField()->box()->isEnabled());
    EXPECT_FALSE(dialog->confirmationBox()->isEnabled());
    // Tries each way out in turn: Esc, reject(), close(), the title's close button and "Fermer".
    // While the call runs its outcome is unknown, so none of them may close the dialog.
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->reject();
    dialog->close();
    dialog->titleRow()->closeButton()->click();
    dialog->closeButton()->click();
    PanelHost::settle();
    EXPECT_TRUE(dialog->isVisible());
    // The panel behind is blocked as well, refresh included, so no second operation can begin
    // beside the open one.
    for (LedgraActionButton *button : {panel.recordPaymentButton(), panel.scheduleButton(), panel.voidButton(),
                                       panel.fullCreditButton(), panel.refundButtons().value(kAllocationA),
                                       panel.refreshButton()}) {
        EXPECT_FALSE(hasAction(button)) << s(button->objectName());
    }

    // The answer never came back: the controller holds the request.
    backend.transport->releaseFailure(0, gatewayTimeout());
    PanelHost::settle();
    // A gateway timeout does not tell whether the payment was recorded, so the message speaks of
    // an unconfirmed outcome and not of a refusal.
    EXPECT_EQ(dialog->errorText(), kUnconfirmed);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isLocked());
    EXPECT_EQ(dialog->confirmButton()->label(), u"Confirmer le paiement"_s);
    // The label is back to normal but the button does not act, and the fields stay locked.
    // Otherwise a changed payment could be sent while the first may already have been recorded.
    EXPECT_FALSE(hasAction(dialog->confirmButton()));
    EXPECT_FALSE(dialog->amountField()->isEnabled());
    // Closing is allowed again, because the pending request is kept in the journal and not in the
    // dialog.
    EXPECT_TRUE(hasAction(dialog->closeButton()));
    EXPECT_TRUE(dialog->titleRow()->isCloseEnabled());
    EXPECT_TRUE(backend.journalHolds());

    ASSERT_TRUE(host.press(dialog->closeButton()));
    EXPECT_EQ(panel.openDialog(), nullptr);
    // No change is reported, since it is not known whether there was one.
    EXPECT_EQ(host.financialChanges, 0);
    EXPECT_EQ(panel.messageLine()->text(), kUnconfirmed);
    ASSERT_TRUE(panel.retryButton()->isVisible());
    // A new payment stays blocked until the pending one is settled; the retry is the way on.
    EXPECT_FALSE(hasAction(panel.recordPaymentButton()));

    backend.transport->hold(kRecordPayment, false);
    ASSERT_TRUE(host.press(panel.retryButton()));
    const QList<Json> sent = backend.sent(kRecordPayment);
    ASSERT_EQ(sent.size(), 2);
    // The repeated idempotency key lets the backend recognise the same payment instead of
    // recording a second one. The next check extends this to the whole request.
    EXPECT_EQ(sent.at(1).at("p_idempotency_key"), sent.at(0).at("p_idempotency_key"));
    EXPECT_EQ(sent.at(1), sent.at(0));
    EXPECT_EQ(host.financialChanges, 1);
    // 150000 − 50000 − 25000 = 75000: two requests were sent, but the payment counts once.
    EXPECT_EQ(host.text(u"financialBalance"_s), u"Reste à payer : 75000 XAF"_s);
    EXPECT_FALSE(panel.retryButton()->isVisible());
}

// A refusal the backend states: the dialog shows it and stays usable.
TEST(FinancialMoneyDialog, ADefiniteRefusalShowsTheMessageAndLeavesTheDialogUsable) {
    FinancialBackend backend;
    PanelHost host(backend);
    RecordInvoicePaymentDialog *dialog = openPayment(host);
    ASSERT_NE(dialog, nullptr);
    // Only the next call fails, so the second confirmation further down gets the normal answer.
    backend.transport->failOnce(kRecordPayment,
                                FakeLedgraTransport::restError(u"40001"_s, u"ledgra_invoice_revision_conflict"_s, 409));
    // Empty braces mean all the defaults: 25000 in cash, with the box ticked.
    fill(*dialog, {});
    confirm(*dialog);
    EXPECT_EQ(dialog->errorText(), u"Conflit détecté pour opération financière."_s);
    EXPECT_FALSE(dialog->isLocked());
    EXPECT_TRUE(hasAction(dialog->confirmButton()));
    EXPECT_EQ(dialog->amountField()->text(), u"25000"_s);
    // The backend has clearly refused, so no request is left to repeat and the journal is empty,
    // unlike after a timeout.
    EXPECT_FALSE(backend.journalHolds());
    // Confirms again without refilling anything, which shows that the refusal kept the fields, the
    // method and the tick.
    confirm(*dialog);
    EXPECT_EQ(host.panel->openDialog(), nullptr);
    EXPECT_EQ(host.financialChanges, 1);
}

// The keyboard: each dialog starts on its first input, Tab ends on "Fermer",
// the confirm button and the close button; Esc closes an idle dialog without
// result and Enter confirms.
TEST(FinancialMoneyDialog, TheKeyboardStartsOnTheFirstInputTabsToTheButtonsAndEnterOrEscAnswers) {
    // One row for each button that opens a dialog, with the control expected to have the focus at
    // the start.
    struct Case {
        const char *name;
        std::function<LedgraActionButton *(InvoiceFinancialPanel &)> button;
        QString first; // objectName of the control the keyboard starts on
    };
    const QList<Case> cases = {
        {"payment", [](InvoiceFinancialPanel &p) { return p.recordPaymentButton(); }, u"paymentAmount"_s},
        {"refund", [](InvoiceFinancialPanel &p) { return p.refundButtons().value(kAllocationA); }, u"refundAmount"_s},
        {"void", [](InvoiceFinancialPanel &p) { return p.voidButton(); }, u"voidReason"_s},
        {"full credit", [](InvoiceFinancialPanel &p) { return p.fullCreditButton(); }, u"creditReason"_s},
        {"schedule", [](InvoiceFinancialPanel &p) { return p.scheduleButton(); }, u"scheduleAmount-1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FinancialBackend backend;
        // Voidable and creditable, with a refundable payment of a plan line.
        backend.setInvoice({.total = 45000});
        // Only the refund row gets a payment. The void dialog requires an invoice without
        // receipts, so the other rows keep the unpaid one.
        if (c.first == u"refundAmount"_s) {
            backend.setInvoice({.total = 45000, .paid = 5000});
            backend.addPayment(kPaymentA, kAllocationA, 5000, "2026-03-01T09:00:00Z");
        }
        PanelHost host(backend);
        auto *dialog = openFrom<FinancialMoneyDialog>(host, c.button(*host.panel));
        ASSERT_NE(dialog, nullptr);
        PanelHost::settle();
        // Read after the events have settled, so this is the focus the dialog gave itself; the
        // test has clicked on no field.
        QWidget *start = QApplication::focusWidget();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->objectName(), c.first);

        // Through the inputs as a keyboard user fills them: a reason by the
        // arrow, the box by the space bar.
        QList<QWidget *> visited;
        // Follows Tab until the focus comes back to a control already visited, which is one full
        // round. The limit of 60 steps ends the loop if the focus never returns.
        for (int step = 0; step < 60 && !visited.contains(QApplication::focusWidget()); ++step) {
            QWidget *focused = QApplication::focusWidget();
            visited.append(focused);
            // An index below 0 means that nothing is chosen. Choices and ticks are made on the way
            // because Tab passes over a disabled button, and the confirm button must be reachable
            // when its turn comes.
            if (auto *box = qobject_cast<QComboBox *>(focused); box && box->currentIndex() < 0) {
                QTest::keyClick(box, Qt::Key_Down);
            }
            if (auto *box = qobject_cast<QCheckBox *>(focused); box && !box->isChecked()) {
                QTest::keyClick(box, Qt::Key_Space);
            }
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // Keeps the positions counted from the end below within the list, with at least one input
        // before the three buttons.
        ASSERT_GE(visited.size(), 4);
        QStringList names;
        for (QWidget *widget : visited) {
            names << widget->objectName();
        }
        // Adds the path taken to any failure message, since a wrong tab order is hard to find from
        // one pointer.
        SCOPED_TRACE(names.join(u", "_s).toStdString());
        EXPECT_EQ(visited.at(visited.size() - 3), dialog->closeButton());
        EXPECT_EQ(visited.at(visited.size() - 2), dialog->confirmButton());
        EXPECT_EQ(visited.constLast(), dialog->titleRow()->closeButton());
        for (QWidget *widget : visited) {
            // The focus must stay inside the dialog and not wander to the panel behind it.
            EXPECT_TRUE(dialog->isAncestorOf(widget)) << s(widget->objectName());
        }

        // A click beside it changes nothing.
        if (QWidget *backdrop = dialog->parentWidget()) {
            // Clicks near the corner of the parent widget, outside the dialog, which must not
            // count as closing it.
            QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(4, 4));
            PanelHost::settle();
        }
        EXPECT_EQ(host.panel->openDialog(), dialog);
        EXPECT_TRUE(dialog->isVisible());

        // Esc on an idle dialog: closed, nothing changed.
        QTest::keyClick(start, Qt::Key_Escape);
        PanelHost::settle();
        EXPECT_EQ(host.panel->openDialog(), nullptr);
        EXPECT_EQ(host.financialChanges, 0);
        // By now choices are made and boxes ticked, yet Esc still sends nothing and reports no
        // change.
        EXPECT_EQ(backend.moneyCalls(), 0);
    }

    // Enter in a field confirms the payment.
    FinancialBackend backend;
    PanelHost host(backend);
    // Set up before the button is pressed, so that it is ready when the dialog appears.
    test::DialogAnswerer<RecordInvoicePaymentDialog> answer([](RecordInvoicePaymentDialog &dialog) {
        QLineEdit *amount = dialog.amountField()->lineEdit();
        QTest::keyClicks(amount, u"12000"_s);
        QTest::keyClick(amount, Qt::Key_Tab);
        // Types into whichever control has the focus after Tab, so the payment is accepted only if
        // the date field follows the amount.
        QTest::keyClicks(QApplication::focusWidget(), kLater);
        choose(dialog.methodField(), u"cash"_s);
        dialog.confirmationBox()->setChecked(true);
        // Return is pressed in the date field and not on the button, with everything filled in and
        // the box ticked.
        QTest::keyClick(dialog.dateField()->lineEdit(), Qt::Key_Return);
    });
    ASSERT_TRUE(host.press(host.panel->recordPaymentButton()));
    // Waits until the answering function has run. Without this check a dialog that never opened
    // would show up only as a missing payment.
    ASSERT_TRUE(answer.wait());
    PanelHost::settle();
    EXPECT_EQ(backend.sent(kRecordPayment).size(), 1);
    EXPECT_EQ(host.panel->openDialog(), nullptr);
    EXPECT_EQ(host.financialChanges, 1);
    // The default invoice has 150000 to pay, and 150000 − 12000 = 138000.
    EXPECT_EQ(host.text(u"financialBalance"_s), u"Reste à payer : 138000 XAF"_s);
}

} // namespace
} // namespace ledgra::payments_testing
