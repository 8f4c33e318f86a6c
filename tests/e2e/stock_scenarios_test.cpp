// The stock area's reads and writes end to end: the signed-in program's own
// backend client and transport against the sample backend. The stock screens
// build on these.
#include "await_task.h"
#include "core/persistence/repository_errors.h"
#include "e2e_program.h"
#include "failure_text.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/data/stock_remote_paging.h"
#include "features/stock/data/stock_retail_session_transport.h"
#include "features/stock/data/stock_shop_directory_loader.h"
#include "features/stock/data/supabase_stock_location_repository.h"
#include "features/stock/data/supabase_stock_read_only_composition_loader.h"
#include "features/stock/data/supabase_stock_retail_composition_loader.h"
#include "features/stock/data/supabase_stock_retail_repository.h"
#include "integrations/supabase/supabase_ledgra_session_probe.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ledgra::test {
namespace {

// Ids of the sample backend's rows. The shelf and the reserve are the two active locations of the
// first shop; the second shop is also the store to which the online shop is bound at start-up.
const QString kAkwa = QStringLiteral("9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001");
const QString kBastos = QStringLiteral("9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4002");
const QString kAkwaShelf = QStringLiteral("1d2e3f4a-8888-4c9d-8e0f-000000001001");
const QString kAkwaReserve = QStringLiteral("1d2e3f4a-8888-4c9d-8e0f-000000001002");

// The helpers build on each other: signIn makes the transport, readOnlyComposition needs that
// transport and makes the probe, and stockShops needs both. Members are destroyed in reverse
// order, so the session goes before the probe and transport it was built from, and the program
// with its client goes last.
struct StockScenario : ::testing::Test {
    void signIn(const char *email, const char *password) {
        ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(email), QString::fromLatin1(password)));
        ASSERT_TRUE(program.waitForShell());
        // Made only once the shell is up, so the client it wraps is already signed in. Every other
        // helper dereferences this pointer.
        transport = std::make_unique<SupabaseLedgraTransport>(*program.client, program.clock);
    }

    // Lists a shop's locations through the repository's paging and joins the pages into one
    // vector. The page size of two makes a shop with three locations take two pages, one of two
    // and one of one.
    std::vector<StockLocation> locationsOf(const QString &store) {
        SupabaseStockLocationRepository locations(*transport);
        // The repository is captured by reference, which holds because awaitTask finishes the
        // collection before this function returns. The store id is copied.
        const auto fetch = [&locations, store](RepositoryPageRequest request) {
            return locations.list(std::move(request), StoreId(store), WorkspaceId(QString::fromLatin1(kKora)));
        };
        return awaitTask(StockRepositoryPageCollector::collect(fetch, 5000, 2));
    }

    // The read-only composition as the start-up gate loads it.
    StockPageComposition readOnlyComposition() {
        probe = std::make_unique<SupabaseLedgraSessionProbe>(*program.client, program.clock);
        // This shared pointer has an empty owner, so it points at the transport without owning it
        // and never deletes it. The fixture's unique_ptr stays the owner and must outlive whatever
        // the loader builds with it.
        const std::shared_ptr<LedgraRemoteTransport> lent(std::shared_ptr<void>(), transport.get());
        const auto loader = SupabaseStockReadOnlyCompositionLoader::fromTransport({}, *probe, lent);
        return awaitTask(loader->load());
    }

    // Loads the shop directory for the workspaces of a composition. readOnlyComposition must have
    // run first, because the probe it creates is dereferenced here; passing its result as the
    // argument ensures that order.
    QList<StockStoreOption> stockShops(const StockPageComposition &composition) {
        const LedgraSessionSnapshot signedIn = awaitTask(probe->snapshot());
        // The user id is dereferenced without a check, so a signed-in session is a precondition.
        // The session is a fixture member and stays alive after the directory has been read.
        session = std::make_unique<StockRetailSessionTransport>(*transport, *probe, *signedIn.userId());
        StockShopDirectoryLoader directory(*session, {}, program.clock);
        return awaitTask(directory.load(composition.catalog().workspaces()));
    }

    E2eProgram program;
    std::unique_ptr<SupabaseLedgraTransport> transport;
    std::unique_ptr<SupabaseLedgraSessionProbe> probe;
    std::unique_ptr<StockRetailSessionTransport> session;
};

