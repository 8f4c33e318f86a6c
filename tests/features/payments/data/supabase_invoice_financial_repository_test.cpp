/*
 * Drives the reading and writing of an invoice's financial data against a scripted transport and
 * an in-memory journal store. Reads are served from JSON tables that a test may alter first, and
 * the checks cover both the state built from the rows and the requests sent. Writes pass from the
 * repository to the journal, which stores an entry, calls the remote function and clears the entry
 * on success. A refund works only after a read through the same repository. Two tests use
 * InvoiceFinancialRows directly for number parsing, paging and scope checks.
 */
#include "features/payments/data/invoice_financial_rows.h"
#include "features/payments/data/supabase_invoice_financial_repository.h"

#include "core/domain/exact_integer.h"

#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "financial_tables.h"
#include "payments_test_support.h"

#include <gtest/gtest.h>

#include <QMap>

#include <algorithm>
#include <functional>

using namespace ledgra;
using namespace ledgra::payments_testing;
using test::awaitTask;
using test::FakeLedgraTransport;

namespace {

// The number ends up in the last twelve digits of the id, and the prefix is its first eight
// characters, the part that describe() prints.
const QString kPay1 = id("a1000000", 1);
const QString kPay2 = id("a1000000", 2);
const QString kAlloc1 = id("b1000000", 1);
const QString kAlloc2 = id("b1000000", 2);
const QString kAlloc3 = id("b1000000", 3);
const QString kSched1 = id("c1000000", 9); // instalment 1, read last
const QString kSched2 = id("c1000000", 1); // instalment 2, read first
const QString kRef1 = id("d1000000", 1);
const QString kRef2 = id("d1000000", 2);
const QString kRef3 = id("d1000000", 3);

// A GNF invoice of 10 000 with two instalments, a payment shared by two
// allocations (one refund confirmed, one pending), and a later reversed payment
// outside the plan.
FinancialTables fixture() {
    // The figures agree with each other: allocations of 1000 + 2000 + 700 give paid_minor 3700,
    // confirmed refunds of 500 + 50 give refunded_minor 550, and instalments of 4000 + 6000 give
    // the total of 10000. The pending refund of 100 is in none of these sums.
    FinancialTables tables;
    const std::string ws = s(kWorkspace);
    // Some amounts are JSON numbers and others strings of digits, such as "550" here and "2000"
    // below, so one read covers both forms that the parser accepts.
    tables.rows[u"invoices"_s] = {{{"id", s(kInvoice)},          {"workspace_id", ws},       {"store_id", s(kStore)},
                                   {"currency_code", "GNF"},     {"total_minor", 10000},     {"paid_minor", 3700},
                                   {"refunded_minor", "550"},    {"credited_minor", 0},      {"document_status", "issued"},
                                   {"document_type", "invoice"}, {"revision", 4}}};
    tables.rows[u"payment_allocations"_s] = {
        {{"id", s(kAlloc1)}, {"workspace_id", ws}, {"payment_id", s(kPay1)}, {"invoice_id", s(kInvoice)},
         {"schedule_id", s(kSched1)}, {"amount_minor", 1000}},
        {{"id", s(kAlloc2)}, {"workspace_id", ws}, {"payment_id", s(kPay1)}, {"invoice_id", s(kInvoice)},
         {"schedule_id", s(kSched2)}, {"amount_minor", "2000"}},
        {{"id", s(kAlloc3)}, {"workspace_id", ws}, {"payment_id", s(kPay2)}, {"invoice_id", s(kInvoice)},
         {"schedule_id", nullptr}, {"amount_minor", 700}},
    };
    tables.rows[u"payments"_s] = {
        {{"id", s(kPay1)}, {"workspace_id", ws}, {"store_id", s(kStore)}, {"currency_code", "GNF"}, {"revision", 2},
         {"status", "confirmed"}, {"method", "mobile_money"}, {"received_at", "2026-03-01T10:00:00+01:00"}},
        {{"id", s(kPay2)}, {"workspace_id", ws}, {"store_id", s(kStore)}, {"currency_code", "GNF"}, {"revision", 1},
         {"status", "reversed"}, {"method", "cash"}, {"received_at", "2026-03-05T08:00:00Z"}},
    };
    tables.rows[u"payment_refund_allocations"_s] = {
        {{"id", s(id("e1000000", 1))}, {"workspace_id", ws}, {"payment_allocation_id", s(kAlloc1)},
         {"refund_id", s(kRef1)}, {"amount_minor", 500}},
        {{"id", s(id("e1000000", 2))}, {"workspace_id", ws}, {"payment_allocation_id", s(kAlloc1)},
         {"refund_id", s(kRef2)}, {"amount_minor", 100}},
        {{"id", s(id("e1000000", 3))}, {"workspace_id", ws}, {"payment_allocation_id", s(kAlloc2)},
         {"refund_id", s(kRef3)}, {"amount_minor", "50"}},
    };
    // The padded reason is expected back trimmed, and the blank one as LEGACY_REFUND. The pending
    // refund is fetched like the others, because its status is known only from this row, and is
    // then left out of the state.
    tables.rows[u"payment_refunds"_s] = {
        {{"id", s(kRef1)}, {"workspace_id", ws}, {"payment_id", s(kPay1)}, {"status", "confirmed"},
         {"refunded_at", "2026-03-02T12:00:00Z"}, {"reason_code", " CUSTOMER_RETURN "}},
        {{"id", s(kRef2)}, {"workspace_id", ws}, {"payment_id", s(kPay1)}, {"status", "pending"},
         {"refunded_at", "2026-03-03T12:00:00Z"}, {"reason_code", "X"}},
        {{"id", s(kRef3)}, {"workspace_id", ws}, {"payment_id", s(kPay1)}, {"status", "confirmed"},
         {"refunded_at", "2026-03-04T12:00:00Z"}, {"reason_code", "   "}},
    };
    tables.rows[u"payment_schedules"_s] = {
        {{"id", s(kSched1)}, {"workspace_id", ws}, {"invoice_id", s(kInvoice)}, {"installment_number", 1},
         {"amount_minor", 4000}, {"currency_code", "GNF"}, {"due_at", "2026-04-01T00:00:00Z"}, {"status", "due"}},
        {{"id", s(kSched2)}, {"workspace_id", ws}, {"invoice_id", s(kInvoice)}, {"installment_number", "2"},
         {"amount_minor", 6000}, {"currency_code", "GNF"}, {"due_at", "2026-05-01T00:00:00Z"}, {"status", "planned"}},
    };
    tables.rows[u"payment_schedule_plans"_s] = {
        {{"id", s(id("f1000000", 1))}, {"workspace_id", ws}, {"invoice_id", s(kInvoice)}, {"revision", 3}}};
    return tables;
}

// "table filter=op.value&…" for each call, "rpc name permission" for the rights.
QStringList describe(const QList<FakeLedgraTransport::Call> &calls) {
    QStringList lines;
    for (const FakeLedgraTransport::Call &call : calls) {
        // A remote function call carries parameters and no select request, so it has to be handled
        // before call.request is dereferenced below.
        if (call.kind == FakeLedgraTransport::CallKind::rpc) {
            lines << call.name + u' ' + jsonToQString(call.parameters.at("p_permission"));
            continue;
        }
        QStringList filters;
        for (const RemoteFilter &filter : call.request->filters) {
            filters << filter.column + (filter.op == RemoteFilterOperator::equal ? u"=eq."_s : u"=gt."_s) +
                           filter.value.left(8);
        }
        lines << call.name + u' ' + filters.join(u'&');
    }
    return lines;
}

// Declaration order matters: members are built from top to bottom, the journal takes the transport
// and the storage, and the repository takes the transport and the journal. Moving one above what
// it uses would read a pointer that is not yet constructed. GoogleTest builds a new object for
// each TEST_F, so calls, entries and table edits do not carry over.
class SupabaseInvoiceFinancialRepositoryTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    std::shared_ptr<MemoryJournalStorage> storage = std::make_shared<MemoryJournalStorage>();
    std::shared_ptr<PendingFinancialJournal> journal =
        std::make_shared<PendingFinancialJournal>(transport, kActor, storage);
    SupabaseInvoiceFinancialRepository repository{transport, journal};
    FinancialTables tables = fixture();

