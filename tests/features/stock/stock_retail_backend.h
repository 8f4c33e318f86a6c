/*
 * Stands in for the stock server in retail tests: answers are built from editable shop state, and
 * the repository under test reads them through a session transport built on the fake one. A test
 * adjusts a shop through at() and calls the repository; the handler registered by serve() then
 * looks the shop up by the store id in the call and builds the answer at that moment, so an edit
 * shows in the next answer built. Two handlers also write to the shop, so later reads reflect a
 * save. The handlers hold the backend's address, so it must not be copied or moved.
 */
#pragma once

#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/data/supabase_stock_retail_repository.h"
#include "features/stock/stock_test_organisation.h"
#include "features/stock/stock_test_rows.h"

#include <QByteArray>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ledgra::test {

// Shops of one workspace as the stock schema answers their retail reads:
// capabilities, locations, sales policy, products and journal pages. Every
// answer echoes the shop and period asked for; tests change a shop between
// calls and hold calls to answer them out of order.
struct RetailShop {
    // Douala is UTC+1 all year, so the backend clock's 23:30 UTC on 30 March is already 00:30 on
    // 31 March in the shop. Changing this zone or the clock can change which local day counts as
    // today.
    std::string timezone = "Africa/Douala";
    // These flags are only reported in answers. No handler refuses a call because of them, so a
    // shop with canManage false still takes a saved sales location.
    bool canRead = true;
    bool canManage = true;
    bool canViewSummary = true;
    // Keep the numbers ascending, because pages are cut by id without sorting: with {2, 1} and a
    // limit of 1, the second page asks for ids after 2 and location 1 is never returned.
    std::vector<int> locations{1}; // active location numbers: stockId('c', n)
    std::optional<int> salesLocation;
    qint64 revision = 0;
    Json products = Json::array();
    // Journal pages: the first answers a call without cursor, page k the call
    // after page k−1's cursor. Each holds summary, movements and availability.
    std::vector<Json> pages{Json::object()};
};

// The row starts untracked and with no physical article linked; a test passes just the keys that
// differ in changes.
inline Json retailProduct(int n, const Json &changes = Json::object()) {
    return withChanges(Json{{"catalog_item_id", stockIdText('e', n)},
                            {"physical_catalog_item_id", nullptr},
                            {"physical_article_name", nullptr},
                            {"name", "Article " + std::to_string(n)},
                            {"sku", "SKU-" + std::to_string(n)},
                            {"track_stock", false},
                            {"physical_stock_location_id", nullptr},
                            {"is_active", true},
                            {"currency_code", "XAF"},
                            {"sale_price_minor", 1500}},
                       changes);
}

// A period row that adds up: opening + receipts = closing = on hand, nothing reserved.
inline Json retailSummary(int n, qint64 opening, qint64 receipts = 0, const Json &changes = Json::object()) {
    // Computed before changes are applied, so overriding one amount does not rebalance the rest.
    // Opening 5000 and receipts 2000 give closing, on hand and available 7000; a test that then
    // sets sold to 1000 must also pass the new totals if the row should still add up.
    const qint64 closing = opening + receipts;
    return withChanges(Json{{"catalog_item_id", stockIdText('e', n)},
                            {"sku", "SKU-" + std::to_string(n)},
                            {"name", "Article " + std::to_string(n)},
                            {"opening_milliunits", opening},
                            {"receipts_milliunits", receipts},
                            {"sold_milliunits", 0},
                            {"other_milliunits", 0},
                            {"closing_milliunits", closing},
                            {"current_on_hand_milliunits", closing},
                            {"current_reserved_milliunits", 0},
                            {"current_available_milliunits", closing},
                            {"quantity_known", true},
                            {"known_at_period_end", true}},
                       changes);
}

// Nothing is reserved by default, so available equals onHand. A test that overrides one must
// override the other: 3000 on hand with 500 reserved needs 2500 available.
inline Json retailAvailability(int n, qint64 onHand, const Json &changes = Json::object()) {
    return withChanges(Json{{"catalog_item_id", stockIdText('e', n)},
                            {"sku", "SKU-" + std::to_string(n)},
                            {"name", "Article " + std::to_string(n)},
                            {"current_on_hand_milliunits", onHand},
                            {"current_reserved_milliunits", 0},
                            {"current_available_milliunits", onHand},
                            {"quantity_known", true}},
                       changes);
}

