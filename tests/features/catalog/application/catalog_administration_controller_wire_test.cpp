// One load of the catalog screen over the real transport and backend client,
// against the loopback server: what reaches the wire, in which order.
#include "features/catalog/application/catalog_administration_controller.h"

#include "await_task.h"
#include "fake_clock.h"
#include "features/catalog/catalog_screen_rows.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "integrations/supabase/backend_session_store.h"
#include "integrations/supabase/supabase_backend_client.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "loopback_http_server.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::articleId;
using test::jsonText;
using test::ScriptedReply;

// Used by the handler to echo what was asked and by the closing checks to look at what was sent.
Json bodyOf(const test::RecordedRequest &request) {
    return parseJson(request.body, QStringLiteral("corps"));
}

TEST(CatalogControllerWireTest, AShopListThenThePageThenTheStockOfEachStoreReachTheServerInOrder) {
    test::FakeClock clock;
    test::LoopbackHttpServer server;
    auto store = std::make_shared<InMemorySessionStore>();
    // The session expires 3600 seconds after the fake clock's present, so the client can start
    // with it as it is. A token refresh would put an extra request in front of the exact list
    // checked below.
    store->setStored(jsonText(Json{{"version", 1},
                                   {"user_id", "2c9d4e1f-7a3b-4c5d-8e6f-0a1b2c3d4e5f"},
                                   {"access_token", "access-1"},
                                   {"refresh_token", "refresh-1"},
                                   {"expires_at", clock.now().secondsSinceEpoch() + 3600}}));
    SupabaseBackendClient client(server.baseUrl(), QStringLiteral("public-key"), store, clock, SupabaseClientOptions{});
    test::awaitTask(client.start());
    SupabaseLedgraTransport transport(client, clock);
    auto repository = std::make_shared<SupabaseCatalogAdministrationRepository>(transport, true);

    const std::string workspace = test::kCatalogWorkspace.toStdString();
    const std::string brand = test::kCatalogBrand.toStdString();
    // Replies are chosen by path alone. The method is checked later, when the recorded requests
    // are compared. Several replies repeat the workspace, brand or ids of the request, so that
    // they match the scope that was asked for.
    server.setHandler([&](const test::RecordedRequest &request) -> std::optional<ScriptedReply> {
        const QByteArray path = request.path;
        if (path == "/rest/v1/rpc/list_catalog_shops_v1") {
            // Two shops tied to two different points of sale, so the stock has to be read twice
            // and the results added together.
            return ScriptedReply::json(
                200, test::shopsReply({test::shopRow("ledgra", 1, QStringLiteral("Kora Akwa"), 1),
                                       test::shopRow("ledgra", 2, QStringLiteral("Kora Bastos"), 2)}));
        }
        // An empty directory with no further page, so one request settles it.
        if (path == "/rest/v1/rpc/shop_store_catalog_workspace_v1") {
            return ScriptedReply::json(
                200,
                jsonText(Json{
                    {"workspace_id", workspace}, {"no_send", true}, {"has_more", false}, {"stores", Json::array()}}));
        }
        if (path == "/rest/v1/rpc/list_catalog_admin_v1") {
            // Three articles are less than a page, so no count follows and the catalog list
            // appears once among the requests.
            return ScriptedReply::json(200, test::pageReply(bodyOf(request), 1, 3));
        }
        if (path == "/rest/v1/rpc/catalog_public_product_sources_v1") {
            return ScriptedReply::json(200, jsonText(Json{{"workspace_id", workspace},
                                                          {"business_profile_id", brand},
                                                          {"no_send", true},
                                                          {"item_ids", bodyOf(request).at("p_item_ids")},
                                                          {"sources", Json::array()}}));
        }
        if (path == "/rest/v1/stores") {
            QString id;
            // The store is asked for with a PostgREST filter such as id=eq.5e00, and dropping the
            // first three characters removes the eq. prefix and leaves the bare id.
            for (const auto &[key, value] : request.queryItems()) {
                if (key == QLatin1String("id")) {
                    id = value.mid(3);
                }
            }
            // A table read answers with an array of rows, here the one row whose id was asked for,
            // within the expected workspace and brand.
            return ScriptedReply::json(
                200, jsonText(Json::array({Json{
                         {"id", id.toStdString()}, {"workspace_id", workspace}, {"business_profile_id", brand}}})));
        }
        if (path == "/rest/v1/rpc/list_stock_products_v2") {
            const Json asked = bodyOf(request);
            // The two stores report different amounts for the same article, 2000 and 500, so the
            // total shows whether both were counted.
            const bool akwa = asked.at("p_store_id") == test::posStore(1).toStdString();
            // The additional pair of braces around the item matters: it makes items an array
            // holding one object instead of the object itself.
            return ScriptedReply::json(200, jsonText(Json{{"workspace_id", workspace},
                                                          {"store_id", asked.at("p_store_id")},
                                                          {"items",
                                                           {{{"catalog_item_id", articleId(1).toStdString()},
                                                             {"track_stock", true},
                                                             {"quantity_known", true},
                                                             {"on_hand_milliunits", akwa ? 2000 : 500},
                                                             {"physical_stock_location_id", nullptr}}}}}));
        }
        // Any other path gets no scripted reply. An unexpected request would also break the
        // comparison of the recorded list.
        return std::nullopt;
    });

    CatalogAdministrationController controller(repository, {test::catalogTarget()}, clock);
    test::awaitTask(controller.load(false, QStringLiteral("savon")));

    EXPECT_FALSE(controller.errorMessage());
    EXPECT_EQ(controller.records().size(), 3u);
    // 2000 from the first store plus 500 from the second. Articles 2 and 3 have no stock row and
    // are absent from the map, not present with zero.
    EXPECT_EQ(controller.quantities(), (QHash<QString, qint64>{{articleId(1), 2500}}));
    QList<QByteArray> paths;
    for (const test::RecordedRequest &request : server.requests()) {
        paths << request.method + ' ' + request.path;
    }
    // The shops and their directory come first, then the page and its public sources. After that,
    // a store's own row is read before its stock, and the second store starts once the first is
    // finished.
    EXPECT_EQ(paths, (QList<QByteArray>{"POST /rest/v1/rpc/list_catalog_shops_v1",
                                        "POST /rest/v1/rpc/shop_store_catalog_workspace_v1",
                                        "POST /rest/v1/rpc/list_catalog_admin_v1",
                                        "POST /rest/v1/rpc/catalog_public_product_sources_v1", "GET /rest/v1/stores",
                                        "POST /rest/v1/rpc/list_stock_products_v2", "GET /rest/v1/stores",
                                        "POST /rest/v1/rpc/list_stock_products_v2"}));
    // Stops the test here if the number differs, because the checks below index up to the eighth
    // request.
    ASSERT_EQ(server.requests().size(), 8);
    EXPECT_EQ(bodyOf(server.requests()[2]).at("p_query"), "savon");
    // PostgREST takes the schema from Accept-Profile on a GET and from Content-Profile on a POST.
    // The store row and the stock function live in different schemas, so a mixed-up header would
    // address the wrong one.
    EXPECT_EQ(server.requests()[4].header("Accept-Profile"), "ledgra");
    EXPECT_EQ(server.requests()[5].header("Content-Profile"), "kelvro");
    EXPECT_EQ(bodyOf(server.requests()[7]).at("p_store_id"), test::posStore(2).toStdString())
        << "one store after the other, in shop order";
}

} // namespace
} // namespace ledgra