    // The tables are served once and looked up when a call arrives, which is why a test can edit
    // or reassign them afterwards without serving them again.
    void SetUp() override { tables.serve(*transport); }

    QCoro::Task<InvoiceFinancialState> read(const QString &workspace = kWorkspace, const QString &invoice = kInvoice) {
        return repository.read(WorkspaceId(workspace), InvoiceId(invoice));
    }
};

// Row errors of different kinds reach the caller as this one failure, without the offending table,
// field or value.
const Failure kInvalidReply{u"RepositoryValidationFailure"_s, u"Réponse distante invalide pour lecture financière."_s};

} // namespace

TEST_F(SupabaseInvoiceFinancialRepositoryTest, ReadsOneConsistentSnapshot) {
    // The ids are given in upper case, yet the requests checked below carry the lower-case
    // constants: the case is normalised before anything is sent.
    const InvoiceFinancialState state = awaitTask(read(kWorkspace.toUpper(), kInvoice.toUpper()));

    // The row says 10:00 at +01:00, which is 09:00 UTC.
    const Instant march1 = instantAt("2026-03-01T09:00:00Z");
    // Newest payment first: kAlloc3 was received on 5 March and precedes the two of 1 March,
    // although its id comes last. The reversed payment stays in the list with its status, and each
    // allocation carries the revision of its payment (1 or 2), not that of the invoice.
    const QList<InvoicePaymentAllocationState> allocations{
        {kAlloc3, PaymentId(kPay2), std::nullopt, 700, 1, u"reversed"_s, u"cash"_s, instantAt("2026-03-05T08:00:00Z"), {}},
        {kAlloc1, PaymentId(kPay1), PaymentScheduleId(kSched1), 1000, 2, u"confirmed"_s, u"mobile_money"_s, march1,
         {InvoiceRefundState(kRef1, 500, instantAt("2026-03-02T12:00:00Z"), u"CUSTOMER_RETURN"_s)}},
        {kAlloc2, PaymentId(kPay1), PaymentScheduleId(kSched2), 2000, 2, u"confirmed"_s, u"mobile_money"_s, march1,
         {InvoiceRefundState(kRef3, 50, instantAt("2026-03-04T12:00:00Z"), u"LEGACY_REFUND"_s)}},
    };
    // Sorted by instalment number, not by the id order in which the rows are read. The fourth
    // value is what was paid net of confirmed refunds: 1000 - 500 = 500 for the first, where the
    // pending 100 is not deducted, and 2000 - 50 = 1950 for the second. The 700 without a schedule
    // goes to neither.
    const QList<InvoiceInstallmentState> installments{
        {PaymentScheduleId(kSched1), 1, 4000, 500, instantAt("2026-04-01T00:00:00Z"), u"due"_s},
        {PaymentScheduleId(kSched2), 2, 6000, 1950, instantAt("2026-05-01T00:00:00Z"), u"planned"_s},
    };
    // Two revisions stand side by side here: 4 belongs to the invoice and 3 to the schedule plan.
    EXPECT_EQ(state, InvoiceFinancialState(WorkspaceId(kWorkspace), InvoiceId(kInvoice), StoreId(kStore),
                                           Currency(u"GNF"_s, 0), 10000, 3700, 550, 0, u"issued"_s, 4, 3, true, true,
                                           false, true, u"invoice"_s, installments, allocations));

    const QString ws = u"workspace_id=eq.1111aaaa&"_s;
    // The order is part of the check. Allocations are worked through by id, each with its payment,
    // its refund allocations and then their refunds; kAlloc2 shows no payment line because kPay1
    // is already known. The invoice is read again at the very end, after the permissions, so that
    // a change made during the read can be noticed.
    EXPECT_EQ(describe(transport->calls()), (QStringList{
                                                u"invoices "_s + ws + u"id=eq.3333cccc"_s,
                                                u"payment_allocations "_s + ws + u"invoice_id=eq.3333cccc"_s,
                                                u"payments "_s + ws + u"id=eq.a1000000"_s,
                                                u"payment_refund_allocations "_s + ws + u"payment_allocation_id=eq.b1000000"_s,
                                                u"payment_refunds "_s + ws + u"id=eq.d1000000"_s,
                                                u"payment_refunds "_s + ws + u"id=eq.d1000000"_s,
                                                u"payment_refund_allocations "_s + ws + u"payment_allocation_id=eq.b1000000"_s,
                                                u"payment_refunds "_s + ws + u"id=eq.d1000000"_s,
                                                u"payments "_s + ws + u"id=eq.a1000000"_s,
                                                u"payment_refund_allocations "_s + ws + u"payment_allocation_id=eq.b1000000"_s,
                                                u"payment_schedules "_s + ws + u"invoice_id=eq.3333cccc"_s,
                                                u"payment_schedule_plans "_s + ws + u"invoice_id=eq.3333cccc"_s,
                                                u"has_permission_v1 record_payment"_s,
                                                u"has_permission_v1 refund_payment"_s,
                                                u"has_permission_v1 void_invoice"_s,
                                                u"has_permission_v1 issue_invoice"_s,
                                                u"invoices "_s + ws + u"id=eq.3333cccc"_s,
                                            }));
    // The payment shared by two allocations is read once.
    EXPECT_EQ(transport->callCount(u"ledgra.payments"_s), 2);

    // Compared as a whole, because its parts depend on each other: the cursor used for later pages
    // relies on rows sorted by id and on the page size of 100.
    const RemoteSelectRequest first = *transport->calls().first().request;
    EXPECT_EQ(first, (RemoteSelectRequest{u"ledgra"_s,
                                          u"invoices"_s,
                                          u"id,workspace_id,store_id,currency_code,total_minor,paid_minor,"
                                          u"refunded_minor,credited_minor,document_status,document_type,revision"_s,
                                          u"id"_s,
                                          100,
                                          {{u"workspace_id"_s, kWorkspace}, {u"id"_s, kInvoice}}}));
    const QMap<QString, QString> columns{
        {u"payment_allocations"_s, u"id,workspace_id,payment_id,invoice_id,schedule_id,amount_minor"_s},
        {u"payments"_s, u"id,workspace_id,store_id,currency_code,revision,status,method,received_at"_s},
        {u"payment_refund_allocations"_s, u"id,workspace_id,payment_allocation_id,refund_id,amount_minor"_s},
        {u"payment_refunds"_s, u"id,workspace_id,payment_id,status,refunded_at,reason_code"_s},
        {u"payment_schedules"_s,
         u"id,workspace_id,invoice_id,installment_number,amount_minor,currency_code,due_at,status"_s},
        {u"payment_schedule_plans"_s, u"id,workspace_id,invoice_id,revision"_s},
    };
    // Remote functions have no request, and the invoice request was compared above. A table that
    // is absent from the map yields an empty column list, so a read added without its columns here
    // makes the test fail.
    for (const FakeLedgraTransport::Call &call : transport->calls()) {
        if (call.request && call.name != u"invoices") {
            EXPECT_EQ(call.request->columns, columns.value(call.name)) << call.name.toStdString();
        }
    }
    const FakeLedgraTransport::Call permission = transport->callsTo(u"ledgra.has_permission_v1"_s).first();
    EXPECT_EQ(permission.parameters, (Json{{"p_workspace_id", s(kWorkspace)},
                                           {"p_store_id", s(kStore)},
                                           {"p_permission", "record_payment"}}));
    // The permission function is not a read for the transport: four writes.
    EXPECT_EQ(transport->generationChanges(), 8);
}