// Reads both shops, writes one location twice, then lists again to see what the two writes left
// behind.
TEST_F(StockScenario, TheOwnerListsAndCreatesLocations) {
    signIn(kOwnerEmail, kOwnerPassword);
    const std::vector<StockLocation> akwa = locationsOf(kAkwa);
    ASSERT_EQ(akwa.size(), 3u) << "two pages of two";
    EXPECT_EQ(akwa[0].name(), QStringLiteral("Rayon principal"));
    EXPECT_FALSE(akwa[2].isActive());
    // The starting count for the second shop. It is compared with the count after the writes.
    EXPECT_EQ(locationsOf(kBastos).size(), 1u);

    SupabaseStockLocationRepository locations(*transport);
    // A fixed id, used both for the location and inside its idempotency key. The two writes below
    // therefore carry the same key.
    const QString id = QStringLiteral("1d2e3f4a-8888-4c9d-8e0f-00000000a0f1");
    const StockLocation draft(StockLocationId(id), WorkspaceId(QString::fromLatin1(kKora)), StoreId(kBastos),
                              QStringLiteral("VITRINE"), QStringLiteral(" Vitrine Bastos "), StockLocationKind::store,
                              QStringLiteral("stock-location:") + id);
    const StockLocation written = awaitTask(locations.upsertIdempotently(draft));
    // The draft's name has a space at each end, and the name that comes back has none.
    EXPECT_EQ(written.name(), QStringLiteral("Vitrine Bastos"));
    EXPECT_EQ(written.storeId(), StoreId(kBastos));
    // The same write again is answered from the backend's ledger.
    EXPECT_EQ(awaitTask(locations.upsertIdempotently(draft)), written);
    // One location before and two after: the repeated write returned the first result and added no
    // third row.
    EXPECT_EQ(locationsOf(kBastos).size(), 2u);
    EXPECT_EQ(awaitTask(locations.findById(StockLocationId(kAkwaShelf), WorkspaceId(QString::fromLatin1(kKora))))
                  ->code(),
              QStringLiteral("RAYON"));
}

// Reading and writing are restricted differently. A shop outside the cashier's reach reads as an
// empty list, with no error, while a write raises a scope violation.
TEST_F(StockScenario, ACashierSeesHerShopOnlyAndMayNotWrite) {
    signIn(kCashierEmail, kCashierPassword);
    EXPECT_EQ(locationsOf(kAkwa).size(), 3u);
    EXPECT_TRUE(locationsOf(kBastos).empty()) << "a member kept to one shop";
    SupabaseStockLocationRepository locations(*transport);
    const QString id = QStringLiteral("1d2e3f4a-8888-4c9d-8e0f-00000000a0f2");
    // The draft targets the shop the cashier can read, so the refusal concerns the right to write
    // and not the choice of shop.
    const StockLocation draft(StockLocationId(id), WorkspaceId(QString::fromLatin1(kKora)), StoreId(kAkwa),
                              QStringLiteral("CAISSE"), QStringLiteral("Caisse"), StockLocationKind::store,
                              QStringLiteral("stock-location:") + id);
    EXPECT_EQ(messageOf<RepositoryScopeViolation>([&] { awaitTask(locations.upsertIdempotently(draft)); }),
              QStringLiteral("Accès refusé pour écriture emplacement."));
}

