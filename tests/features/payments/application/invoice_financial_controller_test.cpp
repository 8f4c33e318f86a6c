/*
 * Drives the invoice controller against a scripted fake that serves both as its repository and as
 * its journal recovery. An Invoice describes the starting state, a Panel wires it to a controller
 * with predictable keys, and an Action is one request that can be stored in a table and run later.
 * A test normally loads the panel first, because requests are refused until a state is there, then
 * scripts the next outcomes and acts. The checks compare what the controller shows (state,
 * message, held request, notifications) with what the fake recorded.
 */
#include "core/async/resume_in.h"
#include "core/async/shared_result.h"
#include "features/payments/application/invoice_financial_controller.h"

#include "application/fake_invoice_financial_repository.h"
#include "payments_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ledgra::payments_testing {
namespace {

using Controller = InvoiceFinancialController;

// Expected when the repository was unavailable and the journal still holds the call: the outcome
// is unknown, so the same request has to be repeated.
const QString kUnconfirmed =
    u"Résultat non confirmé. Réessayez la même opération pour vérifier son enregistrement sans doublon."_s;
// Expected when validation failed while the journal still holds the call; the sentence leaves both
// possibilities open.
const QString kUnconfirmedOrRefused =
    u"Résultat non confirmé ou données refusées. Vérifiez la même opération avant toute nouvelle saisie."_s;
// The refusal for a request made before a load, while another one runs, or while one is held.
const QString kWaiting = u"Une opération attend encore confirmation."_s;
// Shown as a message after a load that finds a pending call, whereas kWaiting is thrown at a
// caller who tries to start something.
const QString kJournalWaiting =
    u"Une opération précédente attend confirmation. Vérifiez-la avant toute nouvelle saisie."_s;

const QString kSchedule1 = u"66666666-6666-4666-8666-000000000001"_s;
const QString kSchedule2 = u"66666666-6666-4666-8666-000000000002"_s;
const QString kSchedule3 = u"66666666-6666-4666-8666-000000000003"_s;
// Receipt instant of the fixture payment, and so the earliest instant at which its refund is
// accepted.
const Instant kReceived = instantAt("2026-03-01T09:30:00Z");

// Each call gives the next 16 bytes of 0, 1, 2, …, so every key is known.
class CountingRandom final : public SecureRandomSource {
public:
    QByteArray bytes(int count) override {
        QByteArray out;
        for (int i = 0; i < count; ++i) {
            // The counter carries on between calls: the first key takes bytes 00 to 0f, the second
            // 10 to 1f. It wraps after 255, so a seventeenth key of 16 bytes would repeat the
            // first.
            out.append(char(m_next++));
        }
        return out;
    }

private:
    quint8 m_next = 0;
};

// An invoice of 10,000 XAF: the fields a case changes, the rest as issued.
struct Invoice {
    qint64 total = 10000;
    qint64 paid = 0;
    qint64 refunded = 0;
    qint64 credited = 0;
    QString status = u"issued"_s;
    QString type = u"invoice"_s;
    // The four flags are the rights to record a payment, refund, void and issue a credit. A case
    // clears one to see its refusal.
    bool record = true;
    bool refund = true;
    bool voids = true;
    bool issue = true;
    QList<InvoiceInstallmentState> installments;
    QList<InvoicePaymentAllocationState> allocations;

