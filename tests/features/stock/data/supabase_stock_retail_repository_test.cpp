/*
 * Checks what the stock repository sends and how strictly it reads the answers, using the real
 * session transport over a fake one. The fixture registers one good answer per remote function,
 * and a test replaces the one it wants to spoil. A context is built from the capabilities, the
 * sales policy, the locations and the products, with the capabilities read first and the products
 * last. The recorded calls matter as much as the results: they show which refusals happen before
 * anything is sent and which after a given answer.
 */
#include "features/stock/data/supabase_stock_retail_repository.h"

#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"
#include "failure_text.h"
#include "features/stock/stock_test_organisation.h"
#include "features/stock/stock_test_rows.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;

const QString kUser = QStringLiteral("8d6f3c1a-5b2e-4c7d-9a0f-1e2d3c4b5a69");
const std::string kShop = stockIdText('f', 7);

// Base of the answers that name their workspace and store. Fields in changes are laid over the
// pair, so a test can add to it or replace part of it.
Json scoped(const Json &changes = Json::object()) {
    return withChanges(Json{{"workspace_id", kStockWorkspace.toStdString()}, {"store_id", kStockStore.toStdString()}},
                       changes);
}

// An ungrouped, tracked article whose id and name both come from n. The fields left null here
// (sku, is_active, the physical ones) are legal as they stand; tests override the one they are
// about.
Json product(int n, const Json &changes = Json::object()) {
    return withChanges(Json{{"catalog_item_id", stockIdText('e', n)},
                            {"physical_catalog_item_id", nullptr},
                            {"physical_article_name", nullptr},
                            {"name", "Article " + std::to_string(n)},
                            {"sku", nullptr},
                            {"track_stock", true},
                            {"physical_stock_location_id", nullptr},
                            {"is_active", nullptr},
                            {"currency_code", "XAF"},
                            {"sale_price_minor", 1500}},
                       changes);
}

struct RepositoryFixture {
    RepositoryFixture() {
        inner.answer(QStringLiteral("kelvro.read_stock_capabilities_v1"),
                     jsonBytes(scoped({{"timezone", "Africa/Douala"}, {"can_read", true}, {"can_manage", true}})));
        // The policy names location c/2, which the location rows below mark as inactive. The first
        // test relies on this mismatch.
        inner.answer(QStringLiteral("kelvro.read_store_sales_policy_v1"),
                     jsonBytes(scoped({{"location_id", stockIdText('c', 2)},
                                       {"location_name", "Rayon 2"},
                                       {"revision", 3},
                                       {"can_manage", true}})));
        // Computed for each call instead of fixed, because the rows to return depend on the paging
        // filters that the call carries.
        inner.answerWith(QStringLiteral("kelvro.locations"), [](const FakeLedgraTransport::Call &call) {
            const std::vector<Json> rows{locationRow(1), locationRow(2, {{"is_active", false}}), locationRow(3)};
            return FakeLedgraTransport::Reply::text(jsonBytes(keysetRows(rows, call)));
        });
        products(Json::array({product(1)}));
    }
    // Registers the same items for both product functions, so a test need not know which one its
    // selection leads to. The extra changes reach the by-shop answer only, which is the one that
    // carries a source to spoil.
    void products(const Json &items, const Json &changes = Json::object()) {
        inner.answer(QStringLiteral("kelvro.list_stock_products_v2"), jsonBytes(scoped({{"items", items}})));
        inner.answer(QStringLiteral("kelvro.list_stock_products_by_shop_v2"),
                     jsonBytes(scoped(withChanges(Json{{"source", "youcan"}, {"source_store_id", kShop}, {"items", items}},
                                                  changes))));
    }
    StockRetailContext context(const StockPageSelection &selection) { return awaitTask(repository.context(selection)); }

    FakeLedgraTransport inner;
    FakeSessionProbe probe{FakeSessionProbe::signedIn(kUser)};
    // Built over inner and probe, so it must stay declared after them, and the repository after
    // it. Tests that look at inner therefore see what passed through the session transport.
    std::shared_ptr<StockRetailSessionTransport> session = std::make_shared<StockRetailSessionTransport>(inner, probe, kUser);
    SupabaseStockRetailRepository repository{session, kUser};
};

