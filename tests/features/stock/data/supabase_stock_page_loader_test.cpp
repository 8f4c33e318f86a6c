/*
 * Checks how the page loader turns remote answers into one StockPageData, using a fake transport
 * in place of a server. LoaderFixture scripts an empty answer for each table and a granting
 * capability answer, so a test replaces just the answers it cares about before it calls load().
 * The tests then look at both ends of the path: the requests the transport recorded, and the views
 * or the exception that come out. Where timing matters, reads are held on the transport and
 * released by hand. Scripted answers stay in the transport, so each test builds its own fixture.
 */
#include "features/stock/data/supabase_stock_page_loader.h"

#include "await_task.h"
#include "core/async/shared_result.h"
#include "core/persistence/repository_errors.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "features/stock/stock_test_rows.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;

// Answers are scripted under the schema and the name joined by a dot, while a recorded
// RemoteSelectRequest keeps the two parts in separate fields.
const QString kBalances = QStringLiteral("kelvro.stock_balances");
const QString kReservations = QStringLiteral("kelvro.stock_reservations");
const QString kMovements = QStringLiteral("kelvro.stock_movements");
const QString kInventories = QStringLiteral("kelvro.inventory_counts");
const QString kLocations = QStringLiteral("kelvro.locations");
const QString kAlerts = QStringLiteral("kelvro.reorder_alerts_v1");
const QString kCapabilities = QStringLiteral("kelvro.read_stock_capabilities_v1");

const StockPageSelection kSelection{kStockWorkspace, kStockStore, kStockLocation, std::nullopt};

struct LoaderFixture {
    LoaderFixture() {
        transport = std::make_shared<FakeLedgraTransport>();
        // The lookup knows articles 1 and 2 and throws for the rest. A row that names another
        // article, such as balanceRow(9), therefore makes the whole load fail with the text thrown
        // here.
        loader = SupabaseStockPageLoader::fromTransport(
            [](const CatalogItemId &id) {
                if (id.value() == stockId('e', 1)) {
                    return StockItemDisplay{QStringLiteral("PRD-001"), QStringLiteral("T-shirt")};
                }
                if (id.value() == stockId('e', 2)) {
                    return StockItemDisplay{QStringLiteral("PRD-002"), QStringLiteral("Kit")};
                }
                throw StateException(QStringLiteral("Article Kelvro indisponible dans la portée RLS."));
            },
            transport);
        // A load reads all six tables, so each needs an answer even when a test is about one of
        // them. An answer serves repeated loads, which lets a test call load() twice.
        for (const QString &table : {kBalances, kReservations, kMovements, kInventories, kLocations, kAlerts}) {
            transport->answer(table, "[]");
        }
        // The summary is granted by default, so a false canViewSummary() has to come from the
        // capability answer a test scripts itself.
        transport->answer(kCapabilities,
                          jsonBytes(Json{{"workspace_id", kStockWorkspace.toStdString()},
                                         {"store_id", kStockStore.toStdString()},
                                         {"timezone", "Africa/Douala"},
                                         {"can_read", true},
                                         {"can_manage", false},
                                         {"can_view_summary", true}}));
    }

    // Waits for the task and lets its exception through, so messageOf can check both the type and
    // the text of a failed load.
    StockPageData load(const StockPageSelection &selection = kSelection) {
        return awaitTask(loader->load(selection));
    }

    std::shared_ptr<FakeLedgraTransport> transport;
    std::shared_ptr<SupabaseStockPageLoader> loader;
};

// Going through a vector gives a JSON array even for a single row, which is the shape of a table
// answer.
Json rows(std::vector<Json> list) {
    return Json(std::move(list));
}

TEST(SupabaseStockPageLoaderTest, ALocationIsRequired) {
    LoaderFixture f;
    // The selection is refused before anything is sent, hence the check below that the transport
    // saw no call.
    EXPECT_EQ(messageOf<ArgumentException>(
                  [&] { f.load(StockPageSelection{kStockWorkspace, kStockStore, std::nullopt, std::nullopt}); }),
              QStringLiteral("Un emplacement est requis pour charger Kelvro."));
    EXPECT_TRUE(f.transport->calls().isEmpty());
}

