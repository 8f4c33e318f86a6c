// A shop-order search over the real backend client: the read-only transport
// over the Supabase transport for the search, the Supabase transport itself
// for the shop directory, against the loopback server.
#include "features/imports/shop_orders_test_support.h"
#include "integrations/supabase/supabase_client_fixture.h"

#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "features/catalog/data/shop_store_catalog_repository.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/imports/data/shop_invoice_source_repository.h"
#include "features/imports/data/shop_preparation_repository.h"
#include "integrations/supabase/supabase_ledgra_session_probe.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

namespace ledgra::shop_testing {
namespace {

using test::ScriptedReply;

const QByteArray kSearchPath = "/rest/v1/rpc/search_shop_invoice_sources_v1";
const QByteArray kDirectoryPath = "/rest/v1/rpc/shop_store_catalog_workspace_v1";

struct ShopSearchWireTest : test::SupabaseClientTest {
    std::unique_ptr<SupabaseLedgraTransport> transport;
    std::unique_ptr<SupabaseLedgraSessionProbe> probe;
    std::unique_ptr<ReadOnlyLedgraRemoteTransport> readOnly;

    void SetUp() override {
        makeClient();
        signIn();
        transport = std::make_unique<SupabaseLedgraTransport>(*client, clock);
        probe = std::make_unique<SupabaseLedgraSessionProbe>(*client, clock);
        readOnly = std::make_unique<ReadOnlyLedgraRemoteTransport>(*transport, *probe);
    }

    int requestsTo(const QByteArray &path) const {
        int count = 0;
        for (const test::RecordedRequest &request : server.requests()) {
            count += request.target == path ? 1 : 0;
        }
        return count;
    }
};

TEST_F(ShopSearchWireTest, EverySearchReadsTheShopDirectoryAfreshOverTheWritingTransport) {
    const Json search{{"version", 1},
                      {"workspace_id", kWorkspace.toStdString()},
                      {"no_send", true},
                      {"truncated", false},
                      {"items", Json::array({Json{{"source", "youcan"},
                                                  {"source_store_id", "a7d1e2f3-6666-4a7b-9c8d-00000000e001"},
                                                  {"reference", "YC-1042"}}})}};
    const Json directory{{"workspace_id", kWorkspace.toStdString()},
                         {"no_send", true},
                         {"has_more", false},
                         {"next_after", nullptr},
                         {"stores", Json::array()}};
    server.route("POST", kSearchPath, ScriptedReply::json(200, text(search)));
    server.route("POST", kDirectoryPath, ScriptedReply::json(200, text(directory)));

    // Without a search in between, the directory is a cached read.
    ShopStoreCatalogRepository directoryReader(*transport);
    test::awaitTask(directoryReader.read(shop()));
    test::awaitTask(directoryReader.read(shop()));
    EXPECT_EQ(requestsTo(kDirectoryPath), 1);
    server.clearRequests();

    ShopInvoiceSourceRepository repository(std::make_shared<SupabaseShopProductLinksRepository>(*transport),
                                           std::make_shared<ShopPreparationRepository>(*transport), *readOnly,
                                           *transport);
    const Json first = test::awaitTask(repository.search(shop(), u" YC-1042 "_s));
    const Json second = test::awaitTask(repository.search(shop(), u"YC-1042"_s));
    EXPECT_EQ(first.at("store_logos_available"), true);
    EXPECT_EQ(second, first);
    EXPECT_EQ(requestsTo(kSearchPath), 2);
    EXPECT_EQ(requestsTo(kDirectoryPath), 2) << "each search empties the caches, so each directory read is fresh";

    ASSERT_EQ(server.requests().size(), 4);
    const test::RecordedRequest &sent = server.requests().first();
    EXPECT_EQ(sent.header("Content-Profile"), "ledgra");
    EXPECT_EQ(parseJson(sent.body, u"corps"_s), ShopInvoiceSourceRepository::parameters(shop(), "p_identifier", u"YC-1042"_s));
    EXPECT_EQ(server.requests()[1].header("Content-Profile"), "public");
}

} // namespace
} // namespace ledgra::shop_testing