TEST_F(SupabaseInvoiceFinancialRepositoryTest, AnInvoiceWithoutMoneyReadsEmpty) {
    // Payments and refunds may stay in the tables, as they are reached only through allocations.
    // The invoice still says 3700 paid, and the read accepts it: invoice totals are not compared
    // with the sum of the allocations.
    for (const char *table : {"payment_allocations", "payment_schedules", "payment_schedule_plans"}) {
        tables.rows.remove(QString::fromLatin1(table));
    }
    const InvoiceFinancialState state = awaitTask(read());
    EXPECT_TRUE(state.allocations().isEmpty());
    EXPECT_TRUE(state.installments().isEmpty());
    // An invoice without a plan reads as revision 0, the same number that the schedule command
    // further down sends as p_expected_revision.
    EXPECT_EQ(state.schedulePlanRevision(), 0);
}

TEST_F(SupabaseInvoiceFinancialRepositoryTest, ReadsPageByPageUpToItsBound) {
    // Exactly 100 allocations: a second page after the last id, which is empty.
    std::vector<Json> allocations;
    // One hundred rows fill a page exactly, and a full page cannot tell whether more follow, so
    // the reader has to ask once more. A shorter page ends the read at once.
    for (int n = 1; n <= 100; ++n) {
        allocations.push_back({{"id", s(id("b2000000", n))}, {"workspace_id", s(kWorkspace)}, {"payment_id", s(kPay1)},
                               {"invoice_id", s(kInvoice)}, {"schedule_id", s(kSched1)}, {"amount_minor", 10}});
    }
    tables.rows[u"payment_allocations"_s] = allocations;
    const InvoiceFinancialState state = awaitTask(read());
    EXPECT_EQ(state.allocations().size(), 100);
    const QList<FakeLedgraTransport::Call> pages = transport->callsTo(u"ledgra.payment_allocations"_s);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].request->filters.size(), 2);
    // The next page keeps the scope filters and adds the last id seen as an exclusive lower bound.
    // With no offset involved, rows inserted before the cursor cannot shift the page.
    EXPECT_EQ(pages[1].request->filters.last(),
              (RemoteFilter{u"id"_s, id("b2000000", 100), RemoteFilterOperator::greaterThan}));
    // All hundred allocations name kPay1, which is fetched once and reused.
    EXPECT_EQ(transport->callCount(u"ledgra.payments"_s), 1);

}

