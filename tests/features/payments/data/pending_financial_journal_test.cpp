/*
 * Drives the pending financial journal against a scripted transport, an in-memory store and a fake
 * clock, so that a test can choose the backend's answer, read the stored text and move time by
 * hand. A call passes through fixed stages: its shape is checked, its entry is stored and read
 * back, it is sent, and the entry goes away once the outcome is known. A retry starts from the
 * stored text instead and checks it again before sending. The fixture works on one actor,
 * workspace and invoice, hence on one storage key, so loops over several cases have to mind what
 * the previous case left there.
 */
#include "features/payments/data/financial_journal_entry.h"
#include "features/payments/data/pending_financial_journal.h"

#include "core/async/shared_result.h"
#include "integrations/supabase/ledgra_backend_client.h"

#include "await_task.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "payments_test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ledgra;
using namespace ledgra::payments_testing;
using test::awaitTask;
using test::FakeLedgraTransport;

namespace {

// The transport is scripted by the qualified name, while the journal is called with the bare
// function name; the "ledgra." prefix is added on the way.
const QString kPaymentTarget = u"ledgra.record_confirmed_payment_v1"_s;

// The journal is built from the three members above it, and members are initialised in declaration
// order, so it has to stay last. Each test gets a fresh fixture, which is why counts of writes and
// calls start from zero.
class PendingFinancialJournalTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    std::shared_ptr<MemoryJournalStorage> storage = std::make_shared<MemoryJournalStorage>();
    test::FakeClock clock;
    PendingFinancialJournal journal{transport, kActor, storage, clock};

    QString key() const { return journal.keyFor(WorkspaceId(kWorkspace), InvoiceId(kInvoice)); }

    // Not a coroutine: it hands back the journal's own task, so a test can either run it to its
    // end through failureOf or start it and leave it held. Ids are taken as text to allow
    // upper-case and malformed ones.
    QCoro::Task<void> execute(const QString &function, const Json &parameters,
                              const QString &invoice = kInvoice, const QString &workspace = kWorkspace) {
        return journal.execute(function, InvoiceId(invoice), parameters, WorkspaceId(workspace));
    }

    // Gives the failure as a value; an accepted payment compares equal to failureOf(nullptr).
    Failure pay(const Json &parameters) {
        return failureOf(execute(u"record_confirmed_payment_v1"_s, parameters));
    }

    // The stored text of a valid payment entry of this invoice.
    QString storedPayment(const QString &idempotencyKey = kKey) const {
        // Goes through the real encoder, so the text is what the journal itself would store. Its
        // 2500 and key have to describe the same payment as paymentCommand() without arguments,
        // because tests send that one as the same request.
        const FinancialJournalEntry entry{
            kWorkspace, kInvoice, u"record_confirmed_payment_v1"_s,
            LedgraRpcParameterCodec::confirmedPayment(paymentCommand(2500, idempotencyKey))};
        return encodeFinancialJournalEntry(entry);
    }

    // Drops the boolean of retryPending; tests that need to know whether something was sent call
    // the journal directly.
    Failure retry() { return failureOf(journal.retryPending(WorkspaceId(kWorkspace), InvoiceId(kInvoice))); }
};

// The parameters come in by value, so the valid original stays intact for the next case. The key
// is added when absent and replaced when present.
Json with(Json parameters, const char *key, Json value) {
    parameters[key] = std::move(value);
    return parameters;
}

Json without(Json parameters, const char *key) {
    parameters.erase(key);
    return parameters;
}

} // namespace