// Loads the composition, opens a controller on it and moves from one location to another. The
// expected figures all come from the sample data.
TEST_F(StockScenario, TheOwnersStockLoadsReadOnlyAtStartAndShowsALocation) {
    signIn(kOwnerEmail, kOwnerPassword);
    // These checks must stay ahead of readOnlyComposition, whose own requests would otherwise
    // satisfy them.
    EXPECT_FALSE(program.exchanges("/rest/v1/catalog_items").isEmpty()) << "the gate loaded the stock composition";
    EXPECT_FALSE(program.exchanges("/rest/v1/locations").isEmpty());

    const StockPageComposition composition = readOnlyComposition();
    EXPECT_EQ(composition.runtimeMode(), StockPageRuntimeMode::remoteReadOnly);
    const StockContextCatalog &catalog = composition.catalog();
    ASSERT_EQ(catalog.workspaces().size(), 3);
    EXPECT_EQ(catalog.workspaces()[0].name, QStringLiteral("Maison Kora"));
    QStringList kora;
    for (const StockStoreOption &store : catalog.storesFor(QString::fromLatin1(kKora))) {
        kora << store.name;
    }
    EXPECT_EQ(kora, (QStringList{QStringLiteral("Kora Akwa"), QStringLiteral("Kora Bastos")})) << "active shops only";
    // The repository lists three locations for this shop, one of them inactive, so the catalog
    // keeps two.
    EXPECT_EQ(catalog.locationsFor(kAkwa).size(), 2) << "the inactive location is left out";

    const std::unique_ptr<StockPageController> controller = composition.createController();
    awaitTask(controller->initialize());
    const StockPageState &state = controller->state();
    ASSERT_EQ(state.status(), StockPageStatus::ready);
    // With nothing chosen beforehand, initialize settles on the first workspace, its first shop
    // and that shop's first location. The last field is the shop key, which stays empty for a
    // point of sale.
    EXPECT_EQ(state.selection(), (StockPageSelection{QString::fromLatin1(kKora), kAkwa, kAkwaShelf, std::nullopt}));
    EXPECT_TRUE(state.policy().isReadOnly());
    const StockPageData &data = *state.data();
    ASSERT_EQ(data.availability().size(), 3);
    EXPECT_EQ(data.availability()[0].label, QStringLiteral("KC-SAV-250"));
    // Thousandths of a unit: 29000 on hand against 27000 available leaves 2000, or two units, held
    // back.
    EXPECT_EQ(data.onHandMilliunits(), 29000);
    EXPECT_EQ(data.availableMilliunits(), 27000);
    ASSERT_EQ(data.movements().size(), 3);
    EXPECT_EQ(data.movements()[0].kindLabel, QStringLiteral("Réception"));
    // Movements are signed, so stock leaving the location is negative.
    EXPECT_EQ(data.movements()[2].quantityDeltaMilliunits, -2000);
    EXPECT_EQ(data.reservations().size(), 1);
    EXPECT_EQ(data.inventories().front().lineCount, 3);
    ASSERT_EQ(data.alerts().size(), 1) << "the reserve's alert belongs to another location";
    EXPECT_EQ(data.alerts()[0].severity, StockAlertViewSeverity::stockout);
    EXPECT_EQ(data.locations().size(), 3);
    EXPECT_TRUE(data.canViewSummary()) << "the owner sees the summary";

    awaitTask(controller->selectLocation(kAkwaReserve));
    // Availability follows the selected location: three rows on the shelf, one in the reserve.
    EXPECT_EQ(controller->state().data()->availability().size(), 1);
    // The owner is refused here because the composition is read-only. The message is the same
    // whatever rights the signed-in account holds.
    EXPECT_EQ(controller->actionDisabledReason(StockPageAction::recordReceipt),
              QStringLiteral("Consultation uniquement : action réservée au gestionnaire."));
}

// Compares the number of requests after start-up with the number after a second directory load.
// The counts accumulate over the session, so the first pair must be checked before stockShops
// runs.
TEST_F(StockScenario, TheOwnersStockShopsAreBoundWhereTheBackendMay) {
    signIn(kOwnerEmail, kOwnerPassword);
    // The gate's start-up load bound the online shop; the Vantro one waits for its brand.
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/ensure_stock_shop_v1").size(), 2);
    // One read for each of the three workspaces, plus a second read of the workspace in which a
    // shop was just bound: 3 + 1 = 4.
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/read_stock_shops_v1").size(), 4) << "Kora read again";
    const QList<StockStoreOption> shops = stockShops(readOnlyComposition());
    QStringList names;
    for (const StockStoreOption &shop : shops) {
        names << shop.name;
    }
    // The order matters, since the checks below pick shops by their index in this list.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Kora Akwa"), QStringLiteral("Kora en ligne"),
                                  QStringLiteral("Kora Vantro"), QStringLiteral("Atelier Bonapriso"),
                                  QStringLiteral("Lumière Centre")}));
    EXPECT_EQ(shops[1].id, kBastos) << "bound at start-up";
    EXPECT_EQ(shops[1].shop->identity().logoUrl(), QStringLiteral("https://cdn.example.com/kora/logo.png"));
    // Without a bound store the option has no store id to carry, so its id is a different one. The
    // bound online shop above carries the store's id instead.
    EXPECT_FALSE(shops[2].shop->ledgraStoreId()) << "its brand must be chosen first";
    EXPECT_EQ(shops[2].id, QStringLiteral("b8e1f2a3-7777-4b8c-8d9e-0000000f0a02"));
    EXPECT_EQ(shops[2].shop->identity().logoUrl(), QStringLiteral("https://cdn.example.com/kora/vantro.png"));
    EXPECT_FALSE(shops[4].shop->identity().logoUrl()) << "no logo from a local address";
    // Start-up tried two shops, and the second load tries only the one that is still unbound: 2 +
    // 1 = 3.
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/ensure_stock_shop_v1").size(), 3) << "only the deferred one again";
    // The second load reads each of the three workspaces once, 4 + 3 = 7. A new binding would have
    // cost one more read.
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/read_stock_shops_v1").size(), 7) << "nothing bound, nothing read again";
}