TEST_F(SupabaseInvoiceFinancialRepositoryTest, ARevisionChangeDuringTheReadIsAConflict) {
    // The first read of the invoice gives revision 4 and the closing one gives 5, as if somebody
    // had written in between. What was collected may then mix two states, so the whole read is
    // dropped instead of returned.
    tables.onRead = [](const QString &table, int read, Json &row) {
        if (table == u"invoices" && read == 2) {
            row["revision"] = 5;
        }
    };
    EXPECT_EQ(failureOf(read()), (Failure{u"RepositoryWriteConflict"_s, u"La facture a changé. Actualisez."_s}));
}

TEST_F(SupabaseInvoiceFinancialRepositoryTest, RefusesInconsistentRows) {
    using Change = std::function<void(FinancialTables &)>;
    // Builds an edit of one field. The closure copies its arguments because it runs in the loop
    // below, long after set has returned.
    const auto set = [](const char *table, std::size_t index, const char *key, Json value) {
        return Change([=](FinancialTables &t) { t.rows[QString::fromLatin1(table)][index][key] = value; });
    };
    // Each case but the last spoils one thing in a valid fixture. The value 15.0 is refused
    // although it is whole, because JSON holds it as a floating-point number. Dropping the last
    // payment removes kPay2, which kAlloc3 still names, and the refund moved to kPay2 no longer
    // matches the payment of its allocation.
    const struct {
        const char *name;
        Change change;
    } cases[] = {
        {"invoice of another workspace", set("invoices", 0, "workspace_id", s(kOtherWorkspace))},
        {"no invoice", [](FinancialTables &t) { t.rows.remove(u"invoices"_s); }},
        {"shop id not a UUID", set("invoices", 0, "store_id", "shop-1")},
        {"negative total", set("invoices", 0, "total_minor", -1)},
        {"fractional total", set("invoices", 0, "total_minor", 15.0)},
        {"total in exponent form", set("invoices", 0, "total_minor", "1e3")},
        {"blank status", set("invoices", 0, "document_status", " ")},
        {"payment of another shop", set("payments", 0, "store_id", s(kOtherWorkspace))},
        {"payment in another currency", set("payments", 1, "currency_code", "XAF")},
        {"missing payment", [](FinancialTables &t) { t.rows[u"payments"_s].pop_back(); }},
        {"schedule id not a UUID", set("payment_allocations", 0, "schedule_id", "1")},
        {"refund of another payment", set("payment_refunds", 0, "payment_id", s(kPay2))},
        {"reason not a text", set("payment_refunds", 0, "reason_code", 12)},
        {"blank payment method", set("payments", 0, "method", "")},
        {"instalment in another currency", set("payment_schedules", 1, "currency_code", "XAF")},
        {"signed instalment number", set("payment_schedules", 0, "installment_number", "+1")},
        {"two plans",
         [](FinancialTables &t) {
             // The second plan gets its own id, so it is a distinct and well-formed row: it is
             // refused only because an invoice may have at most one plan.
             Json plan = t.rows[u"payment_schedule_plans"_s][0];
             plan["id"] = s(id("f1000000", 2));
             t.rows[u"payment_schedule_plans"_s].push_back(plan);
         }},
        {"permission not a boolean",
         [](FinancialTables &) {}},
    };
    for (const auto &c : cases) {
        // The edits are made on the shared tables, so they start afresh for each case; otherwise
        // an earlier fault would hide the one under test.
        tables = fixture();
        c.change(tables);
        // This fault lies in a reply and not in a row, so its change does nothing and the answer
        // is scripted here. The reply is valid JSON, but a string where true or false is required.
        if (std::string_view(c.name) == "permission not a boolean") {
            transport->answerOnce(u"ledgra.has_permission_v1"_s, "\"yes\"");
        }
        EXPECT_EQ(failureOf(read()), kInvalidReply) << c.name;
    }

    tables = fixture();
    // The code is changed in all three tables at once, so the currencies still agree and the
    // comparison between rows passes. What fails is the code itself, with two letters, and it is
    // reported as an invalid parameter instead of an invalid reply.
    for (const char *table : {"invoices", "payments", "payment_schedules"}) {
        for (Json &row : tables.rows[QString::fromLatin1(table)]) {
            row["currency_code"] = "XA";
        }
    }
    EXPECT_EQ(failureOf(read()),
              (Failure{u"RepositoryValidationFailure"_s, u"Paramètres invalides pour lecture financière."_s}));
    // The tables still hold XA, so getting the other failure here shows that the workspace id is
    // refused before the currency code is judged.
    EXPECT_EQ(failureOf(read(u"workspace"_s)), kInvalidReply);
    transport->failOnce(u"ledgra.invoices"_s, FakeLedgraTransport::restError(u"42501"_s, u"denied"_s, 403));
    EXPECT_EQ(failureOf(read()), (Failure{u"RepositoryScopeViolation"_s, u"Accès refusé pour lecture financière."_s}));
    // A timeout while reading a payment fails the whole read as temporarily unavailable; no
    // partial state is returned. It also comes ahead of the XA code still in the tables, which is
    // judged only later.
    transport->failOnce(u"ledgra.payments"_s, std::make_exception_ptr(TimeoutException(u"lent"_s)));
    EXPECT_EQ(failureOf(read()),
              (Failure{u"RepositoryUnavailable"_s, u"lecture financière est temporairement indisponible."_s}));
}

