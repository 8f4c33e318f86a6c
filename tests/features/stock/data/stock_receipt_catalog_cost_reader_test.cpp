/*
 * Checks how the purchase cost of a stock product is looked up in the catalog. The reader asks for
 * the owner's financial access first, then for the store's row, and then walks the catalog page by
 * page until it meets the article. The article found must still agree with the product before its
 * cost is returned. The fake transport serves a generated catalog and counts calls, which shows
 * where a lookup stops.
 */
#include "features/stock/data/stock_receipt_catalog_cost_reader.h"

#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "features/catalog/catalog_test_rows.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;

const QString kStore = QStringLiteral("b0000000-0000-4000-8000-000000000001");
const QString kListCatalog = QStringLiteral("ledgra.list_catalog_admin_v1");

// These values agree with an unaltered catalogRow(n). SKU, currency, active state and stock
// tracking are compared by the reader, so changing one of them on a single side makes the lookup
// fail.
StockRetailProduct productOf(int n) {
    StockRetailProduct product;
    product.catalogItemId = articleId(n);
    product.name = QStringLiteral("Article");
    product.sku = QStringLiteral("SKU-%1").arg(n);
    product.trackStock = true;
    product.currencyCode = QStringLiteral("XAF");
    product.isActive = true;
    return product;
}

// `total` articles in ascending order, fifty a page; `changed` alters one row.
FakeLedgraTransport::Handler catalogOf(int total, std::function<Json(int)> row) {
    return [total, row](const FakeLedgraTransport::Call &call) {
        const Json &after = call.parameters.at("p_after_id");
        // The cursor is the last id already read. No cursor starts at article 1; an id whose last
        // twelve digits read 50 starts at 51.
        const int first = after.is_null() ? 1 : QString::fromStdString(after.get<std::string>()).right(12).toInt() + 1;
        Json items = Json::array();
        // Sends up to 51 rows, one beyond the page of fifty, so that the reader can tell whether
        // another page follows. From article 1 that is rows 1 to 51.
        for (int n = first; n <= total && n < first + 51; ++n) {
            items.push_back(row(n));
        }
        return FakeLedgraTransport::Reply::text(
            jsonText(Json{{"can_manage", true}, {"can_view_costs", true}, {"items", items}}));
    };
}

// The defaults describe a lookup that succeeds: access granted, an active store and 120 articles.
// Each test then replaces the one answer it is about.
struct CostFixture {
    CostFixture() {
        transport.answer(QStringLiteral("ledgra.owner_financial_access_v1"), "true");
        storeRow(Json{{"id", kStore.toStdString()},
                      {"workspace_id", kCatalogWorkspace.toStdString()},
                      {"business_profile_id", kCatalogBrand.toStdString()},
                      {"is_active", true}});
        transport.answerWith(kListCatalog, catalogOf(120, [](int n) { return catalogRow(n); }));
    }
    void storeRow(const Json &row) {
        // A null row stands for a store that was not found and becomes an empty array, not an
        // array holding null.
        transport.answer(QStringLiteral("ledgra.stores"), jsonText(row.is_null() ? Json::array() : Json::array({row})));
    }
    std::optional<qint64> read(const StockRetailProduct &product) {
        return awaitTask(reader.read(StockPageSelection{kCatalogWorkspace, kStore}, product));
    }
    QString failure(const StockRetailProduct &product) {
        return messageOf<FormatException>([&] { read(product); });
    }

    // Must be declared before the reader, which is constructed from it.
    FakeLedgraTransport transport;
    StockReceiptCatalogCostReader reader{transport};
};

TEST(StockReceiptCatalogCostReaderTest, TheCostComesFromTheArticleOnItsPage) {
    CostFixture f;
    EXPECT_EQ(f.read(productOf(75)), 900);
    // Article 75 lies on the second page, 51 to 100. The SKU is sent as the query, but the fake
    // ignores it and lists all the articles, which is why paging is needed here.
    EXPECT_EQ(f.transport.callCount(kListCatalog), 2);
    EXPECT_EQ(f.transport.callsTo(kListCatalog)[0].parameters["p_query"], "SKU-75");
    EXPECT_EQ(f.transport.callsTo(QStringLiteral("ledgra.stores"))[0].request->filters.size(), 2);

    // A null price is a valid answer meaning that no cost is known. It must come back as an empty
    // optional, not as zero or an error.
    f.transport.answerWith(kListCatalog, catalogOf(120, [](int n) {
        return catalogRow(n, {{"purchase_price_minor", nullptr}});
    }));
    EXPECT_EQ(f.read(productOf(3)), std::nullopt) << "no cost recorded";
}

TEST(StockReceiptCatalogCostReaderTest, RefusesWithoutTheRightOrTheShopOrTheSameArticle) {
    {
        CostFixture f;
        f.transport.answer(QStringLiteral("ledgra.owner_financial_access_v1"), "false");
        EXPECT_EQ(f.failure(productOf(1)), QStringLiteral("Coût réservé au propriétaire autorisé."));
        // Access is settled before anything else is read, so a refusal leaves both the store and
        // the catalog unqueried.
        EXPECT_EQ(f.transport.callCount(QStringLiteral("ledgra.stores")), 0);
        EXPECT_EQ(f.transport.callCount(kListCatalog), 0);
    }
    // A missing row and an inactive store end in the same refusal, before the catalog is listed.
    for (const Json &row : {Json(nullptr), Json{{"id", kStore.toStdString()},
                                                {"workspace_id", kCatalogWorkspace.toStdString()},
                                                {"business_profile_id", kCatalogBrand.toStdString()},
                                                {"is_active", false}}}) {
        CostFixture f;
        f.storeRow(row); // an unbound directory shop has no row
        EXPECT_EQ(f.failure(productOf(1)), QStringLiteral("Boutique de stock non autorisée."));
        EXPECT_EQ(f.transport.callCount(kListCatalog), 0);
    }
    for (const Json &changes : {Json{{"sku", "SKU-X"}}, Json{{"currency_code", "EUR"}}, Json{{"is_active", false}},
                                Json{{"track_stock", false}}}) {
        SCOPED_TRACE(changes.dump());
        CostFixture f;
        f.transport.answerWith(kListCatalog, catalogOf(120, [changes](int n) {
            // Row 7 differs from the product in one field at a time while the rest of the row
            // matches, so each of the four comparisons is tested by itself.
            return n == 7 ? catalogRow(n, changes) : catalogRow(n);
        }));
        EXPECT_EQ(f.failure(productOf(7)), QStringLiteral("Identité ou devise du coût modifiée."));
    }
}

TEST(StockReceiptCatalogCostReaderTest, ReadsTwentyPagesAtMost) {
    CostFixture f;
    // Twenty pages of fifty cover 1000 articles. Article 4000 exists in this catalog but lies
    // beyond that limit, so it is reported as absent.
    f.transport.answerWith(kListCatalog, catalogOf(5000, [](int n) { return catalogRow(n); }));
    EXPECT_EQ(f.failure(productOf(4000)), QStringLiteral("Produit absent du catalogue autorisé."));
    EXPECT_EQ(f.transport.callCount(kListCatalog), 20);

    CostFixture small;
    EXPECT_EQ(small.failure(productOf(999)), QStringLiteral("Produit absent du catalogue autorisé."));
    // With 120 articles the pages start at 1, 51 and 101. The third returns 20 rows, no extra one
    // among them, so the search ends well before the limit of twenty.
    EXPECT_EQ(small.transport.callCount(kListCatalog), 3) << "stops when no page follows";
}

} // namespace
} // namespace ledgra