    InvoiceFinancialState state() const {
        // The arguments are positional and many share a type. The two literals are separate
        // revisions: 7 is expected back in a void command, 2 in a schedule replacement, and they
        // differ so that a mix-up shows.
        return InvoiceFinancialState(WorkspaceId(kWorkspace), InvoiceId(kInvoice), StoreId(kStore),
                                     currencyForCode(u"XAF"_s), total, paid, refunded, credited, status, 7, 2, record,
                                     refund, voids, issue, type, installments, allocations);
    }
};

// Without a schedule the payment belongs to the invoice as a whole, not to an instalment. The
// literal 3 is the payment's own revision, which a refund command must carry back.
InvoicePaymentAllocationState allocation(qint64 amount, std::optional<QString> schedule = std::nullopt,
                                         const QString &status = u"confirmed"_s) {
    return InvoicePaymentAllocationState(
        kAllocation, PaymentId(kPayment), schedule ? std::optional(PaymentScheduleId(*schedule)) : std::nullopt,
        amount, 3, status, u"cash"_s, kReceived, {});
}

InvoiceInstallmentState installment(const QString &id, int number, qint64 amount, qint64 allocated,
                                    const QString &status = u"planned"_s) {
    // Due dates follow the number in steps of 30 days from 1 April 2026: number 1 falls on 1 May,
    // number 2 on 31 May, number 3 on 30 June.
    return InvoiceInstallmentState(PaymentScheduleId(id), number, amount, allocated,
                                   instantAt("2026-04-01T00:00:00Z").plus(std::chrono::hours(24 * 30 * number)),
                                   status);
}

// Three instalments, the first paid by the allocation of 4,000.
Invoice withPlan() {
    // The amounts must agree with each other: 4000 + 3000 + 3000 is the total of 10000, and paid
    // equals both the first instalment's allocated amount and the allocation. The balance left is
    // 6000.
    Invoice invoice;
    invoice.paid = 4000;
    invoice.installments = {installment(kSchedule1, 1, 4000, 4000, u"paid"_s),
                            installment(kSchedule2, 2, 3000, 0), installment(kSchedule3, 3, 3000, 0)};
    invoice.allocations = {allocation(4000, kSchedule1)};
    return invoice;
}

// The same 4000 collected but tied to no instalment, which leaves a balance of 6000, a refundable
// 4000, and a payment that stands in the way of voiding, full credit and a new schedule.
Invoice withPayment() {
    Invoice invoice;
    invoice.paid = 4000;
    invoice.allocations = {allocation(4000)};
    return invoice;
}

QList<PaymentScheduleInstallmentInput> plan(const QList<qint64> &amounts, bool sameDue = false) {
    QList<PaymentScheduleInstallmentInput> installments;
    for (qsizetype i = 0; i < amounts.size(); ++i) {
        // Each instalment is due one day after the one before, from 1 April 2026. With sameDue
        // they all fall on that first day, which breaks the rule that due dates increase.
        const qint64 day = sameDue ? 0 : i;
        installments.append({Money(amounts.at(i), currencyForCode(u"XAF"_s)),
                             instantAt("2026-04-01T00:00:00Z").plus(std::chrono::hours(24 * day))});
    }
    return installments;
}

// A controller over a fake repository, with its notifications counted.
struct Panel {
    explicit Panel(const Invoice &invoice = {})
        : repository(std::make_shared<FakeFinancialRepository>(invoice.state())),
          controller(std::make_unique<Controller>(repository, repository, WorkspaceId(kWorkspace),
                                                  InvoiceId(kInvoice), random)) {
        // The lambda keeps this, so a Panel has to stay where it was built. The connection ends
        // with the controller.
        QObject::connect(controller.get(), &Controller::changed, [this] { ++notifications; });
    }

    void load() { test::awaitTask(controller->load()); }