// Follows the cashier through both the read-only composition and the shop directory, and each must
// hold the same single shop.
TEST_F(StockScenario, ACashiersStockIsHerShop) {
    signIn(kCashierEmail, kCashierPassword);
    const StockPageComposition composition = readOnlyComposition();
    ASSERT_EQ(composition.catalog().stores().size(), 1);
    EXPECT_EQ(composition.catalog().stores()[0].id, kAkwa);
    const std::unique_ptr<StockPageController> controller = composition.createController();
    awaitTask(controller->initialize());
    ASSERT_EQ(controller->state().status(), StockPageStatus::ready);
    EXPECT_FALSE(controller->state().data()->canViewSummary());

    const QList<StockStoreOption> shops = stockShops(composition);
    ASSERT_EQ(shops.size(), 1);
    EXPECT_EQ(shops[0].id, kAkwa);
    // Covers start-up as well as the directory load just made: binding a shop is not even
    // attempted for this account.
    EXPECT_TRUE(program.exchanges("/rest/v1/rpc/ensure_stock_shop_v1").isEmpty());
}

// The start-up gate's writable composition, then a shop's retail context
// through its repository: rights, active locations, sales location, products.
TEST_F(StockScenario, TheOwnersWritableStockLoadsAndReadsAShopsContext) {
    signIn(kOwnerEmail, kOwnerPassword);
    // Checked before the loader below sends its own requests, so what it sees comes from start-up.
    EXPECT_FALSE(program.exchanges("/rest/v1/rpc/read_stock_shops_v1").isEmpty()) << "the gate loaded the directory";
    probe = std::make_unique<SupabaseLedgraSessionProbe>(*program.client, program.clock);
    SupabaseStockRetailCompositionLoader loader(*transport, *probe, program.clock);
    const StockPageComposition composition = awaitTask(loader.load());
    EXPECT_EQ(composition.runtimeMode(), StockPageRuntimeMode::remoteWritable);
    ASSERT_TRUE(composition.hasRetailRepository());
    QStringList kora;
    for (const StockStoreOption &store : composition.catalog().storesFor(QString::fromLatin1(kKora))) {
        kora << store.id;
    }
    // Tests membership and not the whole list, so other shops of the workspace may appear in any
    // order.
    EXPECT_TRUE(kora.contains(kAkwa) && kora.contains(kBastos)) << kora.join(u',').toStdString();

    // A reference to the repository the composition holds, so the composition has to stay in scope
    // for as long as it is used.
    SupabaseStockRetailRepository &repository = *composition.retailRepository();
    const StockRetailContext akwa =
        awaitTask(repository.context(StockPageSelection{QString::fromLatin1(kKora), kAkwa}));
    EXPECT_TRUE(akwa.capabilities.canManage);
    EXPECT_EQ(akwa.capabilities.timezone, QStringLiteral("Africa/Douala"));
    EXPECT_EQ(akwa.locations.size(), 2) << "active locations only";
    EXPECT_EQ(akwa.salesPolicy.locationId, kAkwaShelf);
    // The revision counts saved choices of the sales location. A shop that has none, like the
    // online one below, reports 0.
    EXPECT_EQ(akwa.salesPolicy.revision, 2);
    ASSERT_EQ(akwa.products.size(), 4);
    EXPECT_FALSE(akwa.products[0].name.isEmpty());
    EXPECT_EQ(akwa.products[0].currencyCode, QStringLiteral("XAF"));

    // The online shop, bound to Bastos at start-up, reads its products by shop.
    const StockPageSelection online{QString::fromLatin1(kKora), kBastos, std::nullopt,
                                    QStringLiteral("youcan:a7d1e2f3-6666-4a7b-9c8d-00000000e001")};
    const StockRetailContext bastos = awaitTask(repository.context(online));
    EXPECT_EQ(bastos.salesPolicy.revision, 0) << "no sales location chosen yet";
    // The first context was read without a shop key and did not use this endpoint, so the one
    // request belongs to the online shop.
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/list_stock_products_by_shop_v2").size(), 1);

    // The owner's shop operations: every source, logos from the directory, a version.
    const std::unique_ptr<SupabaseShopOperationsRepository> operations = repository.shopOperations();
    const QList<ShopOperation> shops = awaitTask(operations->list(QString::fromLatin1(kKora)));
    // Three shops, although the catalog check above names only two stores: the operations list
    // also includes shops from other sources.
    ASSERT_EQ(shops.size(), 3);
    EXPECT_EQ(shops[1].provider(), QStringLiteral("YouCan"));
    const QString version = awaitTask(operations->version(QString::fromLatin1(kKora)));
    EXPECT_EQ(version.size(), 32);
    // The version is compared for equality only. Two reads with no write between them must give
    // the same text.
    EXPECT_EQ(awaitTask(operations->version(QString::fromLatin1(kKora))), version) << "nothing changed";
}

