// The money of an issued invoice, end to end below the screens: the financial
// controller, the real repository and pending journal on an SQLite file, the
// real backend client over HTTP, and the sample backend behind a loopback
// server that can drop a connection once the backend has acted.
#include "core/async/resume_in.h"
#include "payments_e2e_fixture.h"

#include <gtest/gtest.h>

namespace ledgra::test {
namespace {

// Follows one invoice through a clean payment, a payment whose answer is lost, and its retry. Each
// stage checks three places: the controller's state, the journal file and the backend's own rows.
// A lost answer leaves these disagreeing until the retry settles them.
TEST_F(PaymentsScenarios, APaymentIsRecordedAndAnAnswerLostOnTheWayIsRetriedWithoutASecondCharge) {
    SignedInRun run(server.baseUrl(), journalFile());
    // Signing in has already produced requests. Clearing them here makes the counts below cover
    // the load alone, and makes index 0 of the recorded payment calls the first payment of this
    // test.
    server.clearRequests();
    std::unique_ptr<InvoiceFinancialController> controller = run.controllerFor(kPaidInPart);

    // The load: the invoice read twice around the lists, the four rights.
    ASSERT_TRUE(controller->state().has_value()) << controller->message().value_or(QString()).toStdString();
    EXPECT_EQ(requestsTo("/rest/v1/invoices"), 2);
    EXPECT_EQ(requestsTo("/rest/v1/payment_allocations"), 1);
    EXPECT_EQ(requestsTo("/rest/v1/rpc/has_permission_v1"), 4);
    // 150,000 invoiced less the 50,000 already paid.
    EXPECT_EQ(controller->state()->balanceMinor(), 100000);
    EXPECT_TRUE(controller->canStartAction());

    const Instant receivedAt = Instant::fromSecondsSinceEpoch(1'769'950'000);
    // Paid goes from 50,000 to 75,000, and the allocation made here joins the seeded one. An
    // answered call leaves nothing in the journal.
    ASSERT_TRUE(awaitTask(controller->recordPayment(25000, PaymentMethod::cash, receivedAt, std::nullopt)));
    EXPECT_EQ(controller->message(), u"Opération enregistrée."_s);
    EXPECT_EQ(controller->state()->paidMinor(), 75000);
    EXPECT_EQ(controller->state()->allocations().size(), 2);
    EXPECT_FALSE(run.journalHolds(kPaidInPart));

    // The connection drops after the backend recorded the payment.
    dropped = kRecordPayment;
    // The handler dispatches to the backend before it drops the connection, so the action reports
    // failure although the payment exists. That is why the backend already has three rows here
    // while the journal still holds the call.
    EXPECT_FALSE(awaitTask(controller->recordPayment(10000, PaymentMethod::mobileMoney, receivedAt, std::nullopt)));
    EXPECT_EQ(controller->message(), kUnconfirmed);
    EXPECT_TRUE(controller->hasPendingAction());
    EXPECT_TRUE(run.journalHolds(kPaidInPart));
    EXPECT_EQ(rowsOf("ledgra.payment_allocations", "invoice_id", kPaidInPart).size(), 3);

    // Must come before the retry, whose answer would otherwise be lost as well and leave the call
    // pending.
    dropped.clear();
    ASSERT_TRUE(awaitTask(controller->retryPending()));
    EXPECT_EQ(controller->message(), u"Opération enregistrée."_s);
    EXPECT_FALSE(controller->hasPendingAction());
    EXPECT_FALSE(run.journalHolds(kPaidInPart));

    // The same request went out again, key and all, and was charged once.
    const QList<Json> calls = callsOf(kRecordPayment);
    // Index 0 is the 25,000 payment, index 1 the first sending of the 10,000 one, and the last is
    // the retry. The count is a minimum because the client may resend a dropped request by itself.
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls.constLast(), calls.at(1));
    // A new payment gets a key of its own; only a repeat of the same payment reuses one. Sharing a
    // key between the two would make them look like one operation.
    EXPECT_NE(calls.at(1).at("p_idempotency_key"), calls.at(0).at("p_idempotency_key"));
    const QString key = QString::fromStdString(calls.constLast().at("p_idempotency_key").get<std::string>());
    EXPECT_TRUE(key.startsWith(u"ledgra-ui:"_s));
    // The backend counts calls per function and key, with the function named under its schema. At
    // least two arrived under this key, the dropped one and the retry, yet the rows below stay at
    // three.
    EXPECT_GE(backend->idempotentCalls(u"ledgra."_s + kRecordPayment, key), 2);
    EXPECT_EQ(rowsOf("ledgra.payment_allocations", "invoice_id", kPaidInPart).size(), 3);
    // 50,000 + 25,000 + 10,000: the retried amount is counted once.
    EXPECT_EQ(controller->state()->paidMinor(), 85000);
    EXPECT_EQ(controller->state()->allocations().size(), 3);
}

// The program stopped while a call was unconfirmed: the next run finds it in
// the journal file, offers only its retry, and the backend replays it.
TEST_F(PaymentsScenarios, ACallLeftByAnEarlierRunIsSentAgainWithItsKeyAndChargedOnce) {
    {
        // The block bounds the life of the first run. Its client, journal and controller are gone
        // before the second run starts, so only the journal file and the backend carry anything
        // over.
        SignedInRun first(server.baseUrl(), journalFile());
        std::unique_ptr<InvoiceFinancialController> controller = first.controllerFor(kPaidInPart);
        dropped = kRecordPayment;
        EXPECT_FALSE(awaitTask(controller->recordPayment(40000, PaymentMethod::card,
                                                         Instant::fromSecondsSinceEpoch(1'769'950'000),
                                                         std::nullopt)));
        EXPECT_TRUE(first.journalHolds(kPaidInPart));
        controller->dispose();
    }
    dropped.clear();
    // Taken before the second run sends anything, as the reference for the whole body, key
    // included, that the retry must reproduce.
    const Json firstCall = callsOf(kRecordPayment).constFirst();

    // The journal is opened on the same file and for the same owner id, so the entry is looked up
    // under the same key as in the first run.
    SignedInRun second(server.baseUrl(), journalFile());
    std::unique_ptr<InvoiceFinancialController> controller = second.controllerFor(kPaidInPart);
    // Loading is enough to find the entry. While it is pending no new action may start, which
    // keeps a user from paying again for something that may already be recorded.
    EXPECT_TRUE(controller->hasPendingAction());
    EXPECT_FALSE(controller->canStartAction());
    EXPECT_EQ(controller->message(), InvoiceFinancialRecovery::pendingMessage());
    EXPECT_EQ(controller->state()->paidMinor(), 90000); // the backend did record it

    ASSERT_TRUE(awaitTask(controller->retryPending()));
    EXPECT_EQ(callsOf(kRecordPayment).constLast(), firstCall);
    EXPECT_EQ(controller->message(), u"Opération enregistrée."_s);
    // Still 50,000 + 40,000. A second charge would have given 130,000 and a third allocation row.
    EXPECT_EQ(controller->state()->paidMinor(), 90000);
    EXPECT_EQ(rowsOf("ledgra.payment_allocations", "invoice_id", kPaidInPart).size(), 2);
    EXPECT_FALSE(second.journalHolds(kPaidInPart));
    EXPECT_TRUE(controller->canStartAction());
}

// What another user did meanwhile makes the backend refuse: the refusal is
// definite, so the journal lets the call go and the user reads why.
TEST_F(PaymentsScenarios, ARefusalRemovesTheJournalEntryAndReleasesTheRequest) {
    SignedInRun run(server.baseUrl(), journalFile());
    struct Case {
        const char *name;
        QString invoiceId;
        // Edits the backend's invoice row directly, standing in for another user's change that
        // this controller has not seen.
        std::function<void(Json &invoice)> elsewhere;
        std::function<QCoro::Task<bool>(InvoiceFinancialController &)> action;
        QString message;
    };
    // The void fails because the revision moved on after the load. The payment fails because
    // 140,000 of 150,000 is now paid: 50,000 fits the 100,000 balance the controller loaded, but
    // not the 10,000 really left. The cases use different invoices, so one edit cannot disturb the
    // other.
    const QList<Case> cases = {
        {"void of an invoice changed meanwhile", kVoidable,
         [](Json &invoice) { invoice["revision"] = invoice["revision"].get<qint64>() + 1; },
         [](InvoiceFinancialController &c) { return c.voidInvoice(u"ORDER_CANCELLED"_s); },
         u"Conflit détecté pour opération financière."_s},
        {"payment over what is left after another payment", kPaidInPart,
         [](Json &invoice) { invoice["paid_minor"] = 140000; },
         [](InvoiceFinancialController &c) {
             return c.recordPayment(50000, PaymentMethod::cash, Instant::fromSecondsSinceEpoch(1'769'950'000),
                                    std::nullopt);
         },
         u"Données refusées pour opération financière."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded before the edit below, so that the controller acts on outdated figures. Loading
        // afterwards would show it the new state and the refusal would not be tested the same way.
        std::unique_ptr<InvoiceFinancialController> controller = run.controllerFor(c.invoiceId);
        ASSERT_TRUE(controller->canStartAction());
        // Iterates by reference so that the edit reaches the backend's stored row; a copy would
        // leave the backend unchanged and the action would succeed.
        for (Json &invoice : backend->state().rows(u"ledgra.invoices"_s)) {
            if (sample::valueText(invoice.at("id")) == c.invoiceId) {
                c.elsewhere(invoice);
            }
        }
        const InvoiceFinancialState before = *controller->state();

        EXPECT_FALSE(awaitTask(c.action(*controller)));
        EXPECT_EQ(controller->message(), c.message);
        // Unlike a lost answer, a refusal leaves nothing to retry: the entry goes, the state stays
        // equal to the one loaded before, and a new action may start.
        EXPECT_FALSE(controller->hasPendingAction());
        EXPECT_FALSE(run.journalHolds(c.invoiceId));
        EXPECT_EQ(controller->state(), before);
        EXPECT_TRUE(controller->canStartAction());
    }
}

// The four other money functions, each read back through the repository.
TEST_F(PaymentsScenarios, RefundsCreditNotesSchedulesAndVoidsAreRecorded) {
    SignedInRun run(server.baseUrl(), journalFile());
    const QString refunded = u"c0ffee01-2026-4a00-8a00-000000000004"_s; // 30,000 paid by card, 10,000 refunded
    const QString planned = u"c0ffee01-2026-4a00-8a00-000000000002"_s;  // three instalments, the first paid

    std::unique_ptr<InvoiceFinancialController> controller = run.controllerFor(refunded);
    // A copy, since the controller's state is expected to change with the refund that uses this id
    // and date.
    const InvoicePaymentAllocationState card = controller->state()->allocations().constFirst();
    // 30,000 paid less 10,000 already refunded. Refunding exactly this remainder brings the
    // refunded total to 30,000 and turns the allocation's status to refunded.
    ASSERT_EQ(card.refundableMinor(), 20000);
    ASSERT_TRUE(awaitTask(controller->refund(card.id(), 20000, card.receivedAt().plus(std::chrono::hours(48)),
                                             u"PAYMENT_ERROR"_s)));
    EXPECT_EQ(controller->state()->refundedMinor(), 30000);
    EXPECT_EQ(controller->state()->allocations().constFirst().status(), u"refunded"_s);
    EXPECT_EQ(controller->state()->allocations().constFirst().refunds().size(), 2);
    ASSERT_TRUE(controller->state()->canFullCredit());
    ASSERT_TRUE(awaitTask(controller->issueFullCredit(u"ORDER_CANCELLED"_s)));
    EXPECT_EQ(controller->state()->creditedMinor(), 30000);
    // With the whole payment returned, the 30,000 invoice is owed in full again; the credit of
    // 30,000 brings it to zero. The credit note is itself a row among the invoices, with its own
    // number.
    EXPECT_EQ(controller->state()->balanceMinor(), 0);
    EXPECT_EQ(rowsOf("ledgra.invoices", "invoice_number", u"AV-KORA-2026-0004"_s).size(), 1);

    controller = run.controllerFor(planned);
    const Currency xaf = currencyForCode(u"XAF"_s);
    const Instant due = Instant::fromSecondsSinceEpoch(1'772'000'000);
    // Replaces three instalments by two. The 30,000 already received covers the first new one
    // exactly, so it reads as paid, and the second carries the 60,000 still owed.
    ASSERT_TRUE(awaitTask(controller->replaceSchedule(
        {{Money(30000, xaf), due}, {Money(60000, xaf), due.plus(std::chrono::hours(24 * 30))}})));
    const QList<InvoiceInstallmentState> installments = controller->state()->installments();
    ASSERT_EQ(installments.size(), 2);
    EXPECT_EQ(installments.at(0).allocatedMinor(), 30000); // the paid instalment's payment stays
    EXPECT_EQ(installments.at(0).status(), u"paid"_s);
    EXPECT_EQ(installments.at(1).amountMinor(), 60000);
    EXPECT_EQ(controller->state()->schedulePlanRevision(), 2);

    controller = run.controllerFor(kVoidable);
    ASSERT_TRUE(awaitTask(controller->voidInvoice(u"DUPLICATE_INVOICE"_s)));
    EXPECT_EQ(controller->state()->documentStatus(), u"voided"_s);
    EXPECT_FALSE(controller->state()->canVoid());
    EXPECT_FALSE(run.journalHolds(kVoidable));
}

// Every sample invoice reads through the strict repository: the seed holds
// together (shops, currencies, refunds, plan).
TEST_F(PaymentsScenarios, EverySampleInvoiceReadsAsAConsistentState) {
    // The fixture, and with it a newly seeded backend, is built for each test, so the figures
    // below are untouched by the payments and voids made above.
    SignedInRun run(server.baseUrl(), journalFile());
    struct Case {
        const char *invoiceId;
        const char *workspaceId;
        qint64 balance;
        qsizetype allocations;
        qsizetype installments;
        bool canVoid;
    };
    // Having no allocation is not enough to allow a void: the fifth invoice has none and a zero
    // balance, yet cannot be voided. The last row belongs to another workspace, read under the
    // same sign-in.
    const Case cases[] = {
        {"c0ffee01-2026-4a00-8a00-000000000001", kKora, 100000, 1, 0, false},
        {"c0ffee01-2026-4a00-8a00-000000000002", kKora, 60000, 1, 3, false},
        {"c0ffee01-2026-4a00-8a00-000000000003", kKora, 45000, 0, 0, true},
        {"c0ffee01-2026-4a00-8a00-000000000004", kKora, 10000, 1, 0, false},
        {"c0ffee01-2026-4a00-8a00-000000000005", kKora, 0, 0, 0, false},
        {"c0ffee01-2026-4a00-8a00-000000000006", kLumiere, 125050, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.invoiceId);
        // Reads straight from the repository, without a controller or its pending-action handling.
        const InvoiceFinancialState state = awaitTask(run.repository->read(
            WorkspaceId(QString::fromLatin1(c.workspaceId)), InvoiceId(QString::fromLatin1(c.invoiceId))));
        EXPECT_EQ(state.balanceMinor(), c.balance);
        EXPECT_EQ(state.allocations().size(), c.allocations);
        EXPECT_EQ(state.installments().size(), c.installments);
        EXPECT_EQ(state.canVoid(), c.canVoid);
        EXPECT_TRUE(state.recordPaymentAllowed() && state.refundPaymentAllowed());
    }
}

} // namespace
} // namespace ledgra::test