// The quantity is sent as text here, unlike the numeric amounts in summary and availability rows.
// Movement n gets its own id and source number, while item and location pick the article and place
// it refers to, so several movements can share both.
inline Json retailMovement(int n, const char *occurredAt, int item = 1, int location = 1) {
    return Json{{"id", stockIdText('d', n)},
                {"catalog_item_id", stockIdText('e', item)},
                {"sku", nullptr},
                {"name", "Article " + std::to_string(item)},
                {"location_id", stockIdText('c', location)},
                {"kind", "receipt"},
                {"quantity_delta_milliunits", "1000"},
                {"occurred_at", occurredAt},
                {"recorded_at", occurredAt},
                {"source_type", "receipt"},
                {"source_id", "REC-" + std::to_string(n)}};
}

// The signed-in session, the session transport and the repository are all built with this same
// user; keep them equal unless a test is about a change of user.
inline const QString kRetailUser = QStringLiteral("8d6f3c1a-5b2e-4c7d-9a0f-1e2d3c4b5a69");

struct RetailBackend {
    // Handlers can be registered here because the members, inner included, are already built when
    // the constructor body runs.
    RetailBackend() { serve(); }

    static QString store(int n) { return stockId('b', n); }
    static StockPageSelection shop(int n, std::optional<QString> location = std::nullopt) {
        return StockPageSelection{kStockWorkspace, store(n), std::move(location), std::nullopt};
    }
    // The offered shops 1..count, each a plain workspace shop.
    static StockContextCatalog catalog(int count) {
        // Offering a shop does not create its state: a shop no test has touched gets the
        // RetailShop defaults when a call first names it.
        QList<StockStoreOption> stores;
        for (int n = 1; n <= count; ++n) {
            stores.append(StockStoreOption{store(n), kStockWorkspace, QStringLiteral("Boutique %1").arg(n), std::nullopt});
        }
        return StockContextCatalog({}, stores, {StockWorkspaceOption{kStockWorkspace, QStringLiteral("Espace")}});
    }

    // Creates the shop with defaults on first use. The reference stays valid when other shops are
    // added, since map entries do not move.
    RetailShop &at(int n) { return shops[store(n).toStdString()]; }

