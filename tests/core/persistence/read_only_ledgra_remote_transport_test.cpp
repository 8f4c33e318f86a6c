/*
 * Exercises a transport that lets through only listed relations and functions, and only while the
 * session is valid. The fixture puts ReadOnlyLedgraRemoteTransport in front of a fake transport,
 * which records what reaches it, and a fake probe, which supplies the session snapshot. Calls go
 * through refusalOf, which turns the outcome into a string, so allowed and refused cases can share
 * one table. The last test fixes the order of the checks: the list first, then the session, then
 * the forwarding.
 */
#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"

#include <gtest/gtest.h>

using namespace ledgra;
using test::FakeLedgraTransport;
using test::FakeSessionProbe;

namespace {

const RemoteFunction kListWorkspaces{QStringLiteral("ledgra"), QStringLiteral("list_accessible_workspaces_v1")};
const RemoteFunction kIssueInvoice{QStringLiteral("ledgra"), QStringLiteral("issue_invoice_v1")};

// Gives every key a null value, because these cases are decided by the key names alone.
Json parameters(std::initializer_list<const char *> keys) {
    Json map = Json::object();
    for (const char *key : keys) {
        map[key] = nullptr;
    }
    return map;
}

// Only schema and table vary between cases; the other fields are fixed and there are no filters.
RemoteSelectRequest selectOf(const char *schema, const char *table) {
    return RemoteSelectRequest{QString::fromLatin1(schema), QString::fromLatin1(table), QStringLiteral("id"),
                               QStringLiteral("id"), 10, {}};
}

// Returns "allowed" when the call completes, otherwise the refusal's message. The "state: " prefix
// tells a missing session from a forbidden name. An exception of another type is not caught here
// and fails the test instead of passing for a refusal.
QString refusalOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const UnsupportedException &e) {
        return e.message();
    } catch (const StateException &e) {
        return QStringLiteral("state: ") + e.message();
    }
    return QStringLiteral("allowed");
}

// The transport is built from inner and probe, so they must be declared before it: members are
// constructed in declaration order and destroyed in reverse. Tests that expect a call to pass
// without setting a snapshot rely on the probe starting with a valid one.
struct ReadOnlyTest : ::testing::Test {
    FakeLedgraTransport inner;
    FakeSessionProbe probe;
    ReadOnlyLedgraRemoteTransport transport{inner, probe};
};

} // namespace

TEST_F(ReadOnlyTest, RelationsOfTheAllowListOnly) {
    struct Case {
        const char *schema;
        const char *table;
        bool allowed;
    };
    // Schema and table are matched as a pair and exactly: stores is admitted under ledgra but not
    // under kelvro, and neither a capital letter nor a trailing space is forgiven.
    for (const Case &c : std::vector<Case>{
             {"ledgra", "business_profiles", true}, {"ledgra", "stores", true},
             {"ledgra", "catalog_items", true},     {"kelvro", "locations", true},
             {"kelvro", "stock_balances", true},    {"kelvro", "stock_reservations", true},
             {"kelvro", "stock_movements", true},   {"kelvro", "inventory_counts", true},
             {"kelvro", "reorder_alerts_v1", true}, {"kelvro", "stores", false},
             {"public", "business_profiles", false}, {"ledgra", "invoices", false},
             {"ledgra", "Stores", false},           {"ledgra", "stores ", false},
         }) {
        // An answer is prepared even for forbidden relations, so a refusal can only come from the
        // list and not from a fake with nothing to return.
        inner.answer(QString::fromLatin1(c.schema) + QLatin1Char('.') + QString::fromLatin1(c.table),
                     R"([{"id":"x"}])");
        const QString outcome = refusalOf([&] { test::awaitTask(transport.select(selectOf(c.schema, c.table))); });
        EXPECT_EQ(outcome, c.allowed ? QStringLiteral("allowed") : QStringLiteral("Relation interdite en consultation DB02."))
            << c.schema << "." << c.table;
    }
}