// The third field, the location, stays empty. The fourth is the shop key, a source and a shop id
// joined by a colon, and its presence is what switches the product read to the by-shop function.
StockPageSelection shopSelection(const QString &key = QStringLiteral("youcan:") + QString::fromStdString(kShop)) {
    return StockPageSelection{kStockWorkspace, kStockStore, std::nullopt, key};
}

TEST(SupabaseStockRetailRepositoryTest, TheContextKeepsActiveLocationsAndReadsTheShopsProducts) {
    RepositoryFixture f;
    const StockRetailContext plain = f.context(StockPageSelection{kStockWorkspace, kStockStore});
    ASSERT_EQ(plain.locations.size(), 2);
    EXPECT_EQ(plain.locations[0].id().value(), stockId('c', 1));
    EXPECT_EQ(plain.locations[1].id().value(), stockId('c', 3)) << "inactive ones never reach the context";
    // Filtering the locations does not touch the policy: c/2 is gone from the list, yet the policy
    // still refers to it. Code that looks up the policy's location in the context must cope with
    // not finding it.
    EXPECT_EQ(plain.salesPolicy.locationId, stockId('c', 2)) << "the policy may still name one";
    EXPECT_TRUE(plain.capabilities.canManage);
    ASSERT_EQ(plain.products.size(), 1);
    EXPECT_EQ(plain.products[0].name, QStringLiteral("Article 1"));
    EXPECT_EQ(f.inner.calls()[0].target(), QStringLiteral("kelvro.read_stock_capabilities_v1"));
    EXPECT_EQ(f.inner.calls()[0].parameters,
              (Json{{"p_workspace_id", kStockWorkspace.toStdString()}, {"p_store_id", kStockStore.toStdString()}}));
    EXPECT_EQ(f.inner.lastCall().target(), QStringLiteral("kelvro.list_stock_products_v2"));

    // The id half of the key is upper-cased here, while the parameters expected below hold the
    // lower-case kShop. The key is thus split at the colon and its id normalised before it is
    // sent.
    f.context(shopSelection(QStringLiteral("youcan:") + QString::fromStdString(kShop).toUpper()));
    EXPECT_EQ(f.inner.lastCall().target(), QStringLiteral("kelvro.list_stock_products_by_shop_v2"));
    EXPECT_EQ(f.inner.lastCall().parameters, (Json{{"p_workspace_id", kStockWorkspace.toStdString()},
                                                   {"p_store_id", kStockStore.toStdString()},
                                                   {"p_source", "youcan"},
                                                   {"p_source_store_id", kShop}}));
}

TEST(SupabaseStockRetailRepositoryTest, ContextRefusals) {
    {
        RepositoryFixture f;
        // A key must have exactly a source and an id; "youcan:a:b" has a second colon. The key is
        // parsed before the first read, so a malformed one costs no call.
        EXPECT_EQ(messageOf<FormatException>([&] { f.context(shopSelection(QStringLiteral("youcan:a:b"))); }),
                  QStringLiteral("Identité boutique invalide."));
        EXPECT_TRUE(f.inner.calls().isEmpty()) << "before any call";
    }
    {
        RepositoryFixture f;
        // Without the right to read, the context stops after the capabilities answer. The count of
        // one call below proves that no policy, location or product is requested for such a user.
        f.inner.answer(QStringLiteral("kelvro.read_stock_capabilities_v1"),
                       jsonBytes(scoped({{"timezone", "Africa/Douala"}, {"can_read", false}, {"can_manage", false}})));
        EXPECT_EQ(messageOf<FormatException>([&] { f.context(shopSelection()); }),
                  QStringLiteral("Lecture du stock non autorisée."));
        EXPECT_EQ(f.inner.calls().size(), 1);
    }
    {
        RepositoryFixture f;
        // The answer claims another source than the one in the key. The whole answer is refused,
        // since its products would otherwise be shown under the wrong shop.
        f.products(Json::array({product(1)}), {{"source", "shopify"}});
        EXPECT_EQ(messageOf<FormatException>([&] { f.context(shopSelection()); }),
                  QStringLiteral("Produits hors boutique source."));
    }
}