// The owner's four stock writes at Akwa, each confirmed by the backend; a
// retried receipt replays the first one instead of receiving twice.
TEST_F(StockScenario, TheOwnerReceivesGoodsAndChoosesTheSalesLocation) {
    // The steps depend on each other: the receipt comes first, then a refused one, then the sales
    // location, tracking and a new location. Each context read in between is the baseline for the
    // next comparison.
    signIn(kOwnerEmail, kOwnerPassword);
    probe = std::make_unique<SupabaseLedgraSessionProbe>(*program.client, program.clock);
    SupabaseStockRetailCompositionLoader loader(*transport, *probe, program.clock);
    const StockPageComposition composition = awaitTask(loader.load());
    ASSERT_TRUE(composition.hasRetailRepository());
    SupabaseStockRetailRepository &repository = *composition.retailRepository();
    const StockPageSelection akwa{QString::fromLatin1(kKora), kAkwa};
    // The writer is obtained for one selection, and the same selection is passed again with each
    // write.
    SupabaseStockRetailWriter &writer = repository.writerFor(akwa);

    const QString soap = QStringLiteral("e5b1c2d3-4444-4e5f-9a6b-00000000c001");
    // The movement id identifies the receipt, which is what makes a retry recognisable. The
    // quantity of 2500 is two and a half units, and the cost of 800 is the draft's own, distinct
    // from the catalog's 1200 read below.
    const StockReceiptDraft draft{QStringLiteral("7a1b2c3d-0000-4e5f-8a6b-000000000001"), kAkwaShelf, soap, 2500,
                                  program.clock.now().plus(std::chrono::hours(-1)), 800, QStringLiteral("XAF"),
                                  QStringLiteral("Livraison du matin")};
    const StockRetailContext opened = awaitTask(repository.context(akwa));
    const auto soapProduct = std::find_if(opened.products.begin(), opened.products.end(),
                                          [&](const StockRetailProduct &p) { return p.catalogItemId == soap; });
    // Must stop the test when the product is missing, because the iterator is dereferenced on the
    // next line.
    ASSERT_NE(soapProduct, opened.products.end());
    EXPECT_EQ(awaitTask(repository.readReceiptCatalogCost(akwa, *soapProduct)), 1200) << "the catalog's cost";

    awaitTask(writer.receive(akwa, draft));
    // The same draft with the same movement id stands for a retry after an unclear answer.
    awaitTask(writer.receive(akwa, draft));
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/prepare_receipt_valuation_v1").size(), 1) << "prepared once";
    // The retry skips the valuation, already prepared, but does send the movement again.
    // Recognising the repeat is left to the backend.
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/record_stock_movement_v1").size(), 2);

    StockReceiptDraft retired = draft;
    // A new movement id is needed, as the old one would make this a retry of the first receipt.
    // The location is then replaced by the shop's inactive one, which is the reason for the
    // refusal.
    retired.movementId = QStringLiteral("7a1b2c3d-0000-4e5f-8a6b-000000000002");
    retired.locationId = QStringLiteral("1d2e3f4a-8888-4c9d-8e0f-000000001003");
    EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(writer.receive(akwa, retired)); }),
              QStringLiteral("Emplacement physique actif de cette boutique requis."));

    const StockRetailContext before = awaitTask(repository.context(akwa));
    // The write states the revision it is based on, so the context must be read just before it. A
    // revision read earlier could already be out of date.
    awaitTask(writer.saveSalesLocation(akwa, kAkwaReserve, before.salesPolicy.revision,
                                       QStringLiteral("7a1b2c3d-0000-4e5f-8a6b-000000000003")));
    const StockRetailContext after = awaitTask(repository.context(akwa));
    EXPECT_EQ(after.salesPolicy.locationId, kAkwaReserve);
    // Only an increase is required, not a step of exactly one.
    EXPECT_GT(after.salesPolicy.revision, before.salesPolicy.revision);

    awaitTask(writer.enableTracking(akwa, QStringLiteral("e5b1c2d3-4444-4e5f-9a6b-00000000c004"),
                                    QStringLiteral("7a1b2c3d-0000-4e5f-8a6b-000000000004")));
    awaitTask(writer.createLocation(akwa, StockLocationDraft{QStringLiteral("7a1b2c3d-0000-4e5f-8a6b-000000000005"),
                                                             QStringLiteral("VITRINE"), QStringLiteral("Vitrine")}));
    const StockRetailContext last = awaitTask(repository.context(akwa));
    // Compared with the context read after the sales location was saved; only tracking and the new
    // location were written since.
    EXPECT_EQ(last.locations.size(), after.locations.size() + 1);
    bool tracked = false;
    for (const StockRetailProduct &product : last.products) {
        // Once the product has been found with tracking on, the flag stays true for the rest of
        // the loop. A product missing from the list leaves it false and fails the test.
        tracked = tracked || (product.catalogItemId.endsWith(u"c004") && product.trackStock);
    }
    EXPECT_TRUE(tracked);
}