TEST_F(ReadOnlyTest, FunctionsWithExactlyTheirParameterKeys) {
    struct Case {
        const char *schema;
        const char *name;
        Json parameters;
        bool allowed;
    };
    // The key set must be equal to the expected one, not merely contain it: p_limit alone is
    // refused, and so are p_after and p_limit with one more key. A function without parameters
    // needs an empty object; a null Json is refused.
    const std::vector<Case> cases{
        {"kelvro", "read_stock_capabilities_v1", parameters({"p_workspace_id", "p_store_id"}), true},
        {"public", "quorel_owner_list_submissions", Json::object(), true},
        {"ledgra", "search_shop_invoice_sources_v1",
         parameters({"p_workspace_id", "p_business_profile_id", "p_store_id", "p_identifier"}), true},
        {"ledgra", "shop_invoice_preview_v1",
         parameters({"p_workspace_id", "p_business_profile_id", "p_store_id", "p_source_reference"}), true},
        {"ledgra", "shop_invoice_customer_preview_v1",
         parameters({"p_workspace_id", "p_business_profile_id", "p_store_id", "p_source_reference"}), true},
        {"ledgra", "search_invoice_sources_v1",
         parameters({"p_workspace_id", "p_business_profile_id", "p_store_id", "p_identifier", "p_form_id", "p_offset",
                     "p_limit"}),
         true},
        {"ledgra", "list_accessible_workspaces_v1", parameters({"p_after", "p_limit"}), true},
        {"ledgra", "list_invoice_catalog_v1",
         parameters({"p_workspace_id", "p_business_profile_id", "p_after_id", "p_limit"}), true},
        {"ledgra", "list_catalog_admin_v1",
         parameters({"p_workspace_id", "p_business_profile_id", "p_query", "p_after_id", "p_limit"}), true},
        // A key too many, a key missing, another schema, another function.
        {"ledgra", "list_accessible_workspaces_v1", parameters({"p_after", "p_limit", "p_extra"}), false},
        {"ledgra", "list_accessible_workspaces_v1", parameters({"p_limit"}), false},
        {"public", "list_accessible_workspaces_v1", parameters({"p_after", "p_limit"}), false},
        {"public", "quorel_owner_list_submissions", parameters({"p_limit"}), false},
        {"public", "quorel_owner_list_submissions", Json(), false},
        {"ledgra", "issue_invoice_v1", Json::object(), false},
        {"kelvro", "read_stock_summary_v2", parameters({"p_workspace_id"}), false},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        inner.answer(QString::fromLatin1(c.schema) + QLatin1Char('.') + name, "[]");
        const QString outcome = refusalOf(
            [&] { test::awaitTask(transport.rpc(RemoteFunction{QString::fromLatin1(c.schema), name}, c.parameters)); });
        EXPECT_EQ(outcome, c.allowed ? QStringLiteral("allowed") : QStringLiteral("RPC interdite en consultation DB02."))
            << c.schema << "." << c.name << " " << c.parameters.dump();
    }
}

TEST_F(ReadOnlyTest, ForwardsAllowedCallsUnchanged) {
    inner.answer(QStringLiteral("ledgra.list_accessible_workspaces_v1"), R"({"contract_version":1})");
    const Json sent{{"p_after", nullptr}, {"p_limit", 25}};
    EXPECT_EQ(test::awaitTask(transport.rpc(kListWorkspaces, sent)),
              Json({{"contract_version", 1}}));
    ASSERT_EQ(inner.calls().size(), 1);
    // The null p_after must still be there: dropping null values on the way would change the call.
    EXPECT_EQ(inner.lastCall().parameters, sent);

    inner.answer(QStringLiteral("ledgra.stores"), R"([{"id":"b"},{"id":"a"}])");
    RemoteSelectRequest request = selectOf("ledgra", "stores");
    request.filters = {{QStringLiteral("workspace_id"), QStringLiteral("w"), RemoteFilterOperator::equal}};
    const RemoteRows rows = test::awaitTask(transport.select(request));
    ASSERT_EQ(rows.size(), 2u);
    // The rows keep the order of the answer, b before a, so the wrapper does not sort them.
    EXPECT_EQ(rows[0]["id"], "b");
    // Compares the whole request, so a filter lost or altered on the way would show.
    EXPECT_EQ(inner.lastCall().request, request);
}

TEST_F(ReadOnlyTest, RefusesBeforeAskingForTheSessionAndNeedsAValidOne) {
    // A default snapshot is not valid, so from here on even a listed call must fail.
    probe.setSnapshot(LedgraSessionSnapshot());
    EXPECT_EQ(refusalOf([&] { test::awaitTask(transport.select(selectOf("ledgra", "invoices"))); }),
              QStringLiteral("Relation interdite en consultation DB02."));
    EXPECT_EQ(refusalOf([&] {
                  test::awaitTask(transport.rpc(kIssueInvoice, Json::object()));
              }),
              QStringLiteral("RPC interdite en consultation DB02."));
    // Both refusals above came from the lists alone; the probe was never asked.
    EXPECT_EQ(probe.snapshotCalls(), 0);

    EXPECT_EQ(refusalOf([&] { test::awaitTask(transport.select(selectOf("ledgra", "stores"))); }),
              QStringLiteral("state: Session Ledgra indisponible."));
    EXPECT_EQ(refusalOf([&] {
                  test::awaitTask(transport.rpc(kListWorkspaces, parameters({"p_after", "p_limit"})));
              }),
              QStringLiteral("state: Session Ledgra indisponible."));
    // A session within 30 s of its end is no session.
    const Instant now = Instant::fromSecondsSinceEpoch(1'800'000'000);
    // Exactly 30 s left falls on the wrong side of the margin, although the session has not yet
    // expired.
    probe.setSnapshot(LedgraSessionSnapshot::evaluate(now.plus(std::chrono::seconds(30)), now, QStringLiteral("u")));
    EXPECT_EQ(refusalOf([&] { test::awaitTask(transport.select(selectOf("ledgra", "stores"))); }),
              QStringLiteral("state: Session Ledgra indisponible."));
    // Covers all the calls of this test, those refused by name and those refused for lack of a
    // session.
    EXPECT_TRUE(inner.calls().isEmpty()) << "nothing was sent";
}