TEST(SupabaseStockRetailRepositoryTest, ProductsAreReadStrictly) {
    const StockPageSelection plain{kStockWorkspace, kStockStore};
    const auto read = [&](const Json &items) {
        // Reads the items directly from a built answer: readProducts is static, so this test needs
        // no fixture or transport.
        return SupabaseStockRetailRepository::readProducts(scoped({{"items", items}}), plain);
    };
    // A grouped offer is dropped, so the article it points to may appear once.
    const QList<StockRetailProduct> kept = read(Json::array(
        {product(1, {{"physical_catalog_item_id", stockIdText('e', 2)}}),
         product(2, {{"physical_catalog_item_id", stockIdText('e', 2)}, {"physical_article_name", "Physique"}}),
         product(3, {{"is_active", false}, {"sku", "S3"}, {"sale_price_minor", nullptr}})}));
    // Three items go in and two come out. e/1 points to e/2, another article, so it is dropped.
    // e/2 points to itself and is kept, and e/3 points to nothing and is kept too.
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].catalogItemId, stockId('e', 2));
    // The physical article name wins over the plain name, which was "Article 2".
    EXPECT_EQ(kept[0].name, QStringLiteral("Physique"));
    EXPECT_EQ(kept[1].isActive, false);
    EXPECT_EQ(kept[1].sku, QStringLiteral("S3"));
    EXPECT_EQ(kept[1].salePriceMinor, std::nullopt);
    // is_active has three states: true, false and unknown. A null stays unknown and is not turned
    // into false, unlike kept[1], which was sent as false.
    EXPECT_EQ(kept[0].isActive, std::nullopt);

    struct Case {
        const char *what;
        Json items;
        QString message;
    };
    // The second case differs from the first only in the letter case of the id, so ids are
    // normalised before they are compared. A null track_stock is refused although a null is_active
    // is accepted above: tracking has no unknown state.
    const std::vector<Case> cases{
        {"twice", Json::array({product(1), product(1)}), QStringLiteral("Produit stock dupliqué.")},
        {"twice after case", Json::array({product(1), product(1, {{"catalog_item_id", stockIdText('E', 1)}})}),
         QStringLiteral("Produit stock dupliqué.")},
        {"neither name", Json::array({product(1, {{"name", nullptr}})}), QStringLiteral("Texte stock invalide.")},
        {"blank name", Json::array({product(1, {{"physical_article_name", ""}})}), QStringLiteral("Texte stock invalide.")},
        {"tracking missing", Json::array({product(1, {{"track_stock", nullptr}})}), QStringLiteral("Droit stock invalide.")},
        {"physical id bad", Json::array({product(1, {{"physical_catalog_item_id", "x"}})}), QString()},
    };
    for (const Case &c : cases) {
        const QString message = messageOf<FormatException>([&] { read(c.items); });
        // A case without an expected message asks just for some refusal, so the exact wording of
        // the bad id failure is left open.
        if (c.message.isEmpty()) {
            EXPECT_FALSE(message.isEmpty()) << c.what;
        } else {
            EXPECT_EQ(message, c.message) << c.what;
        }
    }
}