TEST(InvoiceFinancialRows, WholeNumbersOnly) {
    const auto integer = [](Json value) {
        return InvoiceFinancialRows::integer(Json{{"amount_minor", value}}, "amount_minor");
    };
    EXPECT_EQ(integer(1500), 1500);
    EXPECT_EQ(integer("1500"), 1500);
    EXPECT_EQ(integer("0"), 0);
    // This bound is 2^53 - 1 = 9007199254740991, up to which a double represents each integer
    // exactly. It is itself accepted, as a number and as text, and one more is refused in both
    // forms below.
    EXPECT_EQ(integer(kMaxExactInteger), kMaxExactInteger);
    EXPECT_EQ(integer("9007199254740991"), kMaxExactInteger);
    // Text must consist of digits alone: a sign, a space, a decimal point, an exponent or an empty
    // string is refused, not skipped over. The 23-digit text does not fit in 64 bits and must fail
    // instead of wrapping round, and true is not taken for 1.
    for (const Json &bad : {Json(-1), Json("-1"), Json("15.5"), Json("1e3"), Json(15.0), Json(kMaxExactInteger + 1),
                            Json("9007199254740992"), Json("99999999999999999999999"), Json(""), Json("+1"),
                            Json(" 1"), Json(nullptr), Json(true), Json::array()}) {
        EXPECT_EQ(failureOfCall([&] { integer(bad); }), format(u"Montant financier invalide"_s)) << bad.dump();
    }
    // An absent field fails like a bad value and is not read as 0. The message speaks of an amount
    // even when the field is a revision.
    EXPECT_EQ(failureOfCall([] { InvoiceFinancialRows::integer(Json::object(), "revision"); }),
              format(u"Montant financier invalide"_s));
    // The second value is the number of decimals, which gives minor units their meaning: 1500 is
    // 1500 GNF, 1.500 KWD or 15.00 USD.
    EXPECT_EQ(InvoiceFinancialRows::currency(u"GNF"_s), Currency(u"GNF"_s, 0));
    EXPECT_EQ(InvoiceFinancialRows::currency(u"KWD"_s), Currency(u"KWD"_s, 3));
    EXPECT_EQ(InvoiceFinancialRows::currency(u"USD"_s), Currency(u"USD"_s, 2));
}