// Cases start from a valid call and break one rule. The expected message tells which check refused
// it, so a case cannot pass because some other rule happened to fail.
TEST_F(PendingFinancialJournalTest, RefusesCallsOutsideTheAllowedShapes) {
    const Json payment = LedgraRpcParameterCodec::confirmedPayment(paymentCommand());
    const Json voiding = LedgraRpcParameterCodec::voidInvoice(voidCommand());
    const Json credit = creditCommand().toParameters();
    const Json schedule = LedgraRpcParameterCodec::paymentSchedule(scheduleCommand());
    const Json refund = LedgraRpcParameterCodec::refundPayment(refundCommand());
    Json twoAllocations = payment;
    // The second allocation is a copy of the first and names the right invoice, so only their
    // number can be refused.
    twoAllocations["p_allocations"].push_back(twoAllocations["p_allocations"][0]);
    Json otherInvoice = payment;
    // The call is still filed under kInvoice while its allocation pays another one. Stored like
    // that, the entry would hold the place of an invoice it does not concern.
    otherInvoice["p_allocations"][0]["invoice_id"] = kOtherInvoice.toStdString();
    Json huge = refund;
    for (int i = 0; i < 400; ++i) {
        // Each copy is as valid as the original allocation; 400 more of them leave the total size
        // as the thing to refuse.
        huge["p_allocations"].push_back(huge["p_allocations"][0]);
    }

    // Revision 4.0 is refused although its value is whole: JSON keeps it as a floating-point
    // number, and the journal wants an integer. Revision 0 is an integer but below the accepted
    // range.
    const struct {
        const char *name;
        const char *function;
        Json parameters;
        const char *message;
    } cases[] = {
        {"void with an occurrence time", "void_invoice_v1", with(voiding, "p_occurred_at", "2026-03-01T00:00:00Z"),
         "Journal annulation invalide"},
        {"void without its reason", "void_invoice_v1", without(voiding, "p_reason_code"), "Journal annulation invalide"},
        {"void with a lower-case reason", "void_invoice_v1", with(voiding, "p_reason_code", "ab"),
         "Journal annulation invalide"},
        {"full credit at revision 0", "issue_full_credit_note_v1", creditCommand(0).toParameters(),
         "Journal annulation invalide"},
        {"full credit with a fractional revision", "issue_full_credit_note_v1",
         with(credit, "p_expected_revision", 4.0), "Journal annulation invalide"},
        {"payment with notes", "record_confirmed_payment_v1", with(payment, "p_notes", "x"),
         "Journal contient des données interdites"},
        {"payment with two allocations", "record_confirmed_payment_v1", twoAllocations,
         "Journal contient des données interdites"},
        {"payment of another invoice", "record_confirmed_payment_v1", otherInvoice,
         "Journal contient des données interdites"},
        {"schedule with a locked-total override", "replace_payment_schedule_v1",
         with(schedule, "p_override_locked_total", true), "Journal échéancier invalide"},
        {"schedule with override metadata", "replace_payment_schedule_v1",
         with(schedule, "p_override_metadata_safe", {{"actor", "x"}}), "Journal échéancier invalide"},
        {"unknown function", "delete_invoice_v1", voiding, "Journal financier invalide"},
        {"another workspace", "void_invoice_v1", with(voiding, "p_workspace_id", kOtherWorkspace.toStdString()),
         "Journal financier invalide"},
        {"idempotency key not a text", "refund_payment_v1", with(refund, "p_idempotency_key", 12),
         "Journal financier invalide"},
        {"refund too large to journal", "refund_payment_v1", huge, "Journal trop grand"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(failureOf(execute(QString::fromLatin1(c.function), c.parameters)),
                  format(QString::fromUtf8(c.message)))
            << c.name;
    }
    // An unknown parameter is refused for each function with the general message, unlike p_notes
    // on a payment, which has a message of its own.
    for (const MoneyCall &call : moneyCalls()) {
        EXPECT_EQ(failureOf(execute(QString::fromLatin1(call.function), with(call.parameters, "p_comment", "x"))),
                  format(u"Journal financier invalide"_s))
            << call.function;
    }
    EXPECT_EQ(failureOf(execute(u"void_invoice_v1"_s, voiding, u"not-an-invoice"_s)),
              format(u"UUID invalide pour invoice"_s));
    // Refusal has to come before the write, not just before the send: a stored entry would be
    // picked up by a later retry.
    EXPECT_EQ(storage->writes, 0);
    EXPECT_TRUE(transport->calls().isEmpty());
}

TEST_F(PendingFinancialJournalTest, SendsEveryAllowedCallOnceAndForgetsIt) {
    // The answers differ in shape on purpose: array, null, boolean, object, empty array. The
    // journal takes a call that returns as accepted, whatever its body.
    transport->answer(u"ledgra.record_confirmed_payment_v1"_s, R"([{"payment_id": "x"}])");
    transport->answer(u"ledgra.refund_payment_v1"_s, "null");
    transport->answer(u"ledgra.void_invoice_v1"_s, "true");
    transport->answer(u"ledgra.issue_full_credit_note_v1"_s, R"({"anything": 1})");
    transport->answer(u"ledgra.replace_payment_schedule_v1"_s, "[]");
    // These calls share one invoice and so one storage key. An entry left by one of them would
    // make the next fail as a different request waiting its turn.
    for (const MoneyCall &call : moneyCalls()) {
        EXPECT_EQ(failureOf(execute(QString::fromLatin1(call.function), call.parameters)), failureOf(nullptr))
            << call.function;
        const FakeLedgraTransport::Call &sent = transport->lastCall();
        EXPECT_EQ(sent.target(), u"ledgra."_s + QString::fromLatin1(call.function));
        EXPECT_EQ(sent.parameters, call.parameters);
    }
    EXPECT_EQ(transport->calls().size(), 5);
    // Five writes and no entry left show that each call was stored and then removed, rather than
    // sent without being journalled.
    EXPECT_EQ(storage->writes, 5);
    EXPECT_TRUE(storage->entries.isEmpty());
}

TEST_F(PendingFinancialJournalTest, KeyAndEntryUseLowerCaseIds) {
    // Holding the answer keeps the call in flight, the only time its entry can be looked at before
    // success removes it.
    transport->hold(kPaymentTarget);
    const Json parameters = LedgraRpcParameterCodec::confirmedPayment(paymentCommand());
    // The invoice is in upper case and the workspace also has two leading spaces, while the
    // parameters keep the lower-case ids. The call passes only if ids are normalised before they
    // are compared.
    auto sent = SharedResult<void>::start(execute(u"record_confirmed_payment_v1"_s, parameters, kInvoice.toUpper(),
                                                  u"  "_s + kWorkspace.toUpper()));
    ASSERT_EQ(transport->heldCount(), 1);

    const QString expectedKey = u"ledgra.financial.pending.v1:"_s + kActor + u':' + kWorkspace + u':' + kInvoice;
    // 28 characters of prefix with its colon, three ids of 36 and two colons between them: 28 +
    // 108 + 2 = 138.
    EXPECT_EQ(expectedKey.size(), 138);
    ASSERT_EQ(storage->entries.keys(), QStringList{expectedKey});
    const Json stored = test::parsedJson(storage->entries.first().toUtf8().constData());
    EXPECT_EQ(stored, (Json{{"workspace_id", kWorkspace.toStdString()},
                            {"invoice_id", kInvoice.toStdString()},
                            {"function", "record_confirmed_payment_v1"},
                            {"parameters", parameters}}));
    // The documented member order.
    EXPECT_TRUE(storage->entries.first().startsWith(u"{\"workspace_id\":"_s + u'"' + kWorkspace +
                                                    u"\",\"invoice_id\":"_s));
    EXPECT_TRUE(awaitTask(journal.hasPending(WorkspaceId(kWorkspace.toUpper()), InvoiceId(kInvoice))));

    transport->release(0, "null");
    awaitTask(sent.task());
    EXPECT_FALSE(awaitTask(journal.hasPending(WorkspaceId(kWorkspace), InvoiceId(kInvoice))));
    // The failure comes from the constructor itself, so a journal with a malformed actor cannot
    // exist and build keys from it.
    EXPECT_EQ(failureOfCall([] { PendingFinancialJournal(nullptr, u"someone"_s, nullptr); }),
              format(u"UUID invalide pour actor"_s));
}

TEST_F(PendingFinancialJournalTest, NothingIsSentUnlessTheStoreGivesBackTheEntry) {
    // Reads now give a text other than the one written. The journal cannot tell that the entry is
    // kept, so it must not send: a crash after sending would leave nothing to retry.
    storage->readBack = u"{}"_s;
    EXPECT_EQ(pay(LedgraRpcParameterCodec::confirmedPayment(paymentCommand())),
              (Failure{u"StateException"_s, u"Journal financier non sauvegardé."_s}));
    EXPECT_TRUE(transport->calls().isEmpty());
}

TEST_F(PendingFinancialJournalTest, TheUnavailableStoreSendsNothing) {
    PendingFinancialJournal stubbed(transport, kActor, std::make_shared<FinancialJournalStorageStub>(), clock);
    // The stub reads as having nothing pending, so looking at an invoice or retrying it gives
    // false and does not fail. Only recording a call reports that the store is unavailable.
    EXPECT_FALSE(awaitTask(stubbed.hasPending(WorkspaceId(kWorkspace), InvoiceId(kInvoice))));
    EXPECT_FALSE(awaitTask(stubbed.retryPending(WorkspaceId(kWorkspace), InvoiceId(kInvoice))));
    const Json payment = LedgraRpcParameterCodec::confirmedPayment(paymentCommand());
    EXPECT_EQ(failureOf(stubbed.execute(u"record_confirmed_payment_v1"_s, InvoiceId(kInvoice), payment,
                                        WorkspaceId(kWorkspace))),
              (Failure{u"UnsupportedException"_s, u"Journal financier persistant indisponible"_s}));
    // A broken rule is reported before the store is reached.
    EXPECT_EQ(failureOf(stubbed.execute(u"record_confirmed_payment_v1"_s, InvoiceId(kInvoice),
                                        with(payment, "p_notes", "x"), WorkspaceId(kWorkspace))),
              format(u"Journal contient des données interdites"_s));
    EXPECT_TRUE(transport->calls().isEmpty());
}

// An entry goes away when the backend accepted or refused the call, and stays when the payment may
// have been applied without our knowing. Keeping it costs nothing, since a retry carries the same
// idempotency key; removing it too early would lose track of the payment.
TEST_F(PendingFinancialJournalTest, RemovesTheEntryOnlyOnceTheOutcomeIsKnown) {
    using Outcome = std::function<void()>;
    const auto refusal = [this](const char *code, const char *message, int status) {
        // Runs after refusal() has returned, so the arguments are captured by copy; references to
        // them would dangle.
        return Outcome([=, this] {
            transport->failOnce(kPaymentTarget,
                                FakeLedgraTransport::restError(QString::fromLatin1(code), QString::fromLatin1(message), status));
        });
    };
    // The failure alone does not tell whether the entry stays: the business refusal P0001 and the
    // bare 502 give the same RepositoryUnavailable, yet the first removes it and the second keeps
    // it. What counts is a real database or API code. "Bad Gateway" and "504" are none, and
    // "42501" followed by a line break is not one either, although it begins like one.
    const struct {
        const char *name;
        Outcome script;
        Failure failure;
        bool kept;
    } cases[] = {
        {"accepted", [this] { transport->answerOnce(kPaymentTarget, R"({"unexpected": "body"})"); }, failureOf(nullptr),
         false},
        {"unique violation", refusal("23505", "duplicate key", 409),
         {u"RepositoryWriteConflict"_s, u"Conflit détecté pour opération financière."_s}, false},
        {"permission refused", refusal("42501", "permission denied", 403),
         {u"RepositoryScopeViolation"_s, u"Accès refusé pour opération financière."_s}, false},
        {"business refusal", refusal("P0001", "ledgra_invoice_not_payable", 400),
         {u"RepositoryUnavailable"_s, u"opération financière est temporairement indisponible."_s}, false},
        {"not found", refusal("PGRST116", "no rows", 406),
         {u"RepositoryNotFound"_s, u"Ressource introuvable pour opération financière."_s}, false},
        {"bare 502", refusal("Bad Gateway", "Bad Gateway", 502),
         {u"RepositoryUnavailable"_s, u"opération financière est temporairement indisponible."_s}, true},
        {"bare 504 without a reason", refusal("504", "504", 504),
         {u"RepositoryUnavailable"_s, u"opération financière est temporairement indisponible."_s}, true},
        {"a code that is more than a SQLSTATE", refusal("42501\n", "permission denied", 502),
         {u"RepositoryUnavailable"_s, u"opération financière est temporairement indisponible."_s}, true},
        {"dropped connection",
         [this] {
             // The connection may have dropped after the backend received the request, so the
             // outcome is unknown.
             transport->failOnce(kPaymentTarget, std::make_exception_ptr(BackendNetworkException(
                                                     BackendNetworkException::Reason::unreachable)));
         },
         {u"RepositoryUnavailable"_s, u"opération financière est temporairement indisponible."_s}, true},
        {"unreadable answer",
         [this] {
             // An answer did arrive, but it cannot be read as a success or a refusal. It is
             // reported as a validation failure and the entry still stays.
             transport->failOnce(kPaymentTarget,
                                 std::make_exception_ptr(FormatException(u"Réponse du serveur Ledgra illisible"_s)));
         },
         {u"RepositoryValidationFailure"_s, u"Réponse distante invalide pour opération financière."_s}, true},
    };
    const Json parameters = LedgraRpcParameterCodec::confirmedPayment(paymentCommand());
    for (const auto &c : cases) {
        // Some cases leave their entry behind; clearing it makes the check on the key speak for
        // this case alone.
        storage->entries.clear();
        c.script();
        EXPECT_EQ(pay(parameters), c.failure) << c.name;
        EXPECT_EQ(storage->entries.contains(key()), c.kept) << c.name;
    }
    // One send per case: the journal does not resend by itself after a failure, it leaves that to
    // a retry.
    EXPECT_EQ(transport->callCount(kPaymentTarget), int(std::size(cases)));
}

TEST_F(PendingFinancialJournalTest, ATimedOutCallStaysAndItsLateAnswerIsDropped) {
    transport->hold(kPaymentTarget);
    auto sent = SharedResult<void>::start(
        execute(u"record_confirmed_payment_v1"_s, LedgraRpcParameterCodec::confirmedPayment(paymentCommand())));
    // The limit is 30 seconds: at 29,999 ms the call is still waiting, and one millisecond more
    // ends it.
    clock.advance(std::chrono::milliseconds(29'999));
    test::processEvents();
    EXPECT_FALSE(sent.isDone());
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return sent.isDone(); }));
    EXPECT_EQ(failureOf(sent.task()),
              (Failure{u"RepositoryUnavailable"_s, u"opération financière est temporairement indisponible."_s}));
    // On time, this answer would have meant success and removed the entry. The caller has already
    // been told of a failure, so the entry must remain for the retry that settles it.
    transport->release(0, "null");
    test::processEvents();
    EXPECT_TRUE(storage->entries.contains(key()));
}