    // Declaration order matters: members are initialised from top to bottom and the controller is
    // built from random and repository. Destruction runs the other way, so the controller goes
    // before the random source it was given.
    CountingRandom random;
    std::shared_ptr<FakeFinancialRepository> repository;
    std::unique_ptr<Controller> controller;
    int notifications = 0;
};

using Action = std::function<QCoro::Task<bool>(Controller &)>;

Action pay(qint64 amount, std::optional<QString> schedule = std::nullopt) {
    // Captures are copies, so an Action can sit in a case table after the helper's arguments are
    // gone. The optional id is converted by hand because QString and PaymentScheduleId are
    // different types.
    return [=](Controller &c) {
        return c.recordPayment(amount, PaymentMethod::cash, kReceived,
                               schedule ? std::optional(PaymentScheduleId(*schedule)) : std::nullopt);
    };
}
// Takes an allocation id, not a payment id: the controller has to look up the payment and its
// revision in the loaded state. The defaults form an accepted refund, so a case overrides just the
// argument it tests.
Action refundOf(qint64 amount, Instant at = kReceived, QString reason = u"CUSTOMER_REQUEST"_s,
                QString allocationId = kAllocation) {
    return [=](Controller &c) { return c.refund(allocationId, amount, at, reason); };
}
Action voiding(QString reason = u"ORDER_CANCELLED"_s) {
    return [=](Controller &c) { return c.voidInvoice(reason); };
}
Action crediting(QString reason = u"ORDER_CANCELLED"_s) {
    return [=](Controller &c) { return c.issueFullCredit(reason); };
}
Action planning(QList<PaymentScheduleInstallmentInput> installments) {
    return [=](Controller &c) { return c.replaceSchedule(installments); };
}

// Every refusal before sending, and the accepted request at each boundary.
TEST(InvoiceFinancialControllerTest, RequestsAreCheckedBeforeAnythingIsSent) {
    Invoice voided;
    voided.status = u"voided"_s;
    Invoice noRecordRight;
    noRecordRight.record = false;
    Invoice noRefundRight = withPayment();
    noRefundRight.refund = false;
    // Collected 4000 and refunded 4000, so the net is 0 and a full credit is allowed. The
    // allocation lists a matching refund to keep both views consistent.
    Invoice credited = withPayment();
    credited.refunded = 4000;
    credited.allocations = {InvoicePaymentAllocationState(
        kAllocation, PaymentId(kPayment), std::nullopt, 4000, 3, u"refunded"_s, u"cash"_s, kReceived,
        {InvoiceRefundState(u"77777777-7777-4777-8777-777777777777"_s, 4000, kReceived, u"X_REFUND"_s)})};
    // Nothing was collected here, so the refusal can only come from the 10000 already credited.
    Invoice creditedAlready;
    creditedAlready.credited = 10000;
    Invoice notLoaded;

    struct Case {
        const char *name;
        Invoice invoice;
        Action action;
        std::optional<QString> refusal; // none: accepted and sent
        // False skips the load, and the controller then has no state to check a request against.
        bool loaded = true;
    };
    // Covers both ends of the range: 0 and 10001 get this same sentence on a balance of 10000.
    const QString overBalance = u"Le montant dépasse le solde de la facture."_s;
    const QString pickInstallment = u"Sélectionnez une tranche avec ce solde."_s;
    const QString badRefund = u"Montant ou date de remboursement invalide."_s;
    const QString reasonRequired = u"Le code motif est obligatoire."_s;
    // Also expected for a malformed reason: unlike voiding and refunding, a full credit has one
    // sentence for all its refusals here.
    const QString noCredit = u"Avoir intégral non autorisé : remboursez le net encaissé auparavant."_s;
    // Stands for three faults: more than five instalments, a wrong sum, and an instalment of 0.
    const QString scheduleTotal = u"Les tranches doivent totaliser la facture."_s;
    const Instant oneSecondEarly = kReceived.plus(std::chrono::seconds(-1));
    // Amounts are chosen so that one rule decides. Paying 3001 on the second instalment is under
    // the invoice balance of 6000 and exceeds only that instalment's 3000. The six instalments add
    // up to 10000, so their number alone is refused, while 6000 + 3999 gives 9999 and fails on the
    // sum. The plan with a 0 also totals 10000.
    const QList<Case> cases = {
        {"nothing loaded yet", notLoaded, pay(100), kWaiting, false},
        {"payment equal to the balance", Invoice{}, pay(10000), std::nullopt},
        {"one unit over the balance", Invoice{}, pay(10001), overBalance},
        {"payment of 0", Invoice{}, pay(0), overBalance},
        {"payment without the right", noRecordRight, pay(100), u"Encaissement non autorisé."_s},
        {"payment on a voided invoice", voided, pay(100), u"Encaissement non autorisé."_s},
        {"instalment payment within its remainder", withPlan(), pay(3000, kSchedule2), std::nullopt},
        {"instalment missing", withPlan(), pay(1000), pickInstallment},
        {"instalment over its remainder", withPlan(), pay(3001, kSchedule2), pickInstallment},
        {"instalment already paid", withPlan(), pay(1, kSchedule1), pickInstallment},
        {"instalment on an invoice without any", Invoice{}, pay(100, kSchedule1),
         u"Tranche absente de cette facture."_s},
        {"refund without the right", noRefundRight, refundOf(100), u"Remboursement non autorisé."_s},
        {"refund of an unknown allocation", withPayment(),
         refundOf(100, kReceived, u"CUSTOMER_REQUEST"_s, u"99999999-5555-4555-8555-555555555555"_s),
         u"Remboursement non autorisé."_s},
        {"refund at the instant of receipt", withPayment(), refundOf(4000), std::nullopt},
        {"refund one second before receipt", withPayment(), refundOf(100, oneSecondEarly), badRefund},
        {"refund over the refundable", withPayment(), refundOf(4001), badRefund},
        {"refund reason ab", withPayment(), refundOf(100, kReceived, u"ab"_s), reasonRequired},
        {"void reason A1", Invoice{}, voiding(u"A1"_s), reasonRequired},
        {"void reason ORDER_CANCELLED", Invoice{}, voiding(), std::nullopt},
        {"void after a payment", withPayment(), voiding(),
         u"Annulation non autorisée. Utilisez un avoir si nécessaire."_s},
        {"full credit with nothing collected net", credited, crediting(), std::nullopt},
        {"full credit after a payment", withPayment(), crediting(), noCredit},
        {"full credit already credited", creditedAlready, crediting(), noCredit},
        {"full credit reason ab", credited, crediting(u"ab"_s), noCredit},
        {"schedule with a payment outside the plan", withPayment(), planning(plan({10000})),
         u"Remplacement des tranches non autorisé."_s},
        {"schedule of 5", Invoice{}, planning(plan({2000, 2000, 2000, 2000, 2000})), std::nullopt},
        {"schedule of 6", Invoice{}, planning(plan({2000, 2000, 2000, 2000, 1000, 1000})), scheduleTotal},
        {"schedule of unequal sum", Invoice{}, planning(plan({6000, 3999})), scheduleTotal},
        {"schedule with a zero instalment", Invoice{}, planning(plan({10000, 0})), scheduleTotal},
        {"schedule with equal due instants", Invoice{}, planning(plan({6000, 4000}, true)),
         u"Les échéances doivent être croissantes."_s},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh panel for each case keeps keys, counters and held requests from leaking into the
        // next.
        Panel panel(c.invoice);
        if (c.loaded) {
            panel.load();
        }
        // Taken after the load, which itself reads and may notify, so that the comparisons below
        // see the request alone.
        const std::optional<InvoiceFinancialState> before = panel.controller->state();
        const int notifications = panel.notifications;
        const int reads = panel.repository->readCount;

        if (c.refusal) {
            EXPECT_EQ(failureOf(c.action(*panel.controller)), format(*c.refusal));
            EXPECT_EQ(panel.repository->sendCount(), 0);
            EXPECT_EQ(panel.notifications, notifications);
            EXPECT_EQ(panel.controller->state(), before);
            EXPECT_EQ(panel.repository->readCount, reads);
            // A refusal must not lock the controller: after a load another request may start at
            // once. Without a load it stays closed.
            EXPECT_EQ(panel.controller->canStartAction(), c.loaded);
        } else {
            EXPECT_TRUE(test::awaitTask(c.action(*panel.controller)));
            // The fake has no scripted outcome, so the send is accepted. The count covers all five
            // command lists, so exactly one command of any kind went out.
            EXPECT_EQ(panel.repository->sendCount(), 1);
        }
    }
}

// The commands carry the state's values and a fresh key each.
TEST(InvoiceFinancialControllerTest, EachRequestBuildsItsCommandWithANewKey) {
    Panel panel(withPlan());
    panel.load();
    ASSERT_TRUE(test::awaitTask(panel.controller->recordPayment(2500, PaymentMethod::mobileMoney, kReceived,
                                                                PaymentScheduleId(kSchedule2))));
    const Money amount(2500, currencyForCode(u"XAF"_s));
    // The amount appears twice on purpose: as the payment's total and as its single allocation to
    // the second instalment. The key is the first 16 counted bytes in hex.
    const RecordConfirmedPaymentCommand expected(
        WorkspaceId(kWorkspace), StoreId(kStore), amount, PaymentMethod::mobileMoney, kReceived,
        u"ledgra-ui:000102030405060708090a0b0c0d0e0f"_s,
        {ConfirmedPaymentAllocationInput{InvoiceId(kInvoice), PaymentScheduleId(kSchedule2), amount}});
    ASSERT_EQ(panel.repository->payments.size(), 1);
    EXPECT_EQ(panel.repository->payments.at(0), expected);

    // Runs on the same panel, so its key starts at byte 10 hex. The fake's standing state does not
    // change with a send, so the allocation of 4000 is still there to refund.
    ASSERT_TRUE(test::awaitTask(refundOf(1500, kReceived.plus(std::chrono::hours(1)))(*panel.controller)));
    ASSERT_EQ(panel.repository->refunds.size(), 1);
    const RefundPaymentCommand refund = panel.repository->refunds.at(0);
    EXPECT_EQ(refund.idempotencyKey(), u"ledgra-ui:101112131415161718191a1b1c1d1e1f"_s);
    EXPECT_EQ(refund.paymentId(), PaymentId(kPayment));
    // Payment id and revision come from the allocation in the state, not from the caller, who gave
    // only the allocation id.
    EXPECT_EQ(refund.expectedPaymentRevision(), 3);
    EXPECT_EQ(refund.allocations(), (QList<RefundAllocationInput>{{kAllocation, Money(1500, amount.currency())}}));

    // A new panel restarts the counter, which is why the void below carries the same first key as
    // the payment above.
    Panel fresh;
    fresh.load();
    ASSERT_TRUE(test::awaitTask(fresh.controller->voidInvoice(u"DUPLICATE"_s)));
    ASSERT_EQ(fresh.repository->voids.size(), 1);
    EXPECT_EQ(fresh.repository->voids.at(0),
              VoidInvoiceCommand(WorkspaceId(kWorkspace), InvoiceId(kInvoice), 7, u"DUPLICATE"_s,
                                 u"ledgra-ui:000102030405060708090a0b0c0d0e0f"_s));
    // Accepted after the void because the re-read returns the unchanged standing state, still
    // issued.
    ASSERT_TRUE(test::awaitTask(fresh.controller->replaceSchedule(plan({10000}))));
    ASSERT_EQ(fresh.repository->schedules.size(), 1);
    const ReplacePaymentScheduleCommand schedule = fresh.repository->schedules.at(0);
    // The schedule has its own revision, 2, not the 7 sent with the void.
    EXPECT_EQ(schedule.expectedRevision(), 2);
    // Ten characters of prefix plus 32 hex digits.
    EXPECT_EQ(schedule.idempotencyKey().size(), 42);
    EXPECT_NE(schedule.idempotencyKey(), fresh.repository->voids.at(0).idempotencyKey());
}

// What each outcome of a send leaves: the sentence, the held request, the state.
TEST(InvoiceFinancialControllerTest, EveryOutcomeOfASendSaysWhatHappened) {
    // Differs from the loaded state in paid, so a state that was really read again can be told
    // from the old one.
    Invoice after;
    after.paid = 2500;
    const std::exception_ptr unreadable = std::make_exception_ptr(
        RepositoryUnavailable(u"lecture financière est temporairement indisponible."_s));
    struct Case {
        const char *name;
        std::exception_ptr failure; // none: accepted
        bool journalHolds;
        // Must be set for an accepted send, since the loop dereferences it there. Failures leave
        // it empty: they cause no second read.
        std::optional<FakeFinancialRepository::ReadOutcome> reread;
        bool result;
        QString message;
        bool held;
        // True for the Repository failures, after which the controller asks the journal whether
        // the call is still held. The other exceptions mean it is not asked.
        bool asksJournal;
    };
    // Taking the error by value as auto keeps its concrete type inside the exception_ptr; a
    // base-class parameter would slice it, and the controller chooses its reaction by type.
    const auto fails = [](auto error) { return std::make_exception_ptr(error); };
    const QString busy = u"opération financière est temporairement indisponible."_s;
    const QString refused = u"Réponse distante invalide pour opération financière."_s;
    const QString missing = u"Ressource introuvable pour opération financière."_s;
    const QString denied = u"Accès refusé pour opération financière."_s;
    const QString conflict = u"Conflit détecté pour opération financière."_s;
    // Whether the request stays held follows the journal's answer, not the kind of failure. The
    // kind decides the sentence: only unavailable and validation failures get an uncertain wording
    // when the journal holds the call, while not found, scope and conflict keep their own text
    // either way.
    const QList<Case> cases = {
        {"accepted, state read again", nullptr, false, after.state(), true, u"Opération enregistrée."_s, false, false},
        {"accepted, re-read failed", nullptr, false, unreadable, true,
         u"Opération enregistrée. Actualisez pour relire le solde."_s, false, false},
        {"unavailable, journal holds", fails(RepositoryUnavailable(busy)), true, {}, false, kUnconfirmed, true, true},
        {"unavailable, journal dropped it", fails(RepositoryUnavailable(busy)), false, {}, false, busy, false, true},
        {"validation, journal holds", fails(RepositoryValidationFailure(refused)), true, {}, false,
         kUnconfirmedOrRefused, true, true},
        {"validation, journal dropped it", fails(RepositoryValidationFailure(refused)), false, {}, false, refused,
         false, true},
        {"not found, journal holds", fails(RepositoryNotFound(missing)), true, {}, false, missing, true, true},
        {"not found, journal dropped it", fails(RepositoryNotFound(missing)), false, {}, false, missing, false, true},
        {"scope, journal holds", fails(RepositoryScopeViolation(denied)), true, {}, false, denied, true, true},
        {"scope, journal dropped it", fails(RepositoryScopeViolation(denied)), false, {}, false, denied, false, true},
        {"conflict, journal holds", fails(RepositoryWriteConflict(conflict)), true, {}, false, conflict, true, true},
        {"conflict, journal dropped it", fails(RepositoryWriteConflict(conflict)), false, {}, false, conflict, false,
         true},
        {"journal entry too large", fails(FormatException(u"Journal trop grand"_s)), false, {}, false,
         u"Journal trop grand"_s, false, false},
        {"journal not saved", fails(StateException(u"Journal financier non sauvegardé."_s)), false, {}, false,
         u"Journal financier non sauvegardé."_s, false, false},
        {"another call waits", fails(StateException(kJournalWaiting)), false, {}, false, kJournalWaiting, false,
         false},
        {"storage unavailable", fails(UnsupportedException(u"Journal financier persistant indisponible"_s)), false,
         {}, false, u"Journal financier persistant indisponible"_s, false, false},
        {"codec refusal", fails(FormatException(u"Montant entier invalide"_s)), false, {}, false,
         u"Montant entier invalide"_s, false, false},
        {"argument refusal", fails(ArgumentException(u"Paramètres distants invalides."_s)), false, {}, false,
         u"Paramètres distants invalides."_s, false, false},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Panel panel;
        panel.load();
        const InvoiceFinancialState before = *panel.controller->state();
        panel.repository->sends = {{c.failure, c.journalHolds}};
        if (c.reread) {
            // Queued after the load, or the load would consume it and the re-read would get the
            // standing state.
            panel.repository->reads = {*c.reread};
        }
        // The load has already asked the journal, so only the difference counts.
        const int asked = panel.repository->hasPendingCount;
        const int notifications = panel.notifications;

        EXPECT_EQ(test::awaitTask(pay(2500)(*panel.controller)), c.result);
        EXPECT_EQ(panel.controller->message(), c.message);
        EXPECT_EQ(panel.controller->hasPendingAction(), c.held);
        EXPECT_FALSE(panel.controller->busy());
        EXPECT_EQ(panel.repository->hasPendingCount - asked, c.asksJournal ? 1 : 0);
        EXPECT_EQ(panel.notifications - notifications, 2); // busy, then the outcome
        if (!c.failure) {
            const bool reread = std::holds_alternative<InvoiceFinancialState>(*c.reread);
            // When the re-read fails the old state is dropped, not kept: its balance predates the
            // recorded operation. Without a state no new request can start.
            EXPECT_EQ(panel.controller->state(), reread ? std::optional(after.state()) : std::nullopt);
            EXPECT_EQ(panel.controller->canStartAction(), reread);
        } else {
            // A failed send leaves the loaded state as it was, and only a held request blocks the
            // next one.
            EXPECT_EQ(panel.controller->state(), before);
            EXPECT_EQ(panel.controller->canStartAction(), !c.held);
        }
    }
}

// The question to the journal fails: that failure reaches the caller and the
// request stays held, with nothing said.
TEST(InvoiceFinancialControllerTest, AFailingJournalQuestionReachesTheCallerAndKeepsTheRequest) {
    Panel panel;
    panel.load();
    panel.repository->sends = {{std::make_exception_ptr(RepositoryWriteConflict(u"Conflit détecté pour opération financière."_s)), true}};
    // Set after the load, because a load asks the journal too and would fail on it.
    panel.repository->hasPendingFailure =
        std::make_exception_ptr(StateException(u"Journal financier persistant indisponible"_s));

    EXPECT_EQ(failureOf(pay(2500)(*panel.controller)),
              (Failure{u"StateException"_s, u"Journal financier persistant indisponible"_s}));
    EXPECT_EQ(panel.controller->message(), std::nullopt);
    // Without an answer the outcome is unknown, so the request must remain available for a retry.
    EXPECT_TRUE(panel.controller->hasPendingAction());
    EXPECT_FALSE(panel.controller->busy());
}

// After an unknown outcome only the retry runs, and it is the same request.
TEST(InvoiceFinancialControllerTest, AHeldRequestBlocksEveryOperationUntilItsRetrySendsItAgain) {
    // A payment is needed so that the refund in the list below names an existing allocation.
    Panel panel(withPayment());
    panel.load();
    // One scripted failure only: the retry finds the list empty and is accepted.
    panel.repository->sends = {
        {std::make_exception_ptr(RepositoryUnavailable(u"opération financière est temporairement indisponible."_s)),
         true}};
    ASSERT_FALSE(test::awaitTask(pay(1000)(*panel.controller)));
    ASSERT_TRUE(panel.controller->hasPendingAction());

    // Voiding, crediting and replanning would be refused on this invoice anyway, each with its own
    // sentence. Getting kWaiting instead shows that the held request is checked first.
    const QList<Action> everything = {pay(1000), refundOf(100), voiding(), crediting(), planning(plan({6000}))};
    for (const Action &action : everything) {
        EXPECT_EQ(failureOf(action(*panel.controller)), format(kWaiting));
    }
    EXPECT_EQ(panel.repository->sendCount(), 1);

    // A reload keeps it.
    panel.load();
    EXPECT_TRUE(panel.controller->hasPendingAction());
    // The failed send left the fake's journal holding the call, so the reload finds it there and
    // replaces the earlier message.
    EXPECT_EQ(panel.controller->message(), kJournalWaiting);

    EXPECT_TRUE(test::awaitTask(panel.controller->retryPending()));
    ASSERT_EQ(panel.repository->payments.size(), 2);
    EXPECT_EQ(panel.repository->payments.at(1), panel.repository->payments.at(0));
    EXPECT_EQ(panel.repository->retryCount, 0); // the request itself, not the journal's copy
    EXPECT_EQ(panel.controller->message(), u"Opération enregistrée."_s);
    EXPECT_FALSE(panel.controller->hasPendingAction());
    EXPECT_TRUE(panel.controller->canStartAction());

    EXPECT_FALSE(test::awaitTask(panel.controller->retryPending())); // nothing held any more
}

// A call journalled by an earlier run: only its retry is offered.
TEST(InvoiceFinancialControllerTest, ALoadWithAJournalledCallOffersTheRetryOnly) {
    Panel panel;
    // Set before the load, which is when the controller learns of a call it did not send itself.
    panel.repository->journalHolds = true;
    panel.load();
    EXPECT_TRUE(panel.controller->state().has_value());
    EXPECT_TRUE(panel.controller->hasPendingAction());
    EXPECT_FALSE(panel.controller->canStartAction());
    EXPECT_EQ(panel.controller->message(), kJournalWaiting);
    EXPECT_EQ(failureOf(pay(100)(*panel.controller)), format(kWaiting));

    EXPECT_TRUE(test::awaitTask(panel.controller->retryPending()));
    // This controller has no request of its own to repeat, so the retry goes through the recovery.
    // The fake records no command on that path, hence the send count of 0 below.
    EXPECT_EQ(panel.repository->retryCount, 1);
    EXPECT_EQ(panel.repository->sendCount(), 0);
    EXPECT_EQ(panel.controller->message(), u"Opération enregistrée."_s);
    EXPECT_TRUE(panel.controller->canStartAction());
}

// The journal no longer holds the call when the retry comes: nothing is sent,
// the state is read again and the user is told so.
TEST(InvoiceFinancialControllerTest, ARetryThatFindsNothingPendingSaysSo) {
    for (const bool rereadFails : {false, true}) {
        SCOPED_TRACE(rereadFails ? "re-read failed" : "re-read");
        Panel panel;
        panel.repository->journalHolds = true;
        panel.load();
        // Changed after the load, so the controller still believes a call is held when the retry
        // starts.
        panel.repository->journalHolds = false; // settled elsewhere meanwhile
        if (rereadFails) {
            // The load has already had its read, so this failure meets the one after the retry.
            panel.repository->reads = {
                std::make_exception_ptr(RepositoryUnavailable(u"lecture financière est temporairement indisponible."_s))};
        }
        const int reads = panel.repository->readCount;

        // False here means that nothing was confirmed, not that something failed; the message
        // makes the difference.
        EXPECT_FALSE(test::awaitTask(panel.controller->retryPending()));
        EXPECT_EQ(panel.repository->readCount, reads + 1);
        // The journal's answer clears the held request even if the balance cannot be read
        // afterwards.
        EXPECT_FALSE(panel.controller->hasPendingAction());
        EXPECT_EQ(panel.controller->state().has_value(), !rereadFails);
        EXPECT_EQ(panel.controller->message(),
                  rereadFails ? u"Aucune opération en attente : rien n’a été renvoyé. Actualisez pour relire le solde."_s
                              : u"Aucune opération en attente : rien n’a été renvoyé."_s);
    }
}

// A load combines the journal's answer and the read, and either may fail. Both failures give the
// same general sentence in place of the exception's text, and neither may lose a pending call.
TEST(InvoiceFinancialControllerTest, AFailedLoadLeavesNoStateAndKeepsAHeldRequest) {
    Panel panel;
    panel.repository->journalHolds = true;
    panel.repository->reads = {std::make_exception_ptr(FormatException(u"x"_s))};
    panel.load();
    EXPECT_EQ(panel.controller->state(), std::nullopt);
    EXPECT_EQ(panel.controller->message(), u"Données financières indisponibles. Réessayez."_s);
    // The journal answered before the read failed, and its answer is kept.
    EXPECT_TRUE(panel.controller->hasPendingAction());

    // The read queue is empty again, so this time the journal's question is what fails. The held
    // flag from the load before must survive it.
    panel.repository->hasPendingFailure = std::make_exception_ptr(StateException(u"x"_s));
    panel.load();
    EXPECT_EQ(panel.controller->message(), u"Données financières indisponibles. Réessayez."_s);
    EXPECT_TRUE(panel.controller->hasPendingAction());
}

// While a request runs: a load is ignored, another request refused, a retry false.
TEST(InvoiceFinancialControllerTest, OneOperationAtATime) {
    Panel panel;
    panel.load();
    panel.repository->holdSends = true;
    // Starts the task without waiting for it: it runs up to the gate in the fake's send and stays
    // there.
    SharedResult<bool> running = SharedResult<bool>::start(pay(1000)(*panel.controller));
    ASSERT_FALSE(running.isDone());
    EXPECT_TRUE(panel.controller->busy());
    // The request counts as held from the moment it is sent, not only after a failure.
    EXPECT_TRUE(panel.controller->hasPendingAction());

    const int reads = panel.repository->readCount;
    panel.load();
    EXPECT_EQ(panel.repository->readCount, reads);
    EXPECT_EQ(failureOf(pay(1000)(*panel.controller)), format(kWaiting));
    // A request is held, yet a retry during the send would issue it a second time.
    EXPECT_FALSE(test::awaitTask(panel.controller->retryPending()));

    // The list has a copy of the gate that shares its result, so settling the copy resumes the
    // waiting send.
    panel.repository->held[0].setValue({});
    EXPECT_TRUE(running.get());
    EXPECT_EQ(panel.repository->sendCount(), 1);
}

// A late answer after dispose is not applied and notifies nobody.
TEST(InvoiceFinancialControllerTest, NothingNotifiesAfterDispose) {
    Panel panel;
    panel.load();
    panel.repository->holdSends = true;
    SharedResult<bool> running = SharedResult<bool>::start(pay(1000)(*panel.controller));
    // Counted once the send is waiting, so the busy notification is already included.
    const int notifications = panel.notifications;
    const int reads = panel.repository->readCount;

    // Has to come before the gate opens: the test is about an answer that arrives for a disposed
    // controller.
    panel.controller->dispose();
    panel.repository->held[0].setValue({});
    ASSERT_TRUE(running.isDone());
    bool abandoned = false;
    try {
        // The task does finish, but by throwing ResumeAbandoned, so a caller never takes it for an
        // outcome.
        running.get();
    } catch (const ResumeAbandoned &) {
        abandoned = true;
    }
    EXPECT_TRUE(abandoned);
    EXPECT_EQ(panel.notifications, notifications);
    EXPECT_EQ(panel.repository->readCount, reads); // no re-read for a gone panel
    EXPECT_EQ(panel.controller->message(), std::nullopt);

    // A load after dispose returns without reading or notifying.
    panel.load();
    EXPECT_EQ(panel.repository->readCount, reads);
    EXPECT_EQ(panel.notifications, notifications);
}

// The controller destroyed while its load waits: the answer goes nowhere.
TEST(InvoiceFinancialControllerTest, ALateAnswerOutlivesTheController) {
    Panel panel;
    SharedResult<void> gate;
    // Stops a load at its first step, the question to the journal, until the gate is opened.
    struct SlowRecovery final : InvoiceFinancialRecovery {
        SharedResult<void> gate;
        QCoro::Task<bool> hasPending(WorkspaceId, InvoiceId) override {
            QCoro::Task<void> opened = gate.task();
            co_await std::move(opened);
            co_return false;
        }
        QCoro::Task<bool> retryPending(WorkspaceId, InvoiceId) override { co_return false; }
    };
    // The local pointer keeps the recovery alive after the controller is gone; its suspended
    // hasPending still uses its members when it resumes.
    auto recovery = std::make_shared<SlowRecovery>();
    recovery->gate = gate;
    auto controller = std::make_unique<Controller>(panel.repository, recovery, WorkspaceId(kWorkspace),
                                                   InvoiceId(kInvoice), panel.random);
    SharedResult<void> loading = SharedResult<void>::start(controller->load());
    // Destroyed while the load is suspended, so whatever resumes afterwards must not touch the
    // controller.
    controller.reset();
    gate.setValue({});
    // Only completion is checked, by value or by exception; a load left suspended for good would
    // fail here.
    EXPECT_TRUE(loading.isDone());
    // The panel's own controller was never loaded, so a read could only come from the destroyed
    // one going on after the journal's answer.
    EXPECT_EQ(panel.repository->readCount, 0);
}

TEST(InvoiceFinancialControllerTest, KeysAre16SecureBytesInLowerCaseHex) {
    CountingRandom random;
    EXPECT_EQ(Controller::newKey(random), u"ledgra-ui:000102030405060708090a0b0c0d0e0f"_s);
    // Starting at 10 hex proves that the first key drew exactly 16 bytes; one more and this would
    // begin with 11.
    const QString next = Controller::newKey(random);
    EXPECT_EQ(next, u"ledgra-ui:101112131415161718191a1b1c1d1e1f"_s);
    EXPECT_EQ(next.size(), 42);
}

} // namespace
} // namespace ledgra::payments_testing
