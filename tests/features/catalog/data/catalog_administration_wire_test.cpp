/*
 * Drives the catalogue administration repository through the real transport and backend client
 * against an HTTP server on the loopback interface, so that paths, headers and JSON bodies are
 * checked as they leave the process. The fixture stores a session, starts the client on it and
 * builds the transport on that client. The single test then lists, lists again, saves and lists
 * once more, and the number of recorded requests after each step tells which calls reached the
 * network. Client and transport share one fake clock, so the test sets the age of the cache
 * without waiting.
 */
#include "features/catalog/data/supabase_catalog_administration_repository.h"

#include "await_task.h"
#include "features/catalog/catalog_test_rows.h"
#include "fake_clock.h"
#include "features/catalog/data/catalog_administration_codec.h"
#include "integrations/supabase/backend_session_store.h"
#include "integrations/supabase/supabase_backend_client.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "loopback_http_server.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace std::chrono_literals;
using test::articleId;
using test::catalogRow;
using test::jsonText;
using test::ScriptedReply;

// Parsed back to Json so that comparisons ignore the key order and spacing of the body.
Json bodyOf(const test::RecordedRequest &request) {
    return parseJson(request.body, QStringLiteral("corps"));
}

// The repository over the real transport and backend client, against the loopback server.
struct CatalogWireTest : ::testing::Test {
    // Members are destroyed in reverse order: the transport goes before the client it was built
    // on, and both go before the server and the clock.
    test::FakeClock clock;
    test::LoopbackHttpServer server;
    std::shared_ptr<InMemorySessionStore> store = std::make_shared<InMemorySessionStore>();
    std::unique_ptr<SupabaseBackendClient> client;
    std::unique_ptr<SupabaseLedgraTransport> transport;

    void SetUp() override {
        // The session expires 3600 seconds after the fake clock's present, well beyond the 29
        // seconds the test advances, so the token stays current throughout.
        store->setStored(jsonText(Json{{"version", 1},
                                       {"user_id", "2c9d4e1f-7a3b-4c5d-8e6f-0a1b2c3d4e5f"},
                                       {"access_token", "access-1"},
                                       {"refresh_token", "refresh-1"},
                                       {"expires_at", clock.now().secondsSinceEpoch() + 3600}}));
        client = std::make_unique<SupabaseBackendClient>(server.baseUrl(), QStringLiteral("public-key"), store, clock,
                                                         SupabaseClientOptions{});
        test::awaitTask(client->start());
        transport = std::make_unique<SupabaseLedgraTransport>(*client, clock);
    }
};

TEST_F(CatalogWireTest, ListAndSaveGoOutAsRpcPostsAndTheSaveEmptiesTheCache) {
    server.route("POST", "/rest/v1/rpc/list_catalog_admin_v1",
                 ScriptedReply::json(200, jsonText(Json{{"can_manage", true},
                                                        {"can_view_costs", true},
                                                        {"items", {catalogRow(1), catalogRow(2)}}})));
    server.route("POST", "/rest/v1/rpc/owner_financial_access_v1", ScriptedReply::json(200, "true"));
    // The reply carries revision 4 as text while the test saves over revision 3, so the saved
    // record's revision can only come from this reply.
    server.route("POST", "/rest/v1/rpc/save_catalog_item_v3",
                 ScriptedReply::json(200, jsonText(catalogRow(2, {{"revision", "4"}, {"can_view_costs", true}}))));
    SupabaseCatalogAdministrationRepository repository(*transport, false);

    const auto first = test::awaitTask(repository.list(std::nullopt, test::catalogBrand(), test::catalogWorkspace()));
    ASSERT_EQ(first.items().size(), 2u);
    // One request in all: starting the client on the stored session sent nothing.
    ASSERT_EQ(server.requests().size(), 1);
    const test::RecordedRequest listRequest = server.requests().first();
    EXPECT_EQ(listRequest.method, "POST");
    EXPECT_EQ(listRequest.path, "/rest/v1/rpc/list_catalog_admin_v1");
    EXPECT_EQ(listRequest.header("Content-Profile"), "ledgra");
    EXPECT_EQ(listRequest.header("Accept-Profile"), "ledgra");
    EXPECT_EQ(bodyOf(listRequest), (Json{{"p_workspace_id", test::kCatalogWorkspace.toStdString()},
                                         {"p_business_profile_id", test::kCatalogBrand.toStdString()},
                                         {"p_query", ""},
                                         {"p_after_id", nullptr},
                                         {"p_limit", 50}}));

    clock.advance(29s);
    EXPECT_EQ(test::awaitTask(repository.list(std::nullopt, test::catalogBrand(), test::catalogWorkspace())), first);
    EXPECT_EQ(server.requests().size(), 1) << "answered by the read cache";

    // Article 2 is saved over revision 3 with the purchase price flag on and the source flag off.
    // That is why the body below has a price of "900" but a null p_source_url.
    const CatalogRecord saved = test::awaitTask(repository.save(first.items()[1].item(), 3, true, false));
    EXPECT_EQ(saved.revision(), 4);
    // The count goes from 1 to 3 because this save takes two requests: the owner question first,
    // then the write.
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests()[1].path, "/rest/v1/rpc/owner_financial_access_v1");
    EXPECT_EQ(bodyOf(server.requests()[1]), (Json{{"p_workspace_id", test::kCatalogWorkspace.toStdString()}}));
    const test::RecordedRequest saveRequest = server.requests()[2];
    EXPECT_EQ(saveRequest.method, "POST");
    EXPECT_EQ(saveRequest.path, "/rest/v1/rpc/save_catalog_item_v3");
    EXPECT_EQ(saveRequest.header("Content-Profile"), "ledgra");
    // The revision and the amounts travel as text, such as "3" and "1500", while the flags stay
    // JSON booleans.
    EXPECT_EQ(bodyOf(saveRequest), (Json{{"p_workspace_id", test::kCatalogWorkspace.toStdString()},
                                         {"p_business_profile_id", test::kCatalogBrand.toStdString()},
                                         {"p_item_id", articleId(2).toStdString()},
                                         {"p_expected_revision", "3"},
                                         {"p_name", "Article 2"},
                                         {"p_kind", "physical_product"},
                                         {"p_currency_code", "XAF"},
                                         {"p_sale_price_minor", "1500"},
                                         {"p_purchase_price_minor", "900"},
                                         {"p_update_purchase_price", true},
                                         {"p_sku", "SKU-2"},
                                         {"p_source_url", nullptr},
                                         {"p_update_source_url", false},
                                         {"p_category_id", nullptr},
                                         {"p_track_stock", true},
                                         {"p_is_active", true}}));

    // The clock has not moved since the cached answer at 29 seconds, so age cannot explain a new
    // request; only the save can.
    test::awaitTask(repository.list(std::nullopt, test::catalogBrand(), test::catalogWorkspace()));
    ASSERT_EQ(server.requests().size(), 4) << "the save emptied the read cache";
    EXPECT_EQ(server.requests()[3].path, "/rest/v1/rpc/list_catalog_admin_v1");
}

} // namespace
} // namespace ledgra
