// The panel and its dialogs inside the host they will have, in both themes at
// 1280 and 560 px, when LEDGRA_SCREENSHOT_DIR is set, to be looked at.
#include "features/payments/presentation/financial_choice_field.h"
#include "features/payments/presentation/invoice_closing_dialog.h"
#include "features/payments/presentation/invoice_refund_dialog.h"
#include "features/payments/presentation/invoice_schedule_dialog.h"
#include "features/payments/presentation/record_invoice_payment_dialog.h"

#include "core/widgets/ledgra_field_row.h"

#include "presentation/financial_screen_fixture.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

namespace ledgra::payments_testing {
namespace {

// A page holding one panel over its own backend, as the detail page will.
class RenderHost final : public QWidget {
public:
    // Seeding comes before the panel is built, so the panel's first read already finds the seeded
    // invoice. The host owns the backend by value, which gives each picture figures of its own.
    explicit RenderHost(const std::function<void(FinancialBackend &)> &seed) {
        setObjectName(u"financialRenderHost"_s);
        seed(backend);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        panel = new InvoiceFinancialPanel(backend.inputs(), [] {}, this);
        column->addWidget(panel);
        column->addStretch(1);
    }
    // The panel goes first; a call it left waiting then ends, unanswered, so
    // that nothing stays suspended.
    ~RenderHost() override {
        // Qt would delete the panel as a child in the QWidget destructor, and that runs after this
        // class's members are gone. Deleting it by hand here means it goes while the backend it
        // was built over still exists.
        delete panel;
        // Index 0 is failed again and again because the queue shortens as calls are released. With
        // two calls held, the loop runs twice and stops at a count of 0.
        while (backend.transport->heldCount() > 0) {
            backend.transport->releaseFailure(0, gatewayTimeout());
        }
        // Whatever the released failures posted to the event loop runs here, before the backend
        // member is destroyed.
        test::processEvents();
    }

