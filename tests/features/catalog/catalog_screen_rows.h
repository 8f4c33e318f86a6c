/*
 * Builds the JSON replies that a fake transport gives to catalog screen reads, from small integers
 * chosen by the test. Articles, shops, points of sale and stock locations get ids ending in their
 * number, so a handler can turn an id in a request back into a number and answer accordingly.
 * Paged lists are computed from the cursor in each call, and stock from the store id asked for, so
 * no reply depends on the order of calls. Replies repeat the workspace, brand or store of the
 * request's scope where the reply format carries it.
 */
#pragma once

// Replies of the backend for the catalog screen's reads: a brand's shops, a
// catalog of n articles served page by page, and the stock of points of sale.
#include "fake_ledgra_transport.h"
#include "features/catalog/catalog_test_rows.h"
#include "features/catalog/domain/catalog_shop.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <QHash>

#include <functional>
#include <vector>

namespace ledgra::test {

inline const QString kListCatalog = QStringLiteral("ledgra.list_catalog_admin_v1");
inline const QString kListShopCatalog = QStringLiteral("ledgra.list_catalog_admin_by_shop_v1");
inline const QString kListShops = QStringLiteral("ledgra.list_catalog_shops_v1");
inline const QString kStoresTable = QStringLiteral("ledgra.stores");
inline const QString kStockProducts = QStringLiteral("kelvro.list_stock_products_v2");

// Point-of-sale stores 1, 2, … and stock locations 1, 2, …
inline QString posStore(int n) {
    // The number is written in decimal and padded to twelve digits, so store 12 ends in
    // 000000000012. Stores, locations and shops use different prefixes and cannot collide under
    // the same number.
    return QStringLiteral("5e000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}
inline QString stockLocation(int n) {
    return QStringLiteral("10000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}
inline QString shopStore(int n) {
    return QStringLiteral("6f000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

inline InvoiceDraftTarget catalogTarget(const QString &brand = kCatalogBrand, int store = 1,
                                        const QString &brandName = QStringLiteral("Kora Cosmétiques")) {
    // The brand name does not follow the brand id: a test that passes another brand keeps the
    // default name unless it gives one.
    return InvoiceDraftTarget(catalogWorkspace(), BusinessProfileId(brand), StoreId(posStore(store)),
                              QStringLiteral("Maison Kora"), brandName, QStringLiteral("Boutique %1").arg(store),
                              QStringLiteral("XAF"), std::nullopt);
}

// A shop row of list_catalog_shops_v1; `ledgraStore` 0 for none.
inline Json shopRow(const char *source, int store, const QString &name, int ledgraStore = 0) {
    // Keys without a value are sent as null, not left out, and the brand is fixed to the catalog's
    // own.
    return Json{{"source", source},
                {"source_store_id", shopStore(store).toStdString()},
                {"business_profile_id", kCatalogBrand.toStdString()},
                {"name", name.toStdString()},
                {"ledgra_store_id", ledgraStore ? Json(posStore(ledgraStore).toStdString()) : Json(nullptr)},
                {"connection_id", nullptr},
                {"logo_url", nullptr},
                {"logo_version", nullptr},
                {"logo_mime_type", nullptr},
                {"logo_animated", nullptr}};
}
inline QByteArray shopsReply(std::vector<Json> shops) {
    return jsonText(Json{{"workspace_id", kCatalogWorkspace.toStdString()}, {"no_send", true}, {"shops", shops}});
}

inline int afterIndex(const Json &parameters) {
    // The key must be present, since at() throws otherwise; a null cursor asks for the first page.
    const Json &after = parameters.at("p_after_id");
    // Reads back what articleId() wrote: an id ending in 000000000050 gives 50. This works only
    // for ids whose last twelve characters are decimal digits.
    return after.is_null() ? 0 : QString::fromStdString(after.get<std::string>()).right(12).toInt();
}

// Rows first .. first+count−1 of a page reply of either list (a 51st row says more follow).
inline QByteArray pageReply(
    const Json &parameters, int first, int count,
    const std::function<Json(int)> &row = [](int n) { return catalogRow(n); }) {
    Json items = Json::array();
    // A count of zero gives an empty list, which is how a page past the end is served.
    for (int n = first; n < first + count; ++n) {
        items.push_back(row(n));
    }
    Json reply{{"can_manage", true}, {"can_view_costs", true}, {"items", items}};
    // The source parameter tells the by-shop list from the brand list; only the former's reply
    // repeats the scope, copied from the request so that it matches whatever shop was asked for.
    if (parameters.contains("p_source")) {
        reply.update(Json{{"workspace_id", parameters.at("p_workspace_id")},
                          {"business_profile_id", parameters.at("p_business_profile_id")},
                          {"source", parameters.at("p_source")},
                          {"source_store_id", parameters.at("p_source_store_id")},
                          {"no_send", true}});
    }
    return jsonText(reply);
}

// A catalog of `total` articles, fifty a page after the cursor.
inline FakeLedgraTransport::Handler catalogOf(
    int total, std::function<Json(int)> row = [](int n) { return catalogRow(n); }) {
    // Both values are captured by copy because the handler is called long after this function has
    // returned.
    return [total, row](const FakeLedgraTransport::Call &call) {
        // With 120 articles, no cursor gives rows 1 to 51, cursor 50 gives 51 to 101, and cursor
        // 100 gives the last 20. The lower clamp matters for a cursor beyond the total, where the
        // remaining count would be negative.
        const int first = afterIndex(call.parameters) + 1;
        return FakeLedgraTransport::Reply::text(
            pageReply(call.parameters, first, std::max(0, std::min(51, total - first + 1)), row));
    };
}

// One stock item of list_stock_products_v2; a negative quantity of −1 for unknown.
struct StockLine {
    int article;
    std::optional<qint64> onHand; // none: not known
    int location = 0;             // 0: none
};

// Every store answers the select; each store's stock is its lines.
inline void answerStock(FakeLedgraTransport &transport, QHash<int, std::vector<StockLine>> lines) {
    transport.answerWith(kStoresTable, [](const FakeLedgraTransport::Call &call) {
        // Whatever store id is asked for is found, in the catalog's workspace and brand. The id is
        // taken from the first filter, so the request must have one and must put the store id
        // there.
        const QString store = call.request->filters.front().value;
        return FakeLedgraTransport::Reply::text(
            jsonText(Json::array({Json{{"id", store.toStdString()},
                                       {"workspace_id", kCatalogWorkspace.toStdString()},
                                       {"business_profile_id", kCatalogBrand.toStdString()}}})));
    });
    transport.answerWith(kStockProducts, [lines](const FakeLedgraTransport::Call &call) {
        const std::string store = call.parameters.at("p_store_id").get<std::string>();
        Json items = Json::array();
        // Finds the store's number by comparing ids, for stores 1 to 9; any other store gets an
        // empty list.
        for (int n = 1; n <= 9; ++n) {
            if (posStore(n).toStdString() != store) {
                continue;
            }
            // A store missing from the map yields an empty vector, so it answers with no items
            // rather than failing.
            for (const StockLine &line : lines.value(n)) {
                // Every line claims to track stock, whatever the catalog record says, so a test
                // can offer stock for an article that the catalog does not track.
                items.push_back(
                    Json{{"catalog_item_id", articleId(line.article).toStdString()},
                         {"track_stock", true},
                         {"quantity_known", line.onHand.has_value()},
                         {"on_hand_milliunits", line.onHand ? Json(*line.onHand) : Json(nullptr)},
                         {"physical_stock_location_id",
                          line.location ? Json(stockLocation(line.location).toStdString()) : Json(nullptr)}});
            }
        }
        return FakeLedgraTransport::Reply::text(
            jsonText(Json{{"workspace_id", kCatalogWorkspace.toStdString()}, {"store_id", store}, {"items", items}}));
    });
}

} // namespace ledgra::test