TEST(SupabaseStockRetailRepositoryTest, HistorySendsEveryMicrosecond) {
    RepositoryFixture f;
    // A null answer cannot be read as a history page, so the call below ends in a FormatException.
    // By then the request has been recorded, and the request is what this test is about.
    f.inner.answer(QStringLiteral("kelvro.read_stock_history_v2"), "null");
    const Instant from = Instant::parseIso8601OrThrow(QStringLiteral("2026-01-01T00:00:00Z"), QString());
    const Instant to = Instant::parseIso8601OrThrow(QStringLiteral("2026-02-01T00:00:00.5Z"), QString());
    const StockHistoryCursor cursor{Instant::parseIso8601OrThrow(QStringLiteral("2026-01-03T09:00:00.000123Z"), QString()),
                                    stockId('d', 4)};
    StockPageSelection selection{kStockWorkspace, kStockStore, kStockLocation};
    EXPECT_FALSE(messageOf<FormatException>([&] { awaitTask(f.repository.history(selection, from, to, cursor)); })
                     .isEmpty());
    EXPECT_EQ(f.inner.lastCall().target(), QStringLiteral("kelvro.read_stock_history_v2"));
    // The bounds are written with three decimals, so 00:00:00.5 becomes 00:00:00.500, while the
    // cursor keeps all six, 09:00:00.000123. A cursor cut to milliseconds would become
    // 09:00:00.000 and point to a different place among the movements. The absent article filter
    // is sent as null, not left out.
    EXPECT_EQ(f.inner.lastCall().parameters, (Json{{"p_workspace_id", kStockWorkspace.toStdString()},
                                                   {"p_store_id", kStockStore.toStdString()},
                                                   {"p_location_id", kStockLocation.toStdString()},
                                                   {"p_from", "2026-01-01T00:00:00.000Z"},
                                                   {"p_to", "2026-02-01T00:00:00.500Z"},
                                                   {"p_after_occurred_at", "2026-01-03T09:00:00.000123Z"},
                                                   {"p_after_id", stockIdText('d', 4)},
                                                   {"p_limit", 100},
                                                   {"p_catalog_item_id", nullptr}}));
}

TEST(SupabaseStockRetailRepositoryTest, OneWriterPerShop) {
    RepositoryFixture f;
    const QString key = QStringLiteral("youcan:") + QString::fromStdString(kShop);
    // The writer is found by workspace, store and shop key. The location is not part of that: c/1
    // and c/3 give the same object, while dropping the key or changing the workspace gives
    // another. This matters because a writer remembers the receipts it has tried, so a second
    // writer for the same shop would not recognise a retry.
    SupabaseStockRetailWriter &first = f.repository.writerFor({kStockWorkspace, kStockStore, stockId('c', 1), key});
    SupabaseStockRetailWriter &second = f.repository.writerFor({kStockWorkspace, kStockStore, stockId('c', 3), key});
    EXPECT_EQ(&first, &second);
    EXPECT_NE(&first, &f.repository.writerFor({kStockWorkspace, kStockStore}));
    EXPECT_NE(&first, &f.repository.writerFor({stockId('a', 2), kStockStore, std::nullopt, key}));
    // first is still used after further writers were created, so the repository must keep each
    // writer at a fixed address when it adds one.
    EXPECT_EQ(first.userId(), kUser);
}

TEST(SupabaseStockRetailRepositoryTest, AReceiptCostNeedsTheProductStillTrackedActiveAndCoded) {
    const QString refused = QStringLiteral("Produit de stock non autorisé.");
    const StockPageSelection selection{kStockWorkspace, kStockStore};
    // Each pass starts from an article that qualifies (coded SV-1, active, tracked, in XAF) and
    // breaks one condition. An is_active of null is refused like the others: here the article must
    // be known to be active.
    for (const Json &changes : {Json{{"sku", nullptr}}, Json{{"is_active", nullptr}}, Json{{"track_stock", false}},
                                Json{{"currency_code", "EUR"}}}) {
        SCOPED_TRACE(changes.dump());
        RepositoryFixture f;
        f.products(Json::array({product(1, withChanges(Json{{"sku", "SV-1"}, {"is_active", true}}, changes))}));
        // The caller's copy carries little more than the id and the currency. The remaining
        // conditions are judged on the products as they are read again, not on what the caller
        // holds.
        StockRetailProduct asked;
        asked.catalogItemId = stockId('e', 1);
        asked.currencyCode = QStringLiteral("XAF");
        EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.repository.readReceiptCatalogCost(selection, asked)); }),
                  refused);
        // The question about financial access comes after the product check, so a refused article
        // never gets that far.
        EXPECT_EQ(f.inner.callCount(QStringLiteral("ledgra.owner_financial_access_v1")), 0);
    }
}

} // namespace
} // namespace ledgra