// The retail stock controller over the sample backend: the first shop's
// period loads, then a goods receipt is written, reloaded and verified.
TEST_F(StockScenario, TheRetailControllerReceivesGoodsAndVerifiesThemByReloading) {
    // Here the writes go through the controller, which runs the operation, reloads the period and
    // publishes the outcome through error() and success().
    signIn(kOwnerEmail, kOwnerPassword);
    probe = std::make_unique<SupabaseLedgraSessionProbe>(*program.client, program.clock);
    SupabaseStockRetailCompositionLoader loader(*transport, *probe, program.clock);
    const StockPageComposition composition = awaitTask(loader.load());
    ASSERT_TRUE(composition.hasRetailRepository());
    // Declared after the composition, and so destroyed before it, because it works on the
    // composition's repository.
    StockRetailController controller(composition.catalog(), composition.retailRepository(), nullptr, program.clock);
    awaitTask(controller.initialize());
    ASSERT_TRUE(controller.context()) << controller.error().value_or(QString()).toStdString();
    EXPECT_EQ(controller.selection(), (StockPageSelection{QString::fromLatin1(kKora), kAkwa, std::nullopt, std::nullopt}))
        << "a point of sale of the program carries no shop key";
    EXPECT_EQ(controller.from(), QDate(2025, 12, 3));
    // Both ends count: 3 to 31 December is 29 days, and 1 January makes 30.
    EXPECT_EQ(controller.to(), QDate(2026, 1, 1)) << "thirty days ending on the shop's today";
    EXPECT_TRUE(controller.canManage());
    EXPECT_TRUE(controller.canViewSummary());
    ASSERT_FALSE(controller.history()->availability().isEmpty());

    const QString soap = QStringLiteral("e5b1c2d3-4444-4e5f-9a6b-00000000c001");
    const StockReceiptDraft draft{QStringLiteral("7a1b2c3d-0000-4e5f-8a6b-0000000000e1"), kAkwaShelf, soap, 2500,
                                  program.clock.now().plus(std::chrono::hours(-1)), 800, QStringLiteral("XAF"),
                                  QStringLiteral("Livraison du soir")};
    // initialize has already read the history, so the reload is measured as a difference from this
    // count.
    const qsizetype histories = program.exchanges("/rest/v1/rpc/read_stock_history_v2").size();
    // The draft is captured by value because the operation is moved into the controller and must
    // carry its own data. The repository and the selection are supplied by the controller when it
    // runs.
    StockRetailController::Operation receiving = [draft](SupabaseStockRetailRepository &repository,
                                                         const StockPageSelection &selection) {
        return repository.writerFor(selection).receive(selection, draft);
    };
    awaitTask(controller.mutate(std::move(receiving)));
    EXPECT_FALSE(controller.error());
    // mutate was called without a success text, so none is published. The inventory test passes
    // one and reads it back.
    EXPECT_FALSE(controller.success()) << "a receipt carries no text";
    EXPECT_FALSE(controller.writing());
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/prepare_receipt_valuation_v1").size(), 1);
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/record_stock_movement_v1").size(), 1);
    EXPECT_FALSE(program.exchanges("/rest/v1/stock_movements").isEmpty()) << "the receipt read back";
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/read_stock_history_v2").size(), histories + 1) << "the verifying reload";
    // A failed reload would also raise the count, so every history request must have succeeded.
    for (const sample::SampleExchange &exchange : program.exchanges("/rest/v1/rpc/read_stock_history_v2")) {
        EXPECT_EQ(exchange.status, 200);
    }

    const QList<StockRetailMovement> &journal = controller.history()->movements();
    ASSERT_EQ(journal.size(), 1);
    EXPECT_EQ(journal[0].id, draft.movementId);
    EXPECT_EQ(journal[0].quantityDeltaMilliunits, 2500);
    // Narrows the history to one product. Its receipts then equal the 2500 just written, so the
    // summary agrees with the journal.
    const QList<StockRetailSummary> soapRow = forProduct(*controller.history(), soap).summary();
    ASSERT_EQ(soapRow.size(), 1);
    EXPECT_EQ(soapRow[0].receiptsMilliunits, 2500);

    // The workspace's Vantro shop still waits for its binding: no total of all shops.
    awaitTask(controller.selectAllStores());
    // The expected outcome is an error and not a partial sum: one unbound shop is enough to
    // withhold the total.
    EXPECT_EQ(controller.error(), QStringLiteral("Certaines boutiques attendent leur raccordement. Le total de toutes "
                                                 "les boutiques ne peut pas être confirmé."));
}