TEST(InvoiceFinancialRows, PagesStayInScopeAndAdvance) {
    const auto transport = std::make_shared<FakeLedgraTransport>();
    const InvoiceFinancialRows rows(transport, kWorkspace);
    const auto all = [&] {
        return failureOf(rows.all(u"payment_allocations"_s, u"id,workspace_id,invoice_id"_s, u"invoice_id"_s, kInvoice));
    };
    Json page = Json::array();
    for (int n = 1; n <= 100; ++n) {
        page.push_back({{"id", s(id("b4000000", n))}, {"workspace_id", s(kWorkspace)}, {"invoice_id", s(kInvoice)}});
    }
    // Pages made from the cursor: `fullPages` pages of 100 rows, then none.
    int fullPages = 0;
    // fullPages is captured by reference, so assigning it later changes what this handler serves.
    // The handler ignores the requested columns, which is why asking for the id alone still yields
    // rows with their scope fields.
    transport->answerWith(u"ledgra.payment_allocations"_s, [&](const FakeLedgraTransport::Call &call) {
        const QList<RemoteFilter> &filters = call.request->filters;
        // The first request has two filters and no cursor, so it starts at 0. Later ones add the
        // cursor as a third: an id ending in 100 gives rows 101 to 200.
        const int after = filters.size() == 3 ? filters[2].value.right(12).toInt() : 0;
        Json rows = Json::array();
        for (int n = after + 1; n <= after + 100 && n <= fullPages * 100; ++n) {
            rows.push_back({{"id", s(id("b4000000", n))}, {"workspace_id", s(kWorkspace)}, {"invoice_id", s(kInvoice)}});
        }
        return FakeLedgraTransport::Reply::text(QByteArray::fromStdString(rows.dump()));
    });
    fullPages = 99;
    // With 99 full pages the hundredth request comes back empty and ends the read, so 9900 rows
    // are returned.
    EXPECT_EQ(awaitTask(rows.all(u"payment_allocations"_s, u"id"_s, u"invoice_id"_s, kInvoice)).size(), 9900u);
    fullPages = 100;
    // Clears the requests of the previous run, so that the count below covers this one alone.
    transport->clearCalls();
    EXPECT_EQ(all(), format(u"Historique financier trop volumineux"_s));
    // The hundredth page is still full, so the read is refused without a request for a 101st.
    // Failing is deliberate: a history cut at 10 000 rows would look complete to the caller.
    EXPECT_EQ(transport->calls().size(), 100);

    // The same full page twice: the cursor would not move.
    transport->answer(u"ledgra.payment_allocations"_s, QByteArray::fromStdString(page.dump()));
    // The first page is full and ends at id 100, so a second is requested, and it ends at 100
    // again. Without this refusal the loop would fetch the same rows until it reached its bound.
    EXPECT_EQ(all(), format(u"Pagination bloquée"_s));

    // The request already filters on the invoice, but the rows are checked again on arrival, so a
    // reply with a row of another invoice is refused as a whole.
    Json foreign = Json::array({page[0]});
    foreign[0]["invoice_id"] = s(kOtherInvoice);
    transport->answer(u"ledgra.payment_allocations"_s, QByteArray::fromStdString(foreign.dump()));
    EXPECT_EQ(all(), format(u"Portée financière incohérente"_s));

    // The invoice matches here and workspace_id is absent: a missing scope field counts as a
    // mismatch, not as a pass.
    transport->answer(u"ledgra.payment_allocations"_s, R"([{"id": "x", "invoice_id": "3333cccc-3333-4333-8333-333333333333"}])");
    EXPECT_EQ(all(), format(u"Portée financière incohérente"_s));

    // A null answer is neither yes nor no, so it raises an error instead of being read as a
    // refusal of the right.
    transport->answer(u"ledgra.has_permission_v1"_s, "null");
    EXPECT_EQ(failureOf(rows.allowed(StoreId(kStore), u"record_payment"_s)), format(u"Permission invalide"_s));
    // When a row is looked up by its id, an empty reply is an error, whereas all() accepts an
    // empty list.
    transport->answer(u"ledgra.payments"_s, "[]");
    EXPECT_EQ(failureOf(rows.one(u"payments"_s, u"id,workspace_id"_s, kPay1)), format(u"État financier absent"_s));
}