TEST_F(PendingFinancialJournalTest, AnAcceptedCallStaysAcceptedWhenItsEntryCannotBeRemoved) {
    // The money has moved by the time removal fails, so reporting an error would invite a second
    // payment. The removal is tried once and its failure is not passed on.
    storage->failRemoval = true;
    transport->answer(kPaymentTarget, "null");
    EXPECT_EQ(pay(LedgraRpcParameterCodec::confirmedPayment(paymentCommand())), failureOf(nullptr));
    EXPECT_EQ(storage->removals, 1);
}

TEST_F(PendingFinancialJournalTest, OnlyTheSameRequestMayTakeTheWaitingPlace) {
    storage->entries.insert(key(), storedPayment());
    transport->answer(kPaymentTarget, "null");
    // Same invoice and same 2500, only the idempotency key differs. That is enough to make it
    // another payment, which the backend would charge separately.
    const Json another =
        LedgraRpcParameterCodec::confirmedPayment(paymentCommand(2500, u"ledgra-ui:ffeeddccbbaa99887766554433221100"_s));
    EXPECT_EQ(pay(another), (Failure{u"StateException"_s, PendingFinancialJournal::pendingMessage()}));
    // The waiting entry has to survive word for word: overwriting it would lose the key of a call
    // whose outcome is still open.
    EXPECT_EQ(storage->entries.value(key()), storedPayment());
    EXPECT_TRUE(transport->calls().isEmpty());

    // The held retry of the same request, with its key, goes through.
    EXPECT_EQ(pay(LedgraRpcParameterCodec::confirmedPayment(paymentCommand())), failureOf(nullptr));
    EXPECT_EQ(transport->callCount(kPaymentTarget), 1);
    EXPECT_TRUE(storage->entries.isEmpty());
}

