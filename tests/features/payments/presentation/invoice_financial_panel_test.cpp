/*
 * Checks the financial panel through what a user can see and press: texts found by object name,
 * buttons that act or do not, and the message line. Most tests seed a FinancialBackend, put a
 * PanelHost over it and let the loading settle, so the seed, hold or failure has to be set before
 * the host is made. Presses then go through the panel's own controller to the backend's transport
 * and journal, and the tests read back both the screen and the calls sent. One test swaps the
 * backend for a fake repository, to raise a failure the backend is not scripted for here.
 */
#include "features/payments/presentation/financial_input_codec.h"
#include "features/payments/presentation/invoice_financial_panel.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"

#include "application/fake_invoice_financial_repository.h"
#include "presentation/financial_screen_fixture.h"

#include <gtest/gtest.h>

namespace ledgra::payments_testing {
namespace {

// Expected dates go through the same codec that formats them for the financial screens, so the
// tests hold in whatever time zone they run. In return, a mistake inside the codec would not show
// up here.
QString dateText(const char *iso) {
    return FinancialInputCodec::dateText(instantAt(iso));
}

// What a user reads of each kind of invoice, and which of the operations it offers.
TEST(InvoiceFinancialPanel, ShowsWhatEachInvoiceHoldsAndOffersOnlyWhatItAllows) {
    // One row per kind of invoice. The checks below read the fields by position and by the
    // "name=text" form, so a new row has to keep to both.
    struct Case {
        const char *name;
        std::function<void(FinancialBackend &)> seed;
        QStringList lines;          // objectName=text, each must read so
        QStringList absent;         // objectNames that must not be there
        QList<bool> operations;     // Encaisser, Planifier, Annuler, Avoir
        QMap<QString, bool> refunds; // allocation id: whether "Rembourser" acts
    };
    const QList<Case> cases = {
        {"a credit note shows its line alone",
         [](FinancialBackend &b) { b.setInvoice({.type = u"credit_note"_s}); },
         {u"financialCreditNoteLine=Avoir émis : aucun montant à encaisser sur ce document."_s},
         {u"financialTotal"_s, u"financialRecordPayment"_s, u"financialNoAllocations"_s, u"financialVoidedLine"_s},
         {},
         {}},
        {"a voided invoice keeps its figures at a balance of 0 and offers nothing",
         [](FinancialBackend &b) { b.setInvoice({.total = 20000, .status = u"voided"_s}); },
         {u"financialVoidedLine=Facture annulée : document conservé, aucune somme à encaisser."_s,
          u"financialTotal=Total : 20000 XAF"_s, u"financialBalance=Reste à payer : 0 XAF"_s,
          u"financialNoInstallments=Aucune tranche planifiée."_s,
          u"financialNoAllocations=Aucun encaissement confirmé."_s},
         {u"financialCreditNoteLine"_s},
         {false, false, false, false},
         {}},
        {"a balance of 0 takes away the payment alone",
         [](FinancialBackend &b) {
             // 10000 - 10000 leaves 0 to pay, so there is nothing to record. The payment sits on
             // instalment 1, which keeps the plan replaceable, and it can still be refunded; being
             // there, it rules out both voiding and the full credit.
             b.setInvoice({.total = 10000, .paid = 10000});
             b.addInstallment(kInstallment1, 1, 10000, "2026-04-01T08:00:00Z", u"paid"_s);
             b.addPayment(kPaymentA, kAllocationA, 10000, "2026-03-01T09:00:00Z", u"confirmed"_s, u"mobile_money"_s,
                          kInstallment1);
         },
         {u"financialBalance=Reste à payer : 0 XAF"_s, u"financialNetPaid=Encaissé net : 10000 XAF"_s,
          u"financialInstallment-1-title=Tranche 1 : 10000 XAF"_s,
          u"financialInstallment-1-subtitle="_s + dateText("2026-04-01T08:00:00Z") + u" · Payée · reste 0 XAF"_s,
          u"financialAllocation-"_s + kAllocationA + u"-title=10000 XAF · Mobile Money"_s},
         {u"financialUnplannedPayment"_s, u"financialNoInstallments"_s},
         {false, true, false, false},
         {{kAllocationA, true}}},
        {"a pending payment waits and a fully refunded one lists its refunds",
         [](FinancialBackend &b) {
             // The two refunds, 20000 + 10000, use up the 30000 paid, so the net is 0 and the
             // refund button has nothing left to do. The pending 5000 is not part of the paid
             // figure. Neither payment names an instalment, which is what blocks the schedule, and
             // voiding stays closed although the net is 0.
             b.setInvoice({.total = 150000, .paid = 30000, .refunded = 30000});
             b.addPayment(kPaymentA, kAllocationA, 30000, "2026-03-01T09:00:00Z", u"refunded"_s, u"card"_s);
             b.addRefund(1, kPaymentA, kAllocationA, 20000, "2026-03-02T10:00:00Z", "CUSTOMER_REQUEST");
             b.addRefund(2, kPaymentA, kAllocationA, 10000, "2026-03-03T11:00:00Z", "PAYMENT_ERROR");
             b.addPayment(kPaymentB, kAllocationB, 5000, "2026-03-04T09:00:00Z", u"pending"_s, u"cheque"_s);
         },
         {u"financialAllocation-"_s + kAllocationB + u"-subtitle="_s + dateText("2026-03-04T09:00:00Z") +
              u" · En attente"_s,
          u"financialAllocation-"_s + kAllocationA + u"-subtitle="_s + dateText("2026-03-01T09:00:00Z") +
              u" · Remboursé"_s,
          u"financialRefundLine-"_s + id("d1000000", 1) + u"=Remboursement 20000 XAF · "_s +
              dateText("2026-03-02T10:00:00Z") + u" · CUSTOMER_REQUEST"_s,
          u"financialRefundLine-"_s + id("d1000000", 2) + u"=Remboursement 10000 XAF · "_s +
              dateText("2026-03-03T11:00:00Z") + u" · PAYMENT_ERROR"_s,
          u"financialRefunded=Remboursé : 30000 XAF"_s, u"financialNetPaid=Encaissé net : 0 XAF"_s,
          u"financialUnplannedPayment=Un encaissement sans tranche existe. Le plan ne peut plus être remplacé."_s},
         {},
         {true, false, false, true},
         {{kAllocationA, false}, {kAllocationB, false}}},
        {"an invoice with nothing on it offers all four",
         [](FinancialBackend &b) { b.setInvoice({.total = 45000}); },
         {u"financialBalance=Reste à payer : 45000 XAF"_s, u"financialCredited=Avoirs : 0 XAF"_s},
         {},
         {true, true, true, true},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A backend and a host per row, so that no payment or journal entry of one row reaches the
        // next.
        FinancialBackend backend;
        c.seed(backend);
        PanelHost host(backend);
        // The checks below need a loaded invoice. A failed ASSERT leaves the whole test, so the
        // rows after it are not run.
        ASSERT_TRUE(host.panel->controller()->state().has_value());
        EXPECT_EQ(host.panel->titleLabel()->text(), u"Paiements et tranches"_s);
        for (const QString &expected : c.lines) {
            // The split is at the first "=": "financialTotal=Total : 20000 XAF" gives the name
            // "financialTotal" and the text "Total : 20000 XAF". The second section call takes
            // everything after that sign, so a text may hold further ones.
            const QString name = expected.section(u'=', 0, 0);
            EXPECT_EQ(host.text(name), expected.section(u'=', 1)) << name.toStdString();
        }
        for (const QString &name : c.absent) {
            EXPECT_EQ(host.find(name), nullptr) << name.toStdString();
        }
        // An empty list means that the panel has no operation buttons at all, which differs from
        // four buttons that do nothing. Asking for their action would then start from a null
        // pointer.
        if (c.operations.isEmpty()) {
            EXPECT_EQ(host.panel->recordPaymentButton(), nullptr);
        } else {
            // The order has to match the order of `operations` in the rows: payment, schedule,
            // void, full credit. A row that is not empty needs four values, as the loop reads one
            // for each button.
            const QList<LedgraActionButton *> buttons{host.panel->recordPaymentButton(), host.panel->scheduleButton(),
                                                      host.panel->voidButton(), host.panel->fullCreditButton()};
            for (qsizetype i = 0; i < buttons.size(); ++i) {
                EXPECT_EQ(hasAction(buttons.at(i)), c.operations.at(i)) << buttons.at(i)->label().toStdString();
            }
        }
        // The size catches a refund button the row does not name; the loop then checks the ones it
        // does. Without the size check an extra button would go unnoticed.
        EXPECT_EQ(host.panel->refundButtons().size(), c.refunds.size());
        for (auto refund = c.refunds.cbegin(); refund != c.refunds.cend(); ++refund) {
            EXPECT_EQ(hasAction(host.panel->refundButtons().value(refund.key())), refund.value()) << s(refund.key());
        }
        // No row leaves a call in the journal, so there is nothing to retry. Refreshing stays
        // possible even where the invoice offers no operation.
        EXPECT_FALSE(host.panel->retryButton()->isVisible());
        EXPECT_TRUE(hasAction(host.panel->refreshButton()));
    }
}

TEST(InvoiceFinancialPanel, ListsInstalmentsInOrderWithWhatIsLeftOfEach) {
    FinancialBackend backend;
    backend.setInvoice({.total = 10000, .paid = 4000});
    // Added in the wrong order on purpose of the check: instalment 2 comes first, so an order
    // taken from the rows as they arrive would fail below.
    backend.addInstallment(kInstallment2, 2, 3000, "2026-05-01T08:00:00Z", u"due"_s);
    backend.addInstallment(kInstallment1, 1, 7000, "2026-04-01T08:00:00Z");
    backend.addPayment(kPaymentA, kAllocationA, 4000, "2026-03-01T09:00:00Z", u"confirmed"_s, u"bank_transfer"_s,
                       kInstallment1);
    PanelHost host(backend);

    EXPECT_EQ(host.text(u"financialInstallment-1-title"_s), u"Tranche 1 : 7000 XAF"_s);
    // 7000 planned less the 4000 paid on it leaves 3000. The second instalment also has 3000 left,
    // but because nothing was paid on it.
    EXPECT_EQ(host.text(u"financialInstallment-1-subtitle"_s),
              dateText("2026-04-01T08:00:00Z") + u" · Planifiée · reste 3000 XAF"_s);
    EXPECT_EQ(host.text(u"financialInstallment-2-subtitle"_s),
              dateText("2026-05-01T08:00:00Z") + u" · Échue · reste 3000 XAF"_s);
    const QWidget *first = host.find(u"financialInstallment-1"_s);
    const QWidget *second = host.find(u"financialInstallment-2"_s);
    ASSERT_TRUE(first && second);
    // A smaller y is higher up. The comparison works because the rows have been laid out and are
    // placed in the same list; the texts alone would not show the order.
    EXPECT_LT(first->y(), second->y());
    EXPECT_EQ(host.text(u"financialAllocation-"_s + kAllocationA + u"-title"_s), u"4000 XAF · Virement"_s);
    EXPECT_TRUE(hasAction(host.panel->refundButtons().value(kAllocationA)));
}

// A call left unconfirmed by an earlier run: the panel offers its retry and
// nothing else; the retry sends the very same request.
TEST(InvoiceFinancialPanel, AJournalledCallOffersOnlyItsRetryWhichSendsTheSameKey) {
    FinancialBackend backend;
    backend.setInvoice({.total = 45000, .paid = 5000});
    backend.addPayment(kPaymentA, kAllocationA, 5000, "2026-03-01T09:00:00Z");
    // One timeout, used up by the execute below; the retry pressed later then meets a working
    // transport.
    backend.transport->failOnce(kRecordPayment, gatewayTimeout());
    const Json parameters = LedgraRpcParameterCodec::confirmedPayment(paymentCommand(2500));
    // The journal keeps the call because a timeout does not tell whether the payment was recorded.
    // Dropping it here would leave the panel nothing to retry with the same key.
    EXPECT_EQ(failureOf(backend.journal->execute(u"record_confirmed_payment_v1"_s, InvoiceId(kInvoice), parameters,
                                                 WorkspaceId(kWorkspace)))
                  .type,
              u"RepositoryUnavailable"_s);
    ASSERT_TRUE(backend.journalHolds());

    // The host is made after the failure, so the panel can know of the call only through the
    // journal, as after a restart.
    PanelHost host(backend);
    InvoiceFinancialPanel &panel = *host.panel;
    EXPECT_EQ(panel.messageLine()->text(), InvoiceFinancialRecovery::pendingMessage());
    ASSERT_TRUE(panel.retryButton()->isVisible());
    EXPECT_EQ(panel.retryButton()->label(), u"Vérifier / réessayer la même opération"_s);
    // The refund button of the confirmed payment is in the list too: while one call has no known
    // outcome, no second operation may start.
    for (LedgraActionButton *button :
         {panel.recordPaymentButton(), panel.scheduleButton(), panel.voidButton(), panel.fullCreditButton(),
          panel.refundButtons().value(kAllocationA)}) {
        EXPECT_FALSE(hasAction(button)) << button->objectName().toStdString();
    }
    EXPECT_TRUE(hasAction(panel.refreshButton()));

    ASSERT_TRUE(host.press(panel.retryButton()));
    const QList<Json> calls = backend.sent(kRecordPayment);
    // The first is the call that timed out and the second is the retry. A count of 1 would mean
    // that the button sent nothing.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.at(1).at("p_idempotency_key"), parameters.at("p_idempotency_key"));
    // Equality of the whole request covers the key as well; the key is compared by itself first so
    // that a failure there is named plainly.
    EXPECT_EQ(calls.at(1), calls.at(0));
    // The owner is told once, for the retry that succeeded; the earlier failure happened before
    // this panel existed.
    EXPECT_EQ(host.financialChanges, 1);
    EXPECT_FALSE(panel.retryButton()->isVisible());
    EXPECT_EQ(panel.messageLine()->text(), u"Opération enregistrée."_s);
    // 45000 less the 5000 seeded and the 2500 retried is 37500. The figure shows that the panel
    // read the invoice again after the retry.
    EXPECT_EQ(host.text(u"financialBalance"_s), u"Reste à payer : 37500 XAF"_s);
    EXPECT_TRUE(hasAction(panel.recordPaymentButton()));
    EXPECT_FALSE(backend.journalHolds());
}

TEST(InvoiceFinancialPanel, AFailedReadShowsTheControllerMessageAndTheRefreshReadsAgain) {
    FinancialBackend backend;
    // The failure hits the read of the invoice itself, so there is no earlier state to fall back
    // on and the panel has no content to draw.
    backend.transport->failOnce(u"ledgra.invoices"_s, gatewayTimeout());
    PanelHost host(backend);
    EXPECT_EQ(host.panel->messageLine()->text(), u"Données financières indisponibles. Réessayez."_s);
    EXPECT_EQ(host.panel->content(), nullptr);
    EXPECT_EQ(host.panel->recordPaymentButton(), nullptr);

    ASSERT_TRUE(host.press(host.panel->refreshButton()));
    EXPECT_TRUE(host.panel->messageLine()->isHidden());
    // No invoice was set in this test, so 150000 is the total the backend starts with.
    EXPECT_EQ(host.text(u"financialBalance"_s), u"Reste à payer : 150000 XAF"_s);
}

// While the controller reads, the refresh waits and the bar moves.
TEST(InvoiceFinancialPanel, WhileItReadsTheRefreshHasNoActionAndTheBarShows) {
    FinancialBackend backend;
    // The hold has to precede the host, as the panel starts reading as soon as it is set up.
    backend.transport->hold(u"ledgra.invoices"_s);
    PanelHost host(backend);
    EXPECT_TRUE(host.panel->loadingBar()->isVisible());
    EXPECT_FALSE(hasAction(host.panel->refreshButton()));
    // Lifting the hold lets later calls through but does not answer the ones already held; the
    // loop below releases those one at a time and settles after each, since an answer can set off
    // the next step of the load.
    backend.transport->hold(u"ledgra.invoices"_s, false);
    while (backend.transport->heldCount() > 0) {
        backend.transport->release(0);
        PanelHost::settle();
    }
    EXPECT_FALSE(host.panel->loadingBar()->isVisible());
    EXPECT_TRUE(hasAction(host.panel->refreshButton()));
    EXPECT_TRUE(host.panel->controller()->state().has_value());
}

// Another invoice: a new controller, loaded at once; the old one is let go.
TEST(InvoiceFinancialPanel, AnotherInvoiceGetsAControllerOfItsOwn) {
    FinancialBackend backend;
    PanelHost host(backend);
    // A QPointer turns null when its object is destroyed, which makes it possible to check below
    // that the first controller is really gone and not merely replaced.
    QPointer<InvoiceFinancialController> first = host.panel->controller();
    // Equal inputs must not restart anything: a parent may pass them again on each rebuild, and a
    // new controller would lose the loaded state.
    host.panel->setInputs(backend.inputs());
    EXPECT_EQ(host.panel->controller(), first.data());

    FinancialBackend other;
    other.setInvoice({.total = 9000});
    host.panel->setInputs(other.inputs());
    PanelHost::settle();
    // An object passed to deleteLater goes only when its DeferredDelete event is delivered, and
    // ordinary event processing inside a test need not do that. Sending those events by hand makes
    // the check below independent of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(host.text(u"financialTotal"_s), u"Total : 9000 XAF"_s);
}

} // namespace
} // namespace ledgra::payments_testing

namespace ledgra::payments_testing {
namespace {

TEST(InvoiceFinancialPanel, EveryIconItDrawsIsInTheIconSet) {
    // Written out by hand, so a new icon in the panel or its dialogs is covered only once its name
    // is added here.
    for (const char *name : {"payments", "event_note", "cancel", "receipt_long", "refresh", "replay", "calendar_today",
                             "undo", "touch_app", "add", "remove", "check", "close"}) {
        EXPECT_TRUE(hasLedgraIcon(QString::fromLatin1(name))) << name;
    }
}

} // namespace
} // namespace ledgra::payments_testing

namespace ledgra::payments_testing {
namespace {

// The panel's own boundary: a failure that escapes the controller (here the
// journal cannot say whether it still holds the call) is shown in place.
TEST(InvoiceFinancialPanel, AFailureOutsideTheControllersMessageIsShownInPlace) {
    const InvoiceFinancialState state(WorkspaceId(kWorkspace), InvoiceId(kInvoice), StoreId(kStore),
                                      currencyForCode(u"XAF"_s), 10000, 0, 0, 0, u"issued"_s, 2, 0, true, true, true,
                                      true, u"invoice"_s, {}, {});
    auto repository = std::make_shared<FakeFinancialRepository>(state);
    // Set before the panel is created, so that its first load finds a held request and shows the
    // retry.
    repository->journalHolds = true;
    auto window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(window.get());
    int changes = 0;
    // The same fake is passed for both repository inputs, so the answers scripted on it below
    // reach the panel whichever of the two it asks.
    auto *panel = new InvoiceFinancialPanel({repository, repository, WorkspaceId(kWorkspace), InvoiceId(kInvoice)},
                                            [&changes] { ++changes; }, window.get());
    column->addWidget(panel);
    window->show();
    PanelHost::settle();
    ASSERT_TRUE(panel->retryButton()->isVisible());

    // Two failures in a row: the send fails, and the question that follows, whether the journal
    // still holds the call, fails as well. The second is the one that must reach the screen, so
    // the message expected below is its text and not "indisponible".
    repository->sends = {{std::make_exception_ptr(RepositoryUnavailable(u"indisponible"_s)), true}};
    repository->hasPendingFailure =
        std::make_exception_ptr(StateException(u"Journal financier persistant indisponible"_s));
    panel->retryButton()->click();
    PanelHost::settle();
    EXPECT_EQ(panel->messageLine()->text(), u"Journal financier persistant indisponible"_s);
    EXPECT_EQ(panel->messageLine()->kind(), LedgraStatusLine::Kind::error);
    // Nothing was confirmed as recorded, so the owner must not be told of a change.
    EXPECT_EQ(changes, 0);
    // The request is still held: only its retry is offered, and it may be tried again.
    EXPECT_TRUE(panel->retryButton()->isVisible());
    EXPECT_TRUE(hasAction(panel->retryButton()));
    EXPECT_FALSE(hasAction(panel->recordPaymentButton()));
}

} // namespace
} // namespace ledgra::payments_testing
