/*
 * Checks the start-up load that walks workspaces, brands, shops, locations and articles and builds
 * a StockPageComposition: a catalogue, an access policy and a page loader that can name articles.
 * A test describes its data in organisation.spaces, and BootstrapFixture::load() serves that
 * description through the fake transport before it runs the loader. Assertions then cover the
 * composition, the reads that were sent or skipped, and the failure callback counted in
 * readFailures. The data must be filled in before it is served; tests that need special answers or
 * timing serve it themselves and call the loader directly.
 */
#include "features/stock/data/supabase_stock_read_only_composition_loader.h"

#include "await_task.h"
#include "core/async/shared_result.h"
#include "core/persistence/repository_errors.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"
#include "failure_text.h"
#include "features/stock/stock_test_ids.h"
#include "features/stock/stock_test_organisation.h"

#include <gtest/gtest.h>

#include <map>

namespace ledgra {
namespace {

using namespace test;
using Call = FakeLedgraTransport::Call;

std::string hexId(char kind, int n) {
    return stockIdText(kind, n);
}

// The sku is a Json value and not a string so that a test can pass null or blank text, the two
// cases where the label has to be made from the id.
Json item(const std::string &workspace, int n, const Json &sku = "SKU") {
    return Json{{"id", hexId('e', n)}, {"workspace_id", workspace}, {"sku", sku}, {"name", "Article " + std::to_string(n)}};
}

struct BootstrapFixture {
    BootstrapFixture() {
        transport = std::make_shared<FakeLedgraTransport>();
        // The callback captures this fixture's address to count failures, so the fixture must stay
        // where it was built; withItems below takes it by reference.
        loader = SupabaseStockReadOnlyCompositionLoader::fromTransport([this] { ++readFailures; }, probe, transport);
    }
    StockPageComposition load() {
        // Serving happens here and not in the constructor, because tests fill organisation after
        // the fixture is built.
        organisation.serve(*transport);
        return awaitTask(loader->load());
    }