TEST_F(SupabaseInvoiceFinancialRepositoryTest, WritesGoThroughTheJournalWithTheirExactMaps) {
    // The value that failureOf gives when there is no exception, used below for the calls that
    // must succeed.
    const Failure none = failureOf(nullptr);
    // A refund needs its invoice read first by this repository; nothing is stored before.
    EXPECT_EQ(failureOf(repository.refundPayment(refundCommand())), format(u"Facture non chargée"_s));
    EXPECT_EQ(storage->writes, 0);
    EXPECT_TRUE(transport->calls().isEmpty());

    // The payment id sent by the refund (44444444…) is not in the fixture, so this allocation id
    // is what ties the refund to the invoice being read. It has to be set before the read, from
    // which the repository learns it.
    tables.rows[u"payment_allocations"_s][0]["id"] = s(kAllocation);
    awaitTask(read());
    // Drops the calls made by the read, so that the five writes can be counted and indexed from 0.
    transport->clearCalls();
    // These functions count as successful with a null reply, unlike the permission function, which
    // must return a boolean.
    for (const char *function : {"record_confirmed_payment_v1", "refund_payment_v1", "void_invoice_v1",
                                 "issue_full_credit_note_v1", "replace_payment_schedule_v1"}) {
        transport->answer(u"ledgra."_s + QString::fromLatin1(function), "null");
    }
    EXPECT_EQ(failureOf(repository.recordPayment(paymentCommand())), none);
    EXPECT_EQ(failureOf(repository.refundPayment(refundCommand())), none);
    EXPECT_EQ(failureOf(repository.voidInvoice(voidCommand())), none);
    EXPECT_EQ(failureOf(repository.issueFullCredit(creditCommand())), none);
    EXPECT_EQ(failureOf(repository.replaceSchedule(scheduleCommand())), none);

    const QList<FakeLedgraTransport::Call> &calls = transport->calls();
    ASSERT_EQ(calls.size(), 5);
    // The maps differ in ways that are easy to level out by mistake. A payment sends its amounts
    // as numbers, while refunds and schedules send them as strings. Voiding sends p_occurred_at as
    // null, and the credit note leaves it out. Unset options are explicit nulls, and times are in
    // UTC with milliseconds.
    const char *const expected[] = {
        R"({"p_workspace_id": "1111aaaa-1111-4111-8111-111111111111", "p_store_id": "2222bbbb-2222-4222-8222-222222222222",
            "p_amount_minor": 2500, "p_currency_code": "XAF", "p_method": "cash",
            "p_received_at": "2026-03-01T09:30:00.000Z", "p_idempotency_key": "ledgra-ui:00112233445566778899aabbccddeeff",
            "p_allocations": [{"invoice_id": "3333cccc-3333-4333-8333-333333333333", "schedule_id": null, "amount_minor": 2500}],
            "p_provider": null, "p_external_reference": null, "p_notes": null})",
        R"({"p_workspace_id": "1111aaaa-1111-4111-8111-111111111111", "p_payment_id": "44444444-4444-4444-8444-444444444444",
            "p_amount": "1500", "p_currency_code": "GNF",
            "p_allocations": [{"payment_allocation_id": "55555555-5555-4555-8555-555555555555", "amount": "1500"}],
            "p_expected_payment_revision": 2, "p_reason_code": "CUSTOMER_RETURN",
            "p_idempotency_key": "ledgra-ui:00112233445566778899aabbccddeeff", "p_occurred_at": "2026-03-02T10:00:00.000Z"})",
        R"({"p_workspace_id": "1111aaaa-1111-4111-8111-111111111111", "p_invoice_id": "3333cccc-3333-4333-8333-333333333333",
            "p_expected_revision": 4, "p_reason_code": "DUPLICATE",
            "p_idempotency_key": "ledgra-ui:00112233445566778899aabbccddeeff", "p_occurred_at": null})",
        R"({"p_workspace_id": "1111aaaa-1111-4111-8111-111111111111", "p_invoice_id": "3333cccc-3333-4333-8333-333333333333",
            "p_expected_revision": 4, "p_reason_code": "ORDER_CANCELLED",
            "p_idempotency_key": "ledgra-ui:00112233445566778899aabbccddeeff"})",
        R"({"p_workspace_id": "1111aaaa-1111-4111-8111-111111111111", "p_invoice_id": "3333cccc-3333-4333-8333-333333333333",
            "p_currency_code": "XAF",
            "p_installments": [{"amount": "6000", "due_at": "2026-04-01T00:00:00.000Z"},
                               {"amount": "4000", "due_at": "2026-05-01T00:00:00.000Z"}],
            "p_expected_revision": 0, "p_idempotency_key": "ledgra-ui:00112233445566778899aabbccddeeff",
            "p_override_locked_total": false, "p_override_reason_code": null, "p_override_metadata_safe": {}})",
    };
    // Same order as the maps above and the calls before them, since the loop pairs all three by
    // index.
    const char *const functions[] = {"record_confirmed_payment_v1", "refund_payment_v1", "void_invoice_v1",
                                     "issue_full_credit_note_v1", "replace_payment_schedule_v1"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(calls[i].target(), u"ledgra."_s + QString::fromLatin1(functions[i]));
        // Compared as parsed JSON, so spacing and key order do not matter, but a number in place
        // of a string, or a missing null, makes it fail.
        EXPECT_EQ(calls[i].parameters, test::parsedJson(expected[i])) << functions[i];
    }
    // Each went through the journal of its invoice and left nothing behind.
    EXPECT_EQ(storage->writes, 5);
    EXPECT_TRUE(storage->entries.isEmpty());

    // Codec refusals reach the caller unchanged, before anything is stored.
    EXPECT_EQ(failureOf(repository.recordPayment(paymentCommand(0))), format(u"Montant entier invalide"_s));
    EXPECT_EQ(storage->writes, 5);

    // Recovery hands over to the journal.
    transport->failOnce(u"ledgra.void_invoice_v1"_s, FakeLedgraTransport::restError(u"Bad Gateway"_s, u"Bad Gateway"_s, 502));
    // After a 502 nobody knows whether the function ran. The entry therefore stays in the journal,
    // and hasPending reports it.
    EXPECT_EQ(failureOf(repository.voidInvoice(voidCommand())).type, u"RepositoryUnavailable"_s);
    EXPECT_TRUE(awaitTask(repository.hasPending(WorkspaceId(kWorkspace), InvoiceId(kInvoice))));
    // The failure was scripted for one call only, so the retry meets the earlier null reply and
    // succeeds, which clears the entry. The second retry returns false because nothing is left to
    // send, and that is not an error.
    EXPECT_TRUE(awaitTask(repository.retryPending(WorkspaceId(kWorkspace), InvoiceId(kInvoice))));
    EXPECT_FALSE(awaitTask(repository.hasPending(WorkspaceId(kWorkspace), InvoiceId(kInvoice))));
    EXPECT_FALSE(awaitTask(repository.retryPending(WorkspaceId(kWorkspace), InvoiceId(kInvoice))));
}