    FinancialBackend backend;
    // Owned through the Qt parent, and deleted by the destructor before Qt would do it.
    InvoiceFinancialPanel *panel = nullptr;
};

// Three instalments (the first paid), a card payment partly refunded and a
// mobile-money payment of the second instalment.
void plannedWithRefunds(FinancialBackend &b) {
    // The totals are given apart from the rows below, so they have to be kept in step by hand:
    // 30000 + 15000 makes the 45000 paid, the one refund makes the 5000, and three instalments of
    // 30000 make the 90000.
    b.setInvoice({.total = 90000, .paid = 45000, .refunded = 5000});
    b.addInstallment(kInstallment1, 1, 30000, "2026-01-20T23:00:00Z", u"paid"_s);
    b.addInstallment(kInstallment2, 2, 30000, "2026-02-20T23:00:00Z", u"due"_s);
    b.addInstallment(kInstallment3, 3, 30000, "2026-03-20T23:00:00Z");
    b.addPayment(kPaymentA, kAllocationA, 30000, "2026-01-18T10:15:00Z", u"confirmed"_s, u"card"_s, kInstallment1);
    b.addRefund(1, kPaymentA, kAllocationA, 5000, "2026-01-25T16:40:00Z", "CUSTOMER_REQUEST");
    // Half of the second instalment: 15000 of 30000 stays open, which is the amount the payment
    // dialogs below type in.
    b.addPayment(kPaymentB, kAllocationB, 15000, "2026-02-19T09:05:00Z", u"confirmed"_s, u"mobile_money"_s,
                 kInstallment2);
}

// Leaves a payment of 25000 in the journal without a confirmed outcome, as if an earlier run had
// timed out. It runs as a seed, before the panel exists, so the panel learns of the call from the
// journal alone.
void waitingForRetry(FinancialBackend &b) {
    b.setInvoice({.total = 150000, .paid = 50000});
    b.addPayment(kPaymentA, kAllocationA, 50000, "2026-01-10T09:00:00Z", u"confirmed"_s, u"bank_transfer"_s);
    // Armed before the call is made, and for one call: the execute below takes the timeout, and a
    // later retry would go through.
    b.transport->failOnce(kRecordPayment, gatewayTimeout());
    const Json parameters = LedgraRpcParameterCodec::confirmedPayment(paymentCommand(25000));
    (void)failureOf(b.journal->execute(u"record_confirmed_payment_v1"_s, InvoiceId(kInvoice), parameters,
                                       WorkspaceId(kWorkspace)));
}

// A host whose panel opens a dialog once shown, and `fill` then types into it.
std::function<QWidget *(int)> withDialog(std::function<void(FinancialBackend &)> seed,
                                         std::function<LedgraActionButton *(InvoiceFinancialPanel &)> button,
                                         std::function<void(FinancialMoneyDialog &, FinancialBackend &)> fill = {}) {
    // Captures are copies because the returned function outlives this call and runs once per
    // picture; each run makes a new host with a freshly seeded backend. The width argument is
    // unused, as nothing here depends on it.
    return [=](int) {
        auto *host = new RenderHost(seed);
        // A zero timer fires when control is back in the event loop, after the host has been
        // returned to its caller. Passing the host as context cancels the callback if the host is
        // destroyed first.
        QTimer::singleShot(0, host, [host, button, fill] {
            // The lookup may give null, for instance when the refund map has no entry for an
            // allocation; the picture then shows the panel without a dialog.
            if (LedgraActionButton *opener = button(*host->panel)) {
                opener->click();
            }
            // The cast gives null when the click opened no dialog, and an empty `fill` counts as
            // false, so a dialog without one is pictured just as it opened.
            if (auto *dialog = qobject_cast<FinancialMoneyDialog *>(host->panel->openDialog()); dialog && fill) {
                fill(*dialog, host->backend);
            }
        });
        return host;
    };
}

// Picks by position in the combo box, so the numbers passed below follow the order of the options
// and need another look if that order changes.
void choose(FinancialChoiceField *field, int index) {
    field->box()->setCurrentIndex(index);
}

// Each name must give four pictures, two themes times two widths. The count is the one thing
// checked; whether a picture looks right is for the reader of the files to judge.
TEST(FinancialScreensRender, ThePanelAndEachDialogInBothThemesAtBothWidths) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    // Wraps a seed as a builder of a bare panel, the counterpart of withDialog for pictures
    // without a dialog.
    const auto panelOf = [](std::function<void(FinancialBackend &)> seed) {
        return [seed](int) { return new RenderHost(seed); };
    };
    EXPECT_EQ(test::saveScreenshots(u"financial-panel-plan"_s, panelOf(plannedWithRefunds)).size(), 4);
    EXPECT_EQ(test::saveScreenshots(u"financial-panel-voided"_s, panelOf([](FinancialBackend &b) {
                                        b.setInvoice({.total = 20000, .status = u"voided"_s});
                                    })).size(),
              4);
    EXPECT_EQ(test::saveScreenshots(u"financial-panel-retry"_s, panelOf(waitingForRetry)).size(), 4);
    EXPECT_EQ(test::saveScreenshots(u"financial-panel-credit-note"_s, panelOf([](FinancialBackend &b) {
                                        b.setInvoice({.type = u"credit_note"_s});
                                    })).size(),
              4);