    Organisation organisation;
    FakeSessionProbe probe;
    std::shared_ptr<FakeLedgraTransport> transport;
    std::shared_ptr<SupabaseStockReadOnlyCompositionLoader> loader;
    int readFailures = 0;
};

TEST(SupabaseStockReadOnlyCompositionLoaderTest, BuildsTheCatalogOfWhatIsActive) {
    BootstrapFixture f;
    const std::string w1 = hexId('a', 1);
    const std::string w2 = hexId('a', 2);
    const std::string w3 = hexId('a', 3);
    // Each inactive level hides something active below it: shop 2 holds active location 3, and the
    // inactive brand of the second workspace holds active shop 3. Neither may reach the catalogue.
    f.organisation.spaces = {
        {w1, "Kora", true,
         {{hexId('1', 1), true,
           {{hexId('b', 1), true, {{hexId('c', 1), true}, {hexId('c', 2), false}}},
            {hexId('b', 2), false, {{hexId('c', 3), true}}}}}},
         {item(w1, 1), item(w1, 2, nullptr), item(w1, 3, "  ")}},
        {w2, "Sans marque active", true, {{hexId('1', 2), false, {{hexId('b', 3), true, {}}}}}, {item(w2, 9)}},
        {w3, "Fermé", false, {}, {}},
    };
    const StockPageComposition composition = f.load();
    EXPECT_EQ(composition.runtimeMode(), StockPageRuntimeMode::remoteReadOnly);
    EXPECT_FALSE(composition.hasRetailRepository());
    const StockContextCatalog &catalog = composition.catalog();
    // A workspace is kept on its own active flag alone, so the second one is listed although it
    // has no active brand; the third is dropped.
    EXPECT_EQ(catalog.workspaces(), (QList<StockWorkspaceOption>{{QString::fromStdString(w1), QStringLiteral("Kora")},
                                                                 {QString::fromStdString(w2),
                                                                  QStringLiteral("Sans marque active")}}));
    ASSERT_EQ(catalog.stores().size(), 1);
    EXPECT_EQ(catalog.stores()[0], (StockStoreOption{stockId('b', 1), QString::fromStdString(w1),
                                                     QStringLiteral("Boutique 0001"), std::nullopt}));
    EXPECT_EQ(catalog.locations(), (QList<StockLocationOption>{{stockId('c', 1), stockId('b', 1),
                                                                QStringLiteral("Rayon"), QStringLiteral("Entrepôt")}}))
        << "the inactive location is counted, not kept";

    EXPECT_EQ(f.transport->callCount(QStringLiteral("ledgra.stores")), 1) << "no shop read for an inactive brand";
    EXPECT_EQ(f.transport->callCount(QStringLiteral("kelvro.locations")), 1) << "none for an inactive shop";
    // The second workspace does have an article to return, so a single read shows that it was
    // skipped and not merely empty. Three rows are below the page limit, so the first workspace
    // needs no second page.
    const auto itemReads = f.transport->callsTo(QStringLiteral("ledgra.catalog_items"));
    ASSERT_EQ(itemReads.size(), 1) << "no article read without an active brand";
    EXPECT_EQ(*itemReads[0].request,
              (RemoteSelectRequest{QStringLiteral("ledgra"), QStringLiteral("catalog_items"),
                                   QStringLiteral("id,workspace_id,sku,name"), QStringLiteral("id"), 201,
                                   {{QStringLiteral("workspace_id"), QString::fromStdString(w1),
                                     RemoteFilterOperator::equal},
                                    {QStringLiteral("track_stock"), QStringLiteral("true"), RemoteFilterOperator::equal},
                                    {QStringLiteral("is_active"), QStringLiteral("true"),
                                     RemoteFilterOperator::equal}}}));

    const StockPolicyFor &policy = composition.policyFor();
    // The policy answers for a workspace and shop pair. Shop 1 is readable under its own
    // workspace, the inactive shop 2 is denied with a reason, and shop 1 under the second
    // workspace is denied too.
    EXPECT_EQ(policy(QString::fromStdString(w1), stockId('b', 1)), StockAccessPolicy::readOnly());
    EXPECT_EQ(policy(QString::fromStdString(w1), stockId('b', 2)).denialReason(),
              QStringLiteral("Accès stock indisponible."));
    EXPECT_FALSE(policy(QString::fromStdString(w2), stockId('b', 1)).canRead()) << "the pair, not the shop alone";
    EXPECT_EQ(f.readFailures, 0);
}

TEST(SupabaseStockReadOnlyCompositionLoaderTest, ArticlesAreReadPageByPage) {
    const std::string w1 = hexId('a', 1);
    const auto withItems = [&](BootstrapFixture &f, int count) {
        std::vector<Json> items;
        for (int n = 1; n <= count; ++n) {
            // Article 1 has no sku, article 2 a blank one, and the others SKU-n; the labels
            // checked at the end of the test depend on this.
            items.push_back(item(w1, n, n == 1 ? Json(nullptr) : (n == 2 ? Json("  ") : Json("SKU-" + std::to_string(n)))));
        }
        f.organisation.spaces = {{w1, "Kora", true, {{hexId('1', 1), true, {}}}, items}};
    };
    {
        BootstrapFixture f;
        // A read asks for 201 rows and a page holds 200, so the extra row only tells that more
        // follow. With exactly 200 there is no extra row and no second read.
        withItems(f, 200);
        f.load();
        EXPECT_EQ(f.transport->callCount(QStringLiteral("ledgra.catalog_items")), 1) << "200 rows end the workspace";
    }
    BootstrapFixture f;
    withItems(f, 201);
    // withItems creates a brand without shops; this adds the shop and the location that the
    // selection below loads.
    f.organisation.spaces[0].brands[0].shops = {{hexId('b', 1), true, {{hexId('c', 1), true}}}};
    const StockPageComposition composition = f.load();
    const auto reads = f.transport->callsTo(QStringLiteral("ledgra.catalog_items"));
    ASSERT_EQ(reads.size(), 2);
    // The cursor is the last kept id, not the last received one. Row 201 of the first answer is
    // left out and comes again as the first row after id 200, so it is not seen as a duplicate.
    EXPECT_EQ(filterOf(reads[1], "id", RemoteFilterOperator::greaterThan), stockId('e', 200)) << "the 200th id";

    // The page loader names articles through the composition's lookup.
    const std::shared_ptr<StockPageLoader> loader = composition.loader();
    const auto balance = [&w1](const std::string &item) {
        return Json{{"workspace_id", w1},
                    {"location_id", hexId('c', 1)},
                    {"catalog_item_id", item},
                    {"on_hand_milliunits", 1000},
                    {"reserved_milliunits", 0},
                    {"version", 1},
                    {"updated_at", "2026-01-01T00:00:00Z"}};
    };
    // The first id is in upper case while the catalogue was read with lower case, and it must
    // still find article 1, since an unknown id would throw.
    f.transport->answer(QStringLiteral("kelvro.stock_balances"),
                        jsonBytes(Json::array({balance(hexId('E', 1)), balance(hexId('e', 2)), balance(hexId('e', 3))})));
    // Locations are not in this list because the organisation served earlier still answers that
    // table.
    for (const char *table : {"kelvro.stock_reservations", "kelvro.stock_movements", "kelvro.inventory_counts",
                              "kelvro.reorder_alerts_v1"}) {
        f.transport->answer(QString::fromLatin1(table), "[]");
    }
    // Even a malformed capability answer leaves the page loadable, so the rows below are still
    // returned.
    f.transport->fail(QStringLiteral("kelvro.read_stock_capabilities_v1"),
                      std::make_exception_ptr(FormatException(QStringLiteral("x"))));
    const StockPageData data = awaitTask(loader->load(
        StockPageSelection{QString::fromStdString(w1), stockId('b', 1), stockId('c', 1), std::nullopt}));
    ASSERT_EQ(data.availability().size(), 3);
    // The fallback label is ITEM- followed by characters of the id in upper case, so the
    // upper-case and the lower-case id give the same text.
    EXPECT_EQ(data.availability()[0].label, QStringLiteral("ITEM-EEEEEEEE")) << "no sku";
    EXPECT_EQ(data.availability()[1].label, QStringLiteral("ITEM-EEEEEEEE")) << "a blank sku";
    EXPECT_EQ(data.availability()[2].label, QStringLiteral("SKU-3"));
    EXPECT_EQ(data.availability()[2].name, QStringLiteral("Article 3"));

    // Article f1 was never in the catalogue, so the composition's lookup throws and the page load
    // fails instead of showing a row without a name.
    f.transport->answer(QStringLiteral("kelvro.stock_balances"), jsonBytes(Json::array({balance(hexId('f', 1))})));
    EXPECT_EQ(messageOf<StateException>([&] {
                  awaitTask(loader->load(StockPageSelection{QString::fromStdString(w1), stockId('b', 1),
                                                            stockId('c', 1), std::nullopt}));
              }),
              QStringLiteral("Article Kelvro indisponible dans la portée RLS."));
}

TEST(SupabaseStockReadOnlyCompositionLoaderTest, ArticleRowsAreCheckedStrictly) {
    const std::string w1 = hexId('a', 1);
    struct Case {
        const char *what;
        std::function<void(FakeLedgraTransport &)> script;
        QString message;
    };
    const auto once = [](std::vector<Json> rows) {
        // The rows are captured by value because the returned function runs later, when the
        // parameter of once no longer exists.
        return [rows](FakeLedgraTransport &t) { t.answerOnce(QStringLiteral("ledgra.catalog_items"), jsonBytes(Json(rows))); };
    };
    std::vector<Json> full;
    for (int n = 1; n <= 201; ++n) {
        full.push_back(item(w1, n));
    }
    // 202 rows, one more than the request's limit, which a correct answer cannot contain.
    std::vector<Json> tooMany = full;
    tooMany.push_back(item(w1, 300));
    const std::vector<Case> cases{
        {"another workspace", once({item(hexId('a', 2), 1)}), QStringLiteral("Article retourné hors workspace.")},
        {"a repeated id", once({item(w1, 1), item(w1, 1)}), QStringLiteral("Article Kelvro dupliqué.")},
        {"more than 201 rows", once(tooMany), QStringLiteral("Pagination catalogue distante invalide.")},
        {"a reused cursor (the same page again)",
         [full](FakeLedgraTransport &t) {
             // The first page keeps articles 1 to 200 and asks for the next; the same answer then
             // brings article 1 again, which is caught as a duplicate and keeps the paging from
             // going round for ever.
             t.answerOnce(QStringLiteral("ledgra.catalog_items"), jsonBytes(Json(full)));
             t.answerOnce(QStringLiteral("ledgra.catalog_items"), jsonBytes(Json(full)));
         },
         QStringLiteral("Article Kelvro dupliqué.")},
    };
    for (const Case &c : cases) {
        BootstrapFixture f;
        f.organisation.spaces = {{w1, "Kora", true, {{hexId('1', 1), true, {}}}, {}}};
        // The organisation supplies the reads that lead up to the articles, then the case adds its
        // own article answers. f.load() is not used because it would serve the organisation again.
        f.organisation.serve(*f.transport);
        c.script(*f.transport);
        EXPECT_EQ(messageOf<StateException>([&] { awaitTask(f.loader->load()); }), c.message) << c.what;
        EXPECT_EQ(f.readFailures, 1) << c.what;
    }

    // A page that ends on a cursor already used repeats that row: it fails
    // as a repeated article before its cursor is looked at.
}

TEST(SupabaseStockReadOnlyCompositionLoaderTest, VolumeLimits) {
    {
        // 1500 shops of one brand leave 500 for the next brand of the workspace.
        BootstrapFixture f;
        std::vector<Organisation::Shop> many;
        for (int n = 1; n <= 1500; ++n) {
            many.push_back({hexId('b', n), false, {}});
        }
        std::vector<Organisation::Shop> more;
        // Numbers 1501 to 2001 make 501 shops, one more than the 500 left. They continue the first
        // brand's numbering so that no id repeats, and they are all inactive, which shows that
        // rows count towards the limit before they are filtered.
        for (int n = 1501; n <= 2001; ++n) {
            more.push_back({hexId('b', n), false, {}});
        }
        f.organisation.spaces = {{hexId('a', 1), "Kora", true, {{hexId('1', 1), true, many}, {hexId('1', 2), true, more}}, {}}};
        EXPECT_EQ(messageOf<RepositoryValidationFailure>([&] { f.load(); }),
                  QStringLiteral("Volume Kelvro supérieur à la limite autorisée."));
        EXPECT_EQ(f.readFailures, 1);
    }
    // 600 brands in each of two workspaces: each within its limit, 1200 in all.
    BootstrapFixture f;
    for (int w = 1; w <= 2; ++w) {
        std::vector<Organisation::Brand> brands;
        for (int n = 1; n <= 600; ++n) {
            // The id prefix differs between the two workspaces so that the brands stay distinct
            // and the total is the only thing that can be refused. This total raises
            // StateException, unlike the limit within a workspace above.
            brands.push_back({hexId(w == 1 ? '1' : '2', n), false, {}});
        }
        f.organisation.spaces.push_back({hexId('a', w), "Espace", true, brands, {}});
    }
    EXPECT_EQ(messageOf<StateException>([&] { f.load(); }), QStringLiteral("Trop de données dans la composition DB02."));
}

TEST(SupabaseStockReadOnlyCompositionLoaderTest, FailuresReportOnceAndFourWorkspacesReadAtATime) {
    BootstrapFixture f;
    for (int w = 1; w <= 6; ++w) {
        f.organisation.spaces.push_back({hexId('a', w), "Espace", true, {{hexId('1', w), true, {}}}, {}});
    }
    f.organisation.serve(*f.transport);
    // Holding the brand reads shows how many run at once: six workspaces are ready, but only four
    // reads may be waiting.
    f.transport->hold(QStringLiteral("ledgra.business_profiles"));
    const auto loading = SharedResult<SupabaseStockPageComposition>::start(f.loader->load());
    EXPECT_EQ(f.transport->heldCount(), 4) << "one batch of four";
    const auto refused = [] {
        return FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied"));
    };
    // Two reads of the same batch fail, yet the callback must run once and a single exception must
    // come out. The other two are answered so that the batch can finish.
    f.transport->releaseFailure(0, refused());
    f.transport->releaseFailure(0, refused());
    f.transport->release(0);
    f.transport->release(0);
    ASSERT_TRUE(loading.isDone());
    // Code 42501 becomes a scope violation with an access message, where the XX000 error in the
    // page loader test becomes RepositoryUnavailable.
    EXPECT_EQ(messageOf<RepositoryScopeViolation>([&] { loading.get(); }),
              QStringLiteral("Accès refusé pour lecture des marques."));
    EXPECT_EQ(f.readFailures, 1);
    EXPECT_EQ(f.transport->callCount(QStringLiteral("ledgra.business_profiles")), 4) << "no later batch";
}

TEST(SupabaseStockReadOnlyCompositionLoaderTest, ReadsOnlyThroughTheReadOnlyTransport) {
    BootstrapFixture f;
    // An empty snapshot means no session. The load must fail at its first read, the workspaces,
    // before the transport records a call.
    f.probe.setSnapshot(LedgraSessionSnapshot());
    f.organisation.spaces = {{hexId('a', 1), "Kora", true, {}, {}}};
    EXPECT_EQ(messageOf<RepositoryUnavailable>([&] { f.load(); }),
              QStringLiteral("lecture des workspaces est temporairement indisponible."));
    EXPECT_TRUE(f.transport->calls().isEmpty()) << "nothing sent without a session";
}

} // namespace
} // namespace ledgra