    void serve() {
        // Echoes the ids from the call itself, so an answer matches its own request even when
        // calls overlap. Handlers capture this lambda by copy because they outlive serve().
        const auto scope = [](const Json &parameters) {
            return Json{{"workspace_id", parameters.at("p_workspace_id")}, {"store_id", parameters.at("p_store_id")}};
        };
        inner.answerWith(QStringLiteral("kelvro.read_stock_capabilities_v1"), [this, scope](const Call &call) {
            const RetailShop &s = shopOf(call.parameters);
            return reply(withChanges(scope(call.parameters), {{"timezone", s.timezone},
                                                              {"can_read", s.canRead},
                                                              {"can_manage", s.canManage},
                                                              {"can_view_summary", s.canViewSummary}}));
        });
        inner.answerWith(QStringLiteral("kelvro.locations"), [this](const Call &call) {
            // Locations are read as a filtered select, so the store id comes from the request's
            // filters and not from p_store_id as in the other handlers.
            const std::string storeId = filterOf(call, "store_id").toStdString();
            std::vector<Json> rows;
            for (int n : shops[storeId].locations) {
                rows.push_back(locationRow(n, {{"store_id", storeId}}));
            }
            return reply(keysetRows(rows, call));
        });
        inner.answerWith(QStringLiteral("kelvro.read_store_sales_policy_v1"), [this, scope](const Call &call) {
            const RetailShop &s = shopOf(call.parameters);
            // Id and name are null together until a sales location is set; the revision is
            // reported either way.
            return reply(withChanges(
                scope(call.parameters),
                {{"location_id", s.salesLocation ? Json(stockIdText('c', *s.salesLocation)) : Json(nullptr)},
                 {"location_name", s.salesLocation ? Json("Rayon") : Json(nullptr)},
                 {"revision", s.revision},
                 {"can_manage", s.canManage}}));
        });
        inner.answerWith(QStringLiteral("kelvro.list_stock_products_v2"), [this, scope](const Call &call) {
            return reply(withChanges(scope(call.parameters), {{"items", shopOf(call.parameters).products}}));
        });
        inner.answerWith(QStringLiteral("kelvro.read_stock_history_v2"), [this, scope](const Call &call) {
            const RetailShop &s = shopOf(call.parameters);
            const Json &after = call.parameters.at("p_after_id");
            std::size_t page = 0;
            if (!after.is_null()) {
                // Finds the page whose cursor the call sends back: if page 0 ends with cursor id
                // X, a call with p_after_id X gets page 1. An unknown id falls back to page 0.
                // Every page before the last needs a next_cursor object, because reading "id" from
                // a null value throws.
                for (std::size_t k = 0; k + 1 < s.pages.size(); ++k) {
                    if (s.pages[k].value("next_cursor", Json()).value("id", Json()) == after) {
                        page = k + 1;
                    }
                }
            }
            // These defaults describe an empty, final page, and the stored page's keys replace
            // them below. A page with a successor must therefore set has_more and next_cursor
            // itself, and a page may even override the echoed scope or period.
            Json answer = withChanges(scope(call.parameters), {{"contract_version", 2},
                                                               {"location_id", call.parameters.at("p_location_id")},
                                                               {"from", call.parameters.at("p_from")},
                                                               {"to", call.parameters.at("p_to")},
                                                               {"can_view_summary", s.canViewSummary},
                                                               {"summary", Json::array()},
                                                               {"availability", Json::array()},
                                                               {"movements", Json::array()},
                                                               {"has_more", false},
                                                               {"next_cursor", nullptr},
                                                               {"read_at", "2026-03-30T08:00:00Z"}});
            // Throws if a test has emptied pages; an empty journal is one empty object, as in the
            // default.
            answer.update(s.pages.at(page));
            return reply(answer);
        });
        inner.answerWith(QStringLiteral("kelvro.enable_catalog_stock_v1"), [this, scope](const Call &call) {
            RetailShop &s = shopOf(call.parameters);
            // The change is kept in the shop, so the next product read shows the item as tracked.
            // An id that matches no product changes nothing, yet the answer still reports success.
            for (Json &item : s.products) {
                if (item["catalog_item_id"] == call.parameters.at("p_catalog_item_id")) {
                    item["track_stock"] = true;
                }
            }
            return reply(withChanges(scope(call.parameters),
                                     {{"catalog_item_id", call.parameters.at("p_catalog_item_id")},
                                      {"track_stock", true}}));
        });
        inner.answerWith(QStringLiteral("kelvro.save_store_sales_policy_v1"), [this, scope](const Call &call) {
            RetailShop &s = shopOf(call.parameters);
            const std::string location = call.parameters.at("p_location_id").get<std::string>();
            // Turns the id text back into the location number the shop stores. With an id outside
            // the shop's locations the old sales location stays, although the revision moves and
            // the answer echoes the requested id.
            for (int n : s.locations) {
                if (stockIdText('c', n) == location) {
                    s.salesLocation = n;
                }
            }
            // With revision 4 and a step of 1 the answer carries 5; a step of 0 imitates a save
            // that leaves the revision where it was.
            s.revision += revisionStep;
            return reply(withChanges(scope(call.parameters), {{"location_id", location},
                                                              {"location_name", "Rayon"},
                                                              {"revision", s.revision},
                                                              {"can_manage", true}}));
        });
    }

    using Call = FakeLedgraTransport::Call;
    static FakeLedgraTransport::Reply reply(const Json &answer) {
        return FakeLedgraTransport::Reply::text(jsonBytes(answer));
    }
    // An unknown store id is not an error: it adds a default shop that can be read and managed.
    RetailShop &shopOf(const Json &parameters) {
        return shops[parameters.at("p_store_id").get<std::string>()];
    }
    // Lets a test check what was really sent to one target, such as the cursor of each journal
    // call.
    std::vector<Json> parametersOf(const QString &target) const {
        std::vector<Json> all;
        for (const Call &call : inner.callsTo(target)) {
            all.push_back(call.parameters);
        }
        return all;
    }

    std::map<std::string, RetailShop> shops;
    qint64 revisionStep = 1; // how far a saved sales location moves the revision
    // Declaration order matters from here on: session is built from inner and probe, and
    // repository from session, so each must come after what it uses.
    FakeLedgraTransport inner;
    FakeSessionProbe probe{FakeSessionProbe::signedIn(kRetailUser)};
    std::shared_ptr<StockRetailSessionTransport> session =
        std::make_shared<StockRetailSessionTransport>(inner, probe, kRetailUser);
    // 2026-03-30T23:30:00Z
    FakeClock clock{Instant::fromSecondsSinceEpoch(1'774'913'400)};
    std::shared_ptr<SupabaseStockRetailRepository> repository =
        std::make_shared<SupabaseStockRetailRepository>(session, kRetailUser);
};

} // namespace ledgra::test