TEST_F(PendingFinancialJournalTest, RetrySendsTheStoredCallUnchanged) {
    // With nothing stored, a retry gives false and sends nothing, which is not a failure.
    EXPECT_FALSE(awaitTask(journal.retryPending(WorkspaceId(kWorkspace), InvoiceId(kInvoice))));
    EXPECT_TRUE(transport->calls().isEmpty());

    storage->entries.insert(key(), storedPayment());
    // A 502 without a database code leaves the outcome open, so the first retry keeps the entry
    // and the second one can still find it.
    transport->failOnce(kPaymentTarget, FakeLedgraTransport::restError(u"Bad Gateway"_s, u"Bad Gateway"_s, 502));
    EXPECT_EQ(retry().type, u"RepositoryUnavailable"_s);
    EXPECT_TRUE(storage->entries.contains(key()));

    transport->answer(kPaymentTarget, "null");
    EXPECT_TRUE(awaitTask(journal.retryPending(WorkspaceId(kWorkspace), InvoiceId(kInvoice))));
    ASSERT_EQ(transport->callCount(kPaymentTarget), 2);
    // Both sends carry the stored parameters, idempotency key included; a changed key would make
    // the second send a new payment.
    for (const FakeLedgraTransport::Call &call : transport->callsTo(kPaymentTarget)) {
        EXPECT_EQ(call.parameters, LedgraRpcParameterCodec::confirmedPayment(paymentCommand()));
    }
    EXPECT_TRUE(storage->entries.isEmpty());
}