TEST(SupabaseStockPageLoaderTest, SixReadsOfTheLocationAndItsShop) {
    LoaderFixture f;
    // The workspace goes in upper case on purpose: the table filters must carry it as
    // kStockWorkspace spells it, whereas the capability call at the end must keep the caller's
    // spelling.
    f.load(StockPageSelection{kStockWorkspace.toUpper(), kStockStore, kStockLocation, std::nullopt});
    const QList<RemoteFilter> location{{QStringLiteral("workspace_id"), kStockWorkspace, RemoteFilterOperator::equal},
                                       {QStringLiteral("location_id"), kStockLocation, RemoteFilterOperator::equal}};
    // Locations and alerts are read for the whole shop, not for the selected location. Alerts of
    // sibling locations can therefore come back, and the loader has to drop them itself.
    const QList<RemoteFilter> shop{{QStringLiteral("workspace_id"), kStockWorkspace, RemoteFilterOperator::equal},
                                   {QStringLiteral("store_id"), kStockStore, RemoteFilterOperator::equal}};
    const auto request = [](const char *table, const char *columns, const char *order, int limit,
                            QList<RemoteFilter> filters) {
        return RemoteSelectRequest{QStringLiteral("kelvro"), QString::fromLatin1(table), QString::fromLatin1(columns),
                                   QString::fromLatin1(order), limit, std::move(filters)};
    };
    // The entries stand in read order, because entry i is compared with recorded call i. The limit
    // of 201 lets an oversized table show itself: a 201st row can arrive, and the last test
    // expects 201 alerts to fail the load.
    const std::vector<RemoteSelectRequest> expected{
        request("stock_balances",
                "workspace_id,location_id,catalog_item_id,on_hand_milliunits,reserved_milliunits,version,updated_at",
                "catalog_item_id", 201, location),
        request("stock_reservations",
                "id,workspace_id,location_id,catalog_item_id,quantity_milliunits,source_type,source_id,status,"
                "idempotency_key,expires_at,created_at,updated_at,committed_movement_id",
                "id", 201, location),
        request("stock_movements",
                "id,workspace_id,location_id,catalog_item_id,kind,quantity_delta_milliunits,source_type,source_id,"
                "idempotency_key,correlation_id,reason,actor_id,occurred_at",
                "id", 201, location),
        request("inventory_counts",
                "id,workspace_id,location_id,reference,status,counted_at,finalized_at,cancelled_at,request_payload",
                "id", 201, location),
        request("locations",
                "id,workspace_id,store_id,code,name,kind,allow_negative_stock,is_active,created_at,updated_at", "id",
                201, shop),
        request("reorder_alerts_v1",
                "reorder_rule_id,workspace_id,store_id,location_id,catalog_item_id,minimum_available_milliunits,"
                "target_available_milliunits,lead_time_days,on_hand_milliunits,reserved_milliunits,"
                "suggested_order_milliunits,severity",
                "reorder_rule_id", 201, shop),
    };
    const QList<FakeLedgraTransport::Call> &calls = f.transport->calls();
    // Six table reads and one capability call. The check must stop the test on a mismatch, since
    // the lines below index into the list.
    ASSERT_EQ(calls.size(), 7);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(*calls[qsizetype(i)].request, expected[i]) << expected[i].table.toStdString();
    }
    EXPECT_EQ(calls[6].target(), kCapabilities) << "the summary access comes last";
    EXPECT_EQ(calls[6].parameters, (Json{{"p_workspace_id", kStockWorkspace.toUpper().toStdString()},
                                         {"p_store_id", kStockStore.toStdString()}}));
}