// A physical count end to end: a preview answers the balance's version, the
// controller records it with that version and reloads, a retry replays the
// same key, and the shop's latest counts list it first.
TEST_F(StockScenario, TheOwnerCountsStockThroughAPreviewAndFindsTheCountListed) {
    // The order is preview, record, retry, then a stale attempt. The version from the preview ties
    // the count to the balance it was compared with.
    signIn(kOwnerEmail, kOwnerPassword);
    probe = std::make_unique<SupabaseLedgraSessionProbe>(*program.client, program.clock);
    SupabaseStockRetailCompositionLoader loader(*transport, *probe, program.clock);
    const StockPageComposition composition = awaitTask(loader.load());
    ASSERT_TRUE(composition.hasRetailRepository());
    StockRetailController controller(composition.catalog(), composition.retailRepository(), nullptr, program.clock);
    awaitTask(controller.initialize());
    ASSERT_TRUE(controller.context()) << controller.error().value_or(QString()).toStdString();
    SupabaseStockRetailRepository &repository = *composition.retailRepository();
    // A copy, so the later calls keep this selection whatever the controller does with its own
    // while it reloads.
    const StockPageSelection akwa = *controller.selection();

    const QString soap = QStringLiteral("e5b1c2d3-4444-4e5f-9a6b-00000000c001");
    // The draft states the quantity counted, 20000 or twenty units, and not a difference. It has
    // no version yet; the preview supplies one.
    const StockInventoryEntryDraft draft{soap,
                                         kAkwaShelf,
                                         QStringLiteral("Recomptage du rayon"),
                                         QStringLiteral("7a1b2c3d-0000-4e5f-8a6b-0000000000f1"),
                                         program.clock.now().plus(std::chrono::hours(-1)),
                                         StockInventoryEntryMode::recount,
                                         20000,
                                         std::nullopt};
    const StockInventoryEntryPreview preview = awaitTask(repository.previewInventoryEntry(akwa, draft));
    // The adjustment is what brings the expected balance to the counted one. An expected 24000,
    // for instance, would need -4000 to reach 20000.
    EXPECT_EQ(preview.expectedAtEffectiveMilliunits + preview.adjustmentMilliunits, 20000);
    EXPECT_TRUE(preview.quantityKnown);
    EXPECT_FALSE(preview.financialApprovalRequired);

    // withVersion returns a new draft and leaves the original unchanged. The operation id is
    // carried over, so the record and its retry share one key.
    const StockInventoryEntryDraft versioned = draft.withVersion(preview.expectedVersion);
    StockRetailController::Operation recording = [versioned](SupabaseStockRetailRepository &repository,
                                                             const StockPageSelection &selection) {
        return repository.recordInventoryEntry(selection, versioned);
    };
    awaitTask(controller.mutate(std::move(recording), QStringLiteral("Inventaire enregistré. Le registre a été rechargé.")));
    EXPECT_FALSE(controller.error()) << controller.error().value_or(QString()).toStdString();
    EXPECT_EQ(controller.success(), QStringLiteral("Inventaire enregistré. Le registre a été rechargé."));
    // Goes straight to the repository, past the controller. The balance has moved on since the
    // preview, yet the call succeeds because the operation id is already known.
    awaitTask(repository.recordInventoryEntry(akwa, versioned));
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/record_inventory_entry_v1").size(), 2) << "the retry replays its key";

    const std::vector<Json> entries = awaitTask(repository.inventoryEntries(akwa));
    // Two requests were sent but only one count was added. A retry taken as a new count would make
    // three entries.
    ASSERT_EQ(entries.size(), 2u) << "the new count and the seeded base";
    EXPECT_EQ(entries[0]["mode"], "recount");
    EXPECT_EQ(entries[0]["lines"][0]["counted_milliunits"], 20000);
    EXPECT_EQ(entries[1]["mode"], "initial");

    // A count that was previewed at an older version is refused as a conflict.
    StockInventoryEntryDraft stale = versioned.withVersion(0);
    // A new operation id makes this a separate count whose version is really compared. With the
    // old id it would pass as a retry and never reach the conflict.
    stale.operationId = QStringLiteral("7a1b2c3d-0000-4e5f-8a6b-0000000000f2");
    // failureOf catches the named exception and returns what the second function takes from it,
    // here the kind, so the check does not depend on the message text.
    EXPECT_EQ(failureOf<RepositoryException>([&] { awaitTask(repository.recordInventoryEntry(akwa, stale)); },
                                             [](const RepositoryException &e) { return e.kind(); }),
              RepositoryException::Kind::writeConflict);
}