TEST_F(PendingFinancialJournalTest, TamperedEntriesAreRemovedAndNeverSent) {
    // Each variant is derived from an entry that would be accepted, so the one change made to it
    // is what gets refused.
    const Json entry = test::parsedJson(storedPayment().toUtf8().constData());
    const auto text = [](const Json &value) { return QString::fromStdString(value.dump()); };
    Json otherFunction = entry;
    otherFunction["function"] = "delete_invoice_v1";
    Json extraKey = entry;
    extraKey["parameters"]["p_comment"] = "x";
    Json fiveMembers = entry;
    fiveMembers["note"] = "x";
    Json otherInvoice = entry;
    // Only the entry's own invoice_id changes. It stays under the key of kInvoice, so the place
    // and the content disagree.
    otherInvoice["invoice_id"] = kOtherInvoice.toStdString();
    Json notes = entry;
    notes["parameters"]["p_notes"] = "x";

    // The parameter rules answer with the same messages as for a fresh call, so being stored earns
    // an entry no trust. Trailing spaces are legal JSON, which leaves the length as the only
    // reason to refuse the 16,000 added ones; the trailing "x" fails as syntax.
    const struct {
        const char *name;
        QString stored;
        const char *message;
    } cases[] = {
        {"another function", text(otherFunction), "Journal financier invalide"},
        {"an extra parameter", text(extraKey), "Journal financier invalide"},
        {"five members", text(fiveMembers), "Journal hors portée"},
        {"another invoice's entry", text(otherInvoice), "Journal hors portée"},
        {"free text", text(notes), "Journal contient des données interdites"},
        {"not JSON", u"{\"workspace_id\":"_s, "Journal financier invalide"},
        {"trailing text", text(entry) + u" x"_s, "Journal financier invalide"},
        {"deeply nested", QString(20, u'[') + QString(20, u']'), "Journal financier invalide"},
        // Another reader could take the other value: the key given twice is refused.
        {"a key given twice", text(entry).replace(u"\"function\":"_s, u"\"function\":\"delete_invoice_v1\",\"function\":"_s),
         "Journal financier invalide"},
        {"oversized", text(entry) + QString(16'000, u' '), "Journal trop grand"},
    };
    for (const auto &c : cases) {
        storage->entries.insert(key(), c.stored);
        EXPECT_EQ(retry(), format(QString::fromUtf8(c.message))) << c.name;
        // A refused entry is removed as well: left in place it would fail at each retry and keep
        // blocking other calls for this invoice.
        EXPECT_FALSE(storage->entries.contains(key())) << c.name;
    }
    EXPECT_TRUE(transport->calls().isEmpty());
}