TEST(SupabaseStockPageLoaderTest, TheFirstFailureInReadOrderWins) {
    LoaderFixture f;
    for (const QString &table : {kBalances, kReservations, kMovements, kInventories, kLocations, kAlerts}) {
        // Held reads queue in the order they were started: balances 0, reservations 1, movements
        // 2, inventories 3, locations 4, alerts 5.
        f.transport->hold(table);
    }
    // Starts the load without waiting for it, so the test can answer the pending reads one at a
    // time.
    const auto loading = SharedResult<StockPageData>::start(f.loader->load(kSelection));
    ASSERT_EQ(f.transport->heldCount(), 6) << "all six started before any answer";
    const auto failure = [] {
        return FakeLedgraTransport::restError(QStringLiteral("XX000"), QStringLiteral("boom"));
    };
    f.transport->releaseFailure(5, failure()); // the alerts fail first
    f.transport->releaseFailure(1, failure()); // then the reservations
    // A released read leaves the queue, so index 0 is the next one each time. After the two
    // failures, these four calls answer balances, movements, inventories and locations.
    f.transport->release(0);
    f.transport->release(0);
    f.transport->release(0);
    f.transport->release(0);
    ASSERT_TRUE(loading.isDone());
    // The alerts failed earlier in time, but the reservations come earlier in read order, so
    // theirs is the message reported. The result does not depend on which answer arrives first.
    EXPECT_EQ(messageOf<RepositoryUnavailable>([&] { loading.get(); }),
              QStringLiteral("lecture réservations est temporairement indisponible."));
}

TEST(SupabaseStockPageLoaderTest, RowsOfTheLocation) {
    LoaderFixture f;
    // Row 1 keeps the defaults of balanceRow, which show up below as 48000 on hand and 7000
    // reserved; row 2 overrides both quantities.
    f.transport->answer(kBalances, jsonBytes(rows({balanceRow(1), balanceRow(2, {{"on_hand_milliunits", 9000},
                                                                                 {"reserved_milliunits", 5000}})})));
    f.transport->answer(kReservations, jsonBytes(rows({reservationRow(1, {{"status", "consumed"}})})));
    // Valuation columns a movement row should not carry are never read.
    f.transport->answer(kMovements,
                        jsonBytes(rows({movementRow(1, {{"unit_cost_minor", -5}, {"currency_code", "xaf"}}),
                                        movementRow(2, {{"kind", "sale_issue"},
                                                        {"quantity_delta_milliunits", "-3000"},
                                                        {"catalog_item_id", stockIdText('e', 2)}})})));
    f.transport->answer(kInventories, jsonBytes(rows({inventoryRow(1, {{"status", "finalized"}})})));
    f.transport->answer(kLocations, jsonBytes(rows({locationRow(1), locationRow(2, {{"kind", "warehouse"},
                                                                                     {"is_active", false}})})));
    // Four alerts go in and three come out: the fourth belongs to location 2. The severities
    // \"low\" and \"warning\" both end up as low.
    f.transport->answer(
        kAlerts, jsonBytes(rows({alertRow(1, {{"severity", "stockout"}}), alertRow(2, {{"severity", "low"}}),
                                 alertRow(3, {{"severity", "warning"}}),
                                 alertRow(4, {{"location_id", stockIdText('c', 2)}})})));
    const StockPageData data = f.load();

    EXPECT_EQ(data.availability(), (QList<StockAvailabilityView>{{QStringLiteral("PRD-001"), QStringLiteral("T-shirt"),
                                                                  48000, 7000},
                                                                 {QStringLiteral("PRD-002"), QStringLiteral("Kit"),
                                                                  9000, 5000}}));
    EXPECT_EQ(data.reservations(), (QList<StockReservationView>{{QStringLiteral("RSV-1"), QStringLiteral("T-shirt"),
                                                                 7000, StockReservationViewStatus::consumed}}));
    EXPECT_EQ(data.movements(),
              (QList<StockMovementView>{
                  {QStringLiteral("MVT-1"), QStringLiteral("T-shirt"), QStringLiteral("Réception"), 9000},
                  {QStringLiteral("MVT-2"), QStringLiteral("Kit"), QStringLiteral("Sortie vente"), -3000}}));
    // Only the status was overridden, so the 2 comes from the default row of inventoryRow.
    EXPECT_EQ(data.inventories(),
              (QList<StockInventoryView>{{QStringLiteral("INV-1"), 2, StockInventoryViewStatus::finalized}}));
    EXPECT_EQ(data.alerts(), (QList<StockAlertView>{
                                 {QStringLiteral("Kit"), 5000, 11000, StockAlertViewSeverity::stockout},
                                 {QStringLiteral("Kit"), 5000, 11000, StockAlertViewSeverity::low},
                                 {QStringLiteral("Kit"), 5000, 11000, StockAlertViewSeverity::low},
                             }))
        << "the alert of another location is checked, not shown";
    // An inactive location stays in this list with its flag false, unlike in the composition's
    // catalogue, which drops it.
    EXPECT_EQ(data.locations(),
              (QList<StockLocationView>{
                  {QStringLiteral("Rayon 1"), QStringLiteral("R1"), QStringLiteral("Boutique"), true},
                  {QStringLiteral("Rayon 2"), QStringLiteral("R2"), QStringLiteral("Entrepôt"), false}}));
    EXPECT_TRUE(data.canViewSummary());
}

