/*
 * Pins the rules that decide how a remote call touches the read cache and the write generation.
 * One rule goes by name alone and tells fresh reads from calls that may write, the other by schema
 * and name and tells which functions are cached. ledgraCountWrites applies the first rule around a
 * call: it moves the generation before and after a possible write, and for a read on failure
 * alone. The counter is shared by the whole process, so the tests compare differences and not
 * absolute values.
 */
#include "await_task.h"

#include "core/async/shared_result.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_cached_rpc_policy.h"
#include "core/persistence/ledgra_write_generation.h"

#include <gtest/gtest.h>

using namespace ledgra;

TEST(LedgraCachedRpcPolicy, FreshReadNames) {
    struct Case {
        const char *name;
        bool fresh;
    };
    // A bare read_ is accepted, so the prefix is enough, but reader_v1 lacks the underscore and an
    // upper-case R does not match. Other names are matched with their version:
    // shop_operation_version_v1 is a read and its v2 is not. Names starting with search_ count as
    // possible writes.
    for (const Case &c : std::vector<Case>{
             {"read_stock_summary_v2", true},
             {"list_accessible_workspaces_v1", true},
             {"can_issue_invoice_v1", true},
             {"owner_overview_v1", true},
             {"shop_operation_version_v1", true},
             {"catalog_creation_currency_v1", true},
             {"read_", true},
             {"search_invoice_history_v2", false},
             {"search_invoice_sources_v1", false},
             {"search_shop_invoice_sources_v1", false},
             {"shop_store_catalog_workspace_v1", false},
             {"catalog_public_product_sources_v1", false},
             {"ledgra_pixel_read_v1", false},
             {"issue_invoice_v1", false},
             {"Read_stock_summary_v2", false},
             {"reader_v1", false},
             {"shop_operation_version_v2", false},
             {"", false},
         }) {
        EXPECT_EQ(ledgraRpcIsFreshRead(QString::fromLatin1(c.name)), c.fresh) << c.name;
    }
}

TEST(LedgraCachedRpcPolicy, TheEighteenCachedFunctionsInTheirSchemas) {
    // The cached list is separate from the fresh-read rule: catalog_public_product_sources_v1 is
    // cached here though the table above does not class it as a read.
    const std::vector<std::pair<const char *, const char *>> cached{
        {"ledgra", "list_catalog_admin_v1"},           {"ledgra", "list_catalog_admin_by_shop_v1"},
        {"ledgra", "list_catalog_shops_v1"},           {"ledgra", "list_catalog_categories_v1"},
        {"ledgra", "list_shop_operations_v1"},         {"ledgra", "catalog_public_product_sources_v1"},
        {"ledgra", "read_document_presentation_settings_v1"}, {"ledgra", "list_customers_admin_v1"},
        {"kelvro", "read_store_sales_policy_v1"},      {"kelvro", "read_stock_summary_v2"},
        {"kelvro", "read_stock_period_v2"},            {"kelvro", "read_stock_period_by_shop_v2"},
        {"kelvro", "read_stock_history_v2"},           {"kelvro", "list_stock_products_v2"},
        {"kelvro", "list_stock_products_by_shop_v2"},  {"public", "shop_store_catalog_workspace_v1"},
        {"public", "ledgra_pixel_read_v1"},            {"public", "ledgra_vantro_settings_read_v1"},
    };
    // Catches a row added to or lost from this table by mistake.
    EXPECT_EQ(cached.size(), 18u);
    for (const auto &[schema, name] : cached) {
        EXPECT_TRUE(ledgraRpcIsCached(RemoteFunction{QString::fromLatin1(schema), QString::fromLatin1(name)})) << name;
        // The same name under an unknown schema must miss, which proves that the schema takes part
        // in the match.
        EXPECT_FALSE(ledgraRpcIsCached(RemoteFunction{QStringLiteral("other"), QString::fromLatin1(name)})) << name;
    }
    // Both halves occur in the table, but not as a pair.
    EXPECT_FALSE(ledgraRpcIsCached(RemoteFunction{QStringLiteral("kelvro"), QStringLiteral("list_catalog_admin_v1")}));
    EXPECT_FALSE(
        ledgraRpcIsCached(RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("list_accessible_workspaces_v1")}));
    // This name is cached under kelvro; under ledgra it is a different function.
    EXPECT_FALSE(ledgraRpcIsCached(RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("read_stock_summary_v2")}));
}

TEST(LedgraCachedRpcPolicy, GenerationDeltasOfUncachedCalls) {
    struct Case {
        const char *name;
        bool fails;
        // Total change once the call has settled, and below it the change seen while it is still
        // open.
        qint64 delta;
        qint64 deltaDuringCall;
    };
    // A possible write adds 1 at the start and 1 more on success, so 2 in all; on failure it adds
    // 2 more, so 3. A read adds nothing unless it fails, and then 1.
    for (const Case &c : std::vector<Case>{
             {"issue_invoice_v1", false, 2, 1},
             {"issue_invoice_v1", true, 3, 1},
             {"search_invoice_history_v2", false, 2, 1},
             {"read_stock_summary_v2", false, 0, 0},
             {"read_stock_summary_v2", true, 1, 0},
             {"shop_operation_version_v1", true, 1, 0},
         }) {
        const qint64 before = ledgraWriteGeneration();
        // Keeps the call open between start and outcome, so the counter can be read halfway. The
        // lambda holds its own copy, which shares the outcome.
        SharedResult<Json> gate;
        SharedResult<Json> call =
            SharedResult<Json>::start(ledgraCountWrites(QString::fromLatin1(c.name), [gate] { return gate.task(); }));
        EXPECT_EQ(ledgraWriteGeneration() - before, c.deltaDuringCall) << c.name;
        const StateException failure(QStringLiteral("échec"));
        if (c.fails) {
            gate.setError(std::make_exception_ptr(failure));
        } else {
            gate.setValue(Json::array({1}));
        }
        ASSERT_TRUE(call.isDone());
        // The count is already final when the caller sees the result, so a read started from there
        // uses the new generation.
        EXPECT_EQ(ledgraWriteGeneration() - before, c.delta) << c.name << (c.fails ? " failing" : "");
        if (c.fails) {
            EXPECT_THROW(call.get(), StateException);
        } else {
            EXPECT_EQ(call.get(), Json::array({1}));
        }
    }
}

TEST(LedgraCachedRpcPolicy, AFailureWhileStartingCountsAsAFailedCall) {
    const qint64 before = ledgraWriteGeneration();
    EXPECT_THROW(test::awaitTask(ledgraCountWrites(QStringLiteral("void_invoice_v1"),
                                                   []() -> QCoro::Task<Json> {
                                                       throw ArgumentException(QStringLiteral("x"));
                                                   })),
                 ArgumentException);
    // The same total as for a write that fails later: 1 at the start and 2 for the failure.
    EXPECT_EQ(ledgraWriteGeneration() - before, 3);
}