// An online shop's writes go through the shop command: the sales location
// and product tracking of "Kora en ligne", bound to Bastos at start-up.
TEST_F(StockScenario, TheRetailControllerWritesForAnOnlineShopThroughTheShopCommand) {
    signIn(kOwnerEmail, kOwnerPassword);
    probe = std::make_unique<SupabaseLedgraSessionProbe>(*program.client, program.clock);
    SupabaseStockRetailCompositionLoader loader(*transport, *probe, program.clock);
    const StockPageComposition composition = awaitTask(loader.load());
    StockRetailController controller(composition.catalog(), composition.retailRepository(), nullptr, program.clock);
    // Selecting the shop takes the place of initialize, which would open the first shop. The shop
    // key in the last argument marks it as an online shop; the store id alone would address the
    // point of sale.
    awaitTask(controller.selectStore(QString::fromLatin1(kKora), kBastos,
                                     QStringLiteral("youcan:a7d1e2f3-6666-4a7b-9c8d-00000000e001")));
    ASSERT_TRUE(controller.context()) << controller.error().value_or(QString()).toStdString();
    ASSERT_TRUE(controller.canManage());
    EXPECT_EQ(controller.context()->salesPolicy.revision, 0);

    const QString shelf = QStringLiteral("1d2e3f4a-8888-4c9d-8e0f-000000001004");
    // Unlike the writer's method, this one takes no revision from the caller. Its success text is
    // set after the saved location has been read back.
    awaitTask(controller.saveSalesLocation(shelf, QStringLiteral("7a1b2c3d-0000-4e5f-8a6b-0000000000e2")));
    EXPECT_EQ(controller.success(), QStringLiteral("Emplacement des ventes enregistré et vérifié."));
    EXPECT_EQ(controller.context()->salesPolicy.locationId, shelf);
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/shop_operation_stock_command_v1").size(), 1);
    // The store's own sales policy endpoint stays unused, which shows that the shop key decides
    // the route a write takes.
    EXPECT_TRUE(program.exchanges("/rest/v1/rpc/save_store_sales_policy_v1").isEmpty());

    const QString coffret = QStringLiteral("e5b1c2d3-4444-4e5f-9a6b-00000000c004");
    // Gives three answers: empty when the product is not in the context, otherwise whether it is
    // tracked. The context is fetched on each call, so a later call sees the reloaded products.
    const auto tracked = [&] {
        for (const StockRetailProduct &product : controller.context()->products) {
            if (product.catalogItemId == coffret) {
                return std::optional<bool>(product.trackStock);
            }
        }
        return std::optional<bool>();
    };
    // An empty optional does not equal false, so this also fails when the product is missing.
    ASSERT_EQ(tracked(), false);
    StockRetailProduct product;
    product.catalogItemId = coffret;
    awaitTask(controller.trackProduct(product));
    // Tracking runs through a queue of its own, and the success text and the new context are
    // checked only once that queue is idle.
    awaitTask(controller.tracking().whenIdle().task());
    EXPECT_EQ(controller.success(), QStringLiteral("1 suivi(s) activé(s) et vérifié(s). Aucune quantité créée."))
        << controller.error().value_or(QString()).toStdString();
    EXPECT_EQ(tracked(), true);
    // One command for the sales location and one for tracking, both through the same endpoint.
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/shop_operation_stock_command_v1").size(), 2);
}

} // namespace
} // namespace ledgra::test
