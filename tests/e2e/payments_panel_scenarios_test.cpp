// The financial panel as a widget over the real repository and journal, the
// real client over HTTP and the sample backend: a payment recorded through
// its dialog, and one whose answer was lost retried from the panel.
#include "features/payments/presentation/financial_choice_field.h"
#include "features/payments/presentation/invoice_financial_panel.h"
#include "features/payments/presentation/record_invoice_payment_dialog.h"

#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_status_line.h"

#include "dialog_answerer.h"
#include "payments_e2e_fixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace ledgra::test {
namespace {

class PaymentPanelScenarios : public PaymentsScenarios {
protected:
    // The panel of an invoice of Maison Kora in a shown, active window.
    void open(SignedInRun &run, const QString &invoiceId) {
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        panel = new InvoiceFinancialPanel({run.repository, run.repository, WorkspaceId(QString::fromLatin1(kKora)),
                                           InvoiceId(invoiceId)},
                                          [this] { ++financialChanges; }, window.get());
        column->addWidget(panel);
        column->addStretch(1);
        window->resize(900, 800);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(waitUntil([this] { return panel->content() != nullptr; }))
            << panel->messageLine()->text().toStdString();
    }

    QString shown(const QString &name) const {
        const QLabel *label = panel->content() ? panel->content()->findChild<QLabel *>(name) : nullptr;
        return label ? label->text() : QString();
    }

    // Types the payment as a user does and confirms with Enter.
    static void pay(RecordInvoicePaymentDialog &dialog, const QString &amount, int method) {
        QTest::keyClicks(dialog.amountField()->lineEdit(), amount);
        QTest::keyClicks(dialog.dateField()->lineEdit(), u"2026-02-02 09:30"_s);
        dialog.methodField()->box()->setCurrentIndex(method);
        dialog.confirmationBox()->setChecked(true);
        QTest::keyClick(dialog.dateField()->lineEdit(), Qt::Key_Return);
    }

    std::unique_ptr<QWidget> window;
    InvoiceFinancialPanel *panel = nullptr;
    int financialChanges = 0;
};

TEST_F(PaymentPanelScenarios, APaymentRecordedThroughTheDialogShowsTheNewBalanceAndALostAnswerIsRetriedOnce) {
    SignedInRun run(server.baseUrl(), journalFile());
    open(run, kPaidInPart);
    EXPECT_EQ(shown(u"financialBalance"_s), u"Reste à payer : 100000 XAF"_s);
    ASSERT_TRUE(panel->recordPaymentButton()->isEnabled());

    {
        DialogAnswerer<RecordInvoicePaymentDialog> answer(
            [](RecordInvoicePaymentDialog &dialog) { pay(dialog, u"25000"_s, 0); });
        panel->recordPaymentButton()->click();
        ASSERT_TRUE(answer.wait());
    }
    ASSERT_TRUE(waitUntil([this] {
        return !panel->openDialog() && shown(u"financialBalance"_s) == u"Reste à payer : 75000 XAF"_s;
    })) << shown(u"financialBalance"_s).toStdString();
    EXPECT_EQ(financialChanges, 1);
    EXPECT_EQ(panel->messageLine()->text(), u"Opération enregistrée."_s);
    EXPECT_EQ(shown(u"financialNetPaid"_s), u"Encaissé net : 75000 XAF"_s);
    EXPECT_EQ(rowsOf("ledgra.payment_allocations", "invoice_id", kPaidInPart).size(), 2);
    EXPECT_FALSE(run.journalHolds(kPaidInPart));

    // The connection drops once the backend has recorded the next payment:
    // the dialog says so and locks; only the panel's retry remains.
    dropped = kRecordPayment;
    QPointer<RecordInvoicePaymentDialog> locked;
    {
        DialogAnswerer<RecordInvoicePaymentDialog> answer([&locked](RecordInvoicePaymentDialog &dialog) {
            locked = &dialog;
            pay(dialog, u"10000"_s, 3);
        });
        panel->recordPaymentButton()->click();
        ASSERT_TRUE(answer.wait());
    }
    ASSERT_TRUE(waitUntil([&locked] { return locked && locked->errorText() == kUnconfirmed; }));
    EXPECT_TRUE(locked->isLocked());
    EXPECT_FALSE(locked->confirmButton()->isEnabled());
    EXPECT_TRUE(run.journalHolds(kPaidInPart));
    locked->closeButton()->click();
    ASSERT_TRUE(waitUntil([this] { return !panel->openDialog(); }));
    EXPECT_EQ(financialChanges, 1);
    ASSERT_TRUE(panel->retryButton()->isVisible());

    dropped.clear();
    panel->retryButton()->click();
    ASSERT_TRUE(waitUntil([this] { return shown(u"financialBalance"_s) == u"Reste à payer : 65000 XAF"_s; }))
        << panel->messageLine()->text().toStdString();
    EXPECT_EQ(financialChanges, 2);
    EXPECT_FALSE(panel->retryButton()->isVisible());
    // The same request, key and all (the client may have sent the dropped one twice).
    const QList<Json> calls = callsOf(kRecordPayment);
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls.constLast(), calls.at(1));
    EXPECT_NE(calls.at(1).at("p_idempotency_key"), calls.at(0).at("p_idempotency_key"));
    EXPECT_EQ(rowsOf("ledgra.payment_allocations", "invoice_id", kPaidInPart).size(), 3); // charged once
    EXPECT_FALSE(run.journalHolds(kPaidInPart));
}

} // namespace
} // namespace ledgra::test