TEST(SupabaseStockPageLoaderTest, OnlyTheLocationRowIsStillData) {
    LoaderFixture f;
    f.transport->answer(kLocations, jsonBytes(rows({locationRow(1)})));
    // A refused capability call must not fail the load; it only takes the summary away. A single
    // location row is enough for the page to count as not empty.
    f.transport->fail(kCapabilities, FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied")));
    const StockPageData data = f.load();
    EXPECT_FALSE(data.isEmpty());
    EXPECT_FALSE(data.canViewSummary()) << "a refused summary access";

    f.transport->answer(kCapabilities, "{\"workspace_id\":\"x\"}");
    EXPECT_FALSE(f.load().canViewSummary()) << "an answer of another shop";
}

TEST(SupabaseStockPageLoaderTest, AnswersOutOfScopeOrUnknownFailTheLoad) {
    // The state flag picks the expected exception type: StateException when the article lookup
    // throws, RepositoryValidationFailure when a row or a row count is rejected.
    struct Case {
        const char *what;
        QString table;
        Json rows;
        QString message;
        bool state = false;
    };
    // One row over what a read accepts, with distinct rows so that the count is the only thing
    // wrong.
    std::vector<Json> tooMany;
    for (int i = 1; i <= 201; ++i) {
        tooMany.push_back(alertRow(i));
    }
    // The scope cases return rows that the request's own filters should have excluded, so they
    // show that the loader checks the answers again. The validation messages name the read that
    // failed, while the lookup's message passes through unchanged.
    const std::vector<Case> cases{
        {"a balance of another location", kBalances, rows({balanceRow(1, {{"location_id", stockIdText('c', 2)}})}),
         QStringLiteral("Réponse distante invalide pour lecture disponibilités.")},
        {"a movement of another workspace", kMovements,
         rows({movementRow(1, {{"workspace_id", stockIdText('a', 2)}})}),
         QStringLiteral("Réponse distante invalide pour lecture mouvements.")},
        {"an alert of another shop", kAlerts, rows({alertRow(1, {{"store_id", stockIdText('b', 2)}})}),
         QStringLiteral("Réponse distante invalide pour alertes de réapprovisionnement.")},
        {"201 alerts", kAlerts, Json(tooMany),
         QStringLiteral("Réponse distante invalide pour alertes de réapprovisionnement.")},
        {"an unknown article", kBalances, rows({balanceRow(9)}),
         QStringLiteral("Article Kelvro indisponible dans la portée RLS."), true},
    };
    for (const Case &c : cases) {
        // A fresh fixture for each case keeps the bad answer of one case from failing the next.
        LoaderFixture f;
        f.transport->answer(c.table, jsonBytes(c.rows));
        if (c.state) {
            EXPECT_EQ(messageOf<StateException>([&] { f.load(); }), c.message) << c.what;
        } else {
            EXPECT_EQ(messageOf<RepositoryValidationFailure>([&] { f.load(); }), c.message) << c.what;
        }
    }
}

} // namespace
} // namespace ledgra