    // Passed for the dialog pictures alone; the panel pictures above leave the height to the
    // helper's default.
    const int height = 900;
    EXPECT_EQ(test::saveScreenshots(
                  u"financial-dialog-payment"_s,
                  withDialog(plannedWithRefunds, [](InvoiceFinancialPanel &p) { return p.recordPaymentButton(); },
                             [](FinancialMoneyDialog &d, FinancialBackend &) {
                                 // The cast is unchecked, so it holds only while
                                 // recordPaymentButton opens this very dialog type. The same goes
                                 // for the casts in the cases below: change the button and the
                                 // cast together.
                                 auto &dialog = static_cast<RecordInvoicePaymentDialog &>(d);
                                 dialog.amountField()->setText(u"15000"_s);
                                 dialog.dateField()->setText(u"2026-02-21 10:30"_s);
                                 // The confirmation box stays unticked and nothing is submitted,
                                 // so this is the form while it is being filled in.
                                 choose(dialog.methodField(), 3);
                             }),
                  height)
                  .size(),
              4);
    EXPECT_EQ(test::saveScreenshots(
                  u"financial-dialog-payment-busy"_s,
                  withDialog(plannedWithRefunds, [](InvoiceFinancialPanel &p) { return p.recordPaymentButton(); },
                             [](FinancialMoneyDialog &d, FinancialBackend &b) {
                                 auto &dialog = static_cast<RecordInvoicePaymentDialog &>(d);
                                 dialog.amountField()->setText(u"15000"_s);
                                 dialog.dateField()->setText(u"2026-02-21 10:30"_s);
                                 choose(dialog.methodField(), 0);
                                 choose(dialog.installmentField(), 0);
                                 dialog.confirmationBox()->setChecked(true);
                                 // The hold has to be in place before the submit; otherwise the
                                 // payment is answered and the busy state is gone before the
                                 // picture. The held call is ended later by the RenderHost
                                 // destructor.
                                 b.transport->hold(kRecordPayment);
                                 dialog.submit();
                             }),
                  height)
                  .size(),
              4);
    EXPECT_EQ(test::saveScreenshots(
                  u"financial-dialog-payment-unconfirmed"_s,
                  withDialog([](FinancialBackend &b) { b.setInvoice({.total = 150000, .paid = 50000}); },
                             [](InvoiceFinancialPanel &p) { return p.recordPaymentButton(); },
                             [](FinancialMoneyDialog &d, FinancialBackend &b) {
                                 auto &dialog = static_cast<RecordInvoicePaymentDialog &>(d);
                                 dialog.amountField()->setText(u"25000"_s);
                                 dialog.dateField()->setText(u"2026-02-21 10:30"_s);
                                 choose(dialog.methodField(), 1);
                                 dialog.confirmationBox()->setChecked(true);
                                 // The timeout replaces the hold of the busy case: the call does
                                 // come back, but without saying whether the payment was recorded,
                                 // and the dialog is pictured in that state.
                                 b.transport->failOnce(kRecordPayment, gatewayTimeout());
                                 dialog.submit();
                             }),
                  height)
                  .size(),
              4);
    EXPECT_EQ(test::saveScreenshots(
                  u"financial-dialog-refund"_s,
                  withDialog(plannedWithRefunds,
                             [](InvoiceFinancialPanel &p) { return p.refundButtons().value(kAllocationA); },
                             [](FinancialMoneyDialog &d, FinancialBackend &) {
                                 auto &dialog = static_cast<InvoiceRefundDialog &>(d);
                                 // More than can go back: the allocation is 30000 and 5000 of it
                                 // is already refunded, which leaves 25000. The submit below is
                                 // therefore made with an amount the figures do not cover.
                                 dialog.amountField()->setText(u"30000"_s);
                                 dialog.dateField()->setText(u"2026-02-21 10:30"_s);
                                 choose(dialog.reasonField(), 0);
                                 dialog.confirmationBox()->setChecked(true);
                                 dialog.submit();
                             }),
                  height)
                  .size(),
              4);
    // Nothing is paid on this invoice, because voiding is not offered once a payment is on it. The
    // click would then open nothing and the picture would show the panel alone.
    const auto untouched = [](FinancialBackend &b) { b.setInvoice({.total = 45000}); };
    EXPECT_EQ(test::saveScreenshots(u"financial-dialog-void"_s,
                                    withDialog(untouched, [](InvoiceFinancialPanel &p) { return p.voidButton(); }),
                                    height)
                  .size(),
              4);
    EXPECT_EQ(test::saveScreenshots(
                  u"financial-dialog-full-credit"_s,
                  withDialog(untouched, [](InvoiceFinancialPanel &p) { return p.fullCreditButton(); },
                             [](FinancialMoneyDialog &d, FinancialBackend &) {
                                 auto &dialog = static_cast<InvoiceClosingDialog &>(d);
                                 choose(dialog.reasonField(), 1);
                             }),
                  height)
                  .size(),
              4);
    EXPECT_EQ(test::saveScreenshots(
                  u"financial-dialog-schedule"_s,
                  withDialog(plannedWithRefunds, [](InvoiceFinancialPanel &p) { return p.scheduleButton(); },
                             [](FinancialMoneyDialog &d, FinancialBackend &) {
                                 auto &dialog = static_cast<InvoiceScheduleDialog &>(d);
                                 // The third line exists because the seed plans three instalments.
                                 // Its due date is emptied before the submit, so the dialog is
                                 // pictured answering a plan with one date missing.
                                 dialog.lines().at(2).due->setText({});
                                 dialog.submit();
                             }),
                  height)
                  .size(),
              4);
}

} // namespace
} // namespace ledgra::payments_testing
