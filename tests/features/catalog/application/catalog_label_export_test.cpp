/*
 * Runs the label export against a fake transport, from the catalog pages and the stock reply to
 * the rows of the finished file. The fixture serves article rows page by page, and prepare builds
 * a CatalogLabelExport over the Supabase repositories, waits for it and returns the file, while
 * failure returns the message of the refusal. Pagination faults that those repositories would stop
 * earlier come from a hand-written shop repository instead. The last tests cover the price and
 * stock texts and the choice of the point of sale whose stock is read.
 */
#include "features/catalog/application/catalog_label_export.h"

#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "features/catalog/catalog_test_rows.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/data/supabase_catalog_label_stock_repository.h"
#include "features/catalog/zip_reading.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::articleId;
using test::catalogRow;
using test::jsonText;
using Mode = CatalogLabelExportMode;

const QString kList = u"ledgra.list_catalog_admin_v1"_s;
const QString kShopList = u"ledgra.list_catalog_admin_by_shop_v1"_s;
const QString kShops = u"ledgra.list_catalog_shops_v1"_s;
const QString kStores = u"ledgra.stores"_s;
const QString kStock = u"kelvro.list_stock_products_v2"_s;
const QString kPointOfSale = u"5e000000-0000-4000-8000-000000000001"_s;
const QString kOnline = u"5e000000-0000-4000-8000-0000000000a1"_s;
const QString kOtherPointOfSale = u"5e000000-0000-4000-8000-000000000002"_s;
const std::string kWorkspace = test::kCatalogWorkspace.toStdString();
const std::string kBrand = test::kCatalogBrand.toStdString();

// The brand can be changed because a target of another brand must not be offered as a stock
// source. The last character of the store id goes into the label, which keeps the targets apart.
InvoiceDraftTarget targetAt(const QString &store, const QString &brand = test::kCatalogBrand) {
    return InvoiceDraftTarget(test::catalogWorkspace(), BusinessProfileId(brand), StoreId(store), u"Maison"_s,
                              u"Marque"_s, u"Point "_s + store.right(1), u"XAF"_s, std::nullopt);
}

// Only a shop whose source is ledgra has a store of its own here. For other sources the stock
// store stays empty and must come from the target.
CatalogShop shop(const QString &source, const QString &store) {
    return CatalogShop(source, store, u"Boutique"_s, test::kCatalogBrand,
                       source == u"ledgra"_s ? std::optional<QString>(store) : std::nullopt,
                       ShopStoreIdentity(source, store));
}

Json shopRow(const CatalogShop &shop) {
    // A shop without a ledgra store sends an explicit null, not a missing key.
    return Json{{"source", shop.source().toStdString()},
                {"source_store_id", shop.sourceStoreId().toStdString()},
                {"business_profile_id", kBrand},
                {"name", "Boutique"},
                {"ledgra_store_id", shop.ledgraStoreId() ? Json(shop.ledgraStoreId()->toStdString()) : Json()}};
}

// An article row with the catalog's defaults and these changes.
Json article(int n, const Json &changes = Json::object()) {
    // The price is 150 minor units of USD, which the export writes as 1.50.
    Json row = catalogRow(n, {{"sale_price_minor", "150"}, {"currency_code", "USD"}});
    row.update(changes);
    return row;
}

// quantity_known follows from the quantity, so a null always means an unknown stock and the two
// fields cannot disagree.
Json stockItem(int n, const Json &quantity, bool tracked = true) {
    return Json{{"catalog_item_id", articleId(n).toStdString()},
                {"track_stock", tracked},
                {"quantity_known", !quantity.is_null()},
                {"on_hand_milliunits", quantity},
                {"physical_stock_location_id", nullptr}};
}

struct CatalogLabelExportTest : ::testing::Test {
    // Declared before the repositories because members are initialised in order and both are built
    // from this transport.
    test::FakeLedgraTransport transport;
    test::FakeClock clock;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog =
        std::make_shared<SupabaseCatalogAdministrationRepository>(transport, false);
    std::shared_ptr<SupabaseCatalogLabelStockRepository> stock =
        std::make_shared<SupabaseCatalogLabelStockRepository>(transport);
    // The whole catalog on the fake backend. The page handler reads it at each call, so a test may
    // replace it between two exports. Ids must be added in ascending order, since pages are cut at
    // the cursor without sorting.
    std::vector<Json> rows;

    void SetUp() override {
        // Two shops exist: ledgra at the point of sale and youcan online. A shop from any other
        // source counts as unavailable.
        transport.answer(kShops, jsonText(Json{{"workspace_id", kWorkspace},
                                               {"no_send", true},
                                               {"shops", {shopRow(shop(u"ledgra"_s, kPointOfSale)),
                                                          shopRow(shop(u"youcan"_s, kOnline))}}}));
        // Pages of the rows as the backend sends them: ascending ids after the cursor, one more than the page.
        const auto page = [this](const test::FakeLedgraTransport::Call &call, bool inShop) {
            // Null on the first page; afterwards the id after which the next page starts.
            const Json &after = call.parameters["p_after_id"];
            Json items = Json::array();
            for (const Json &row : rows) {
                // Stops at 51 items: a page holds 50, and the extra one only tells the reader that
                // more follow.
                if ((after.is_null() || row["id"].get<std::string>() > after.get<std::string>()) && items.size() < 51) {
                    items.push_back(row);
                }
            }
            Json reply{{"can_manage", true}, {"can_view_costs", false}, {"items", items}};
            // A shop reply also names its scope. It repeats the source and store that were asked
            // for, so it matches whichever shop a test requests.
            if (inShop) {
                reply.update(Json{{"workspace_id", kWorkspace},
                                  {"business_profile_id", kBrand},
                                  {"source", call.parameters["p_source"]},
                                  {"source_store_id", call.parameters["p_source_store_id"]},
                                  {"no_send", true}});
            }
            return test::FakeLedgraTransport::Reply::text(jsonText(reply));
        };
        // The handlers take a copy of page because it is local to SetUp and they run long after it
        // has returned.
        transport.answerWith(kList, [page](const auto &call) { return page(call, false); });
        transport.answerWith(kShopList, [page](const auto &call) { return page(call, true); });
        // Confirms that the point of sale belongs to this workspace and brand. Without this row
        // the export does not go on to read the stock.
        transport.answer(kStores, jsonText(Json::array(
                                      {{{"id", kPointOfSale.toStdString()},
                                        {"workspace_id", kWorkspace},
                                        {"business_profile_id", kBrand}}})));
    }

    // Sets the stock of the point of sale. Tests call it again before another export to change the
    // quantities.
    void stockOf(std::vector<Json> items) {
        transport.answer(kStock, jsonText(Json{{"workspace_id", kWorkspace},
                                               {"store_id", kPointOfSale.toStdString()},
                                               {"items", items}}));
    }

    // An empty selection exports everything in scope, and no shop means the catalog of the brand.
    // Without stock the exporter gets a null repository. The long wait leaves room for exports of
    // 201 pages or 10,000 labels.
    CatalogLabelExportFile prepare(Mode mode, std::vector<int> selected = {},
                                   std::optional<CatalogShop> in = std::nullopt, bool withStock = true) {
        std::vector<CatalogItemId> ids;
        for (const int n : selected) {
            ids.emplace_back(articleId(n));
        }
        CatalogLabelExport exporter(catalog->catalogShops(), catalog,
                                    withStock ? std::shared_ptr<CatalogStockStateRepository>(stock) : nullptr,
                                    clock);
        return test::awaitTask(exporter.prepare(mode, ids, std::move(in), targetAt(kPointOfSale)),
                               std::chrono::seconds(60));
    }
    // Takes the same arguments as prepare, for cases where the export must end in a
    // FormatException; the text returned is the one a user would read.
    QString failure(Mode mode, std::vector<int> selected = {}, std::optional<CatalogShop> in = std::nullopt,
                    bool withStock = true) {
        return test::messageOf<FormatException>([&] { prepare(mode, selected, in, withStock); });
    }
    // The ending of the file name tells the reader whether the bytes are an archive of workbooks
    // or a single one.
    static QList<QStringList> rowsOf(const CatalogLabelExportFile &file) {
        return test::exportedRows(file.bytes, file.name.endsWith(u".zip"_s));
    }
    // Columns are name, code, price, currency and stock. value() gives an empty string for a
    // missing cell, so an article without a code reads as "Article 7|".
    static QStringList namesAndCodes(const CatalogLabelExportFile &file) {
        QStringList found;
        for (const QStringList &row : rowsOf(file)) {
            found << row.value(0) + u'|' + row.value(1);
        }
        return found;
    }
};

TEST_F(CatalogLabelExportTest, KeepsThePhysicalArticlesWithTheirCodes) {
    // The code is the physical product code when it is not empty, otherwise the SKU, and the H-
    // test applies to the result. Article 2 stays in despite its SKU H-2, because PC-2 wins;
    // article 4 goes out despite an ordinary SKU, because H-4 wins.
    rows = {
        article(1, {{"sku", "H-1"}}),                                                  // a helper code: left out
        article(2, {{"sku", "H-2"}, {"physical_product_code", "PC-2"}}),               // exported with its code
        article(3, {{"physical_product_code", ""}}),                                   // empty code: the SKU
        article(4, {{"physical_product_code", "H-4"}}),                                // left out
        article(5, {{"physical_article_id", articleId(2).toStdString()}}),             // grouped under 2
        article(6, {{"physical_article_id", articleId(6).toStdString()}}),             // its own physical article
        article(7, {{"sku", nullptr}, {"kind", "service"}, {"track_stock", false}}),   // no code at all
    };
    stockOf({});
    const CatalogLabelExportFile file = prepare(Mode::products);
    EXPECT_EQ(namesAndCodes(file),
              (QStringList{u"Article 2|PC-2"_s, u"Article 3|SKU-3"_s, u"Article 6|SKU-6"_s, u"Article 7|"_s}));
    EXPECT_EQ(file.productCount, 4);
    EXPECT_EQ(file.unverifiedStockCount, 4) << "every empty stock cell counts";
    EXPECT_EQ(file.name, u"Ledgra_Produits.xlsx"_s);
    // An xlsx file is a zip archive, and its entries must carry the time of the injected clock,
    // not that of the machine.
    EXPECT_EQ(test::readZip(file.bytes).front().modified, time_t(clock.now().secondsSinceEpoch()));
    EXPECT_EQ(rowsOf(file).front(), (QStringList{u"Article 2"_s, u"PC-2"_s, u"1.50"_s, u"USD"_s, QString()}));

    const auto stockCall = transport.callsTo(kStock).first().parameters;
    // The stock is asked for the whole store, with no article ids in the request.
    EXPECT_EQ(stockCall, (Json{{"p_workspace_id", kWorkspace}, {"p_store_id", kPointOfSale.toStdString()}}));
    EXPECT_EQ(transport.callsTo(kList).first().parameters["p_query"], "");
    EXPECT_EQ(transport.generationChanges(), 0) << "an export only reads";
}

TEST_F(CatalogLabelExportTest, TheSelectionMustStillBeExportable) {
    rows = {article(1), article(2, {{"physical_article_id", articleId(1).toStdString()}}),
            article(3, {{"sku", "H-3"}})};
    stockOf({});
    // Offers and helper codes cannot be selected, and one missing article refuses the whole
    // selection: with 1 and 9, article 1 is not exported alone.
    const struct {
        std::vector<int> selected;
        const char *failure; // none: exported
    } cases[] = {
        {{1}, nullptr},
        {{2}, "La sélection a changé. Actualisez et sélectionnez les articles physiques."},
        {{3}, "La sélection a changé. Actualisez et sélectionnez les articles physiques."},
        {{1, 9}, "La sélection a changé. Actualisez et sélectionnez les articles physiques."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected.back());
        if (c.failure) {
            EXPECT_EQ(failure(Mode::products, c.selected), QString::fromUtf8(c.failure));
        } else {
            EXPECT_EQ(namesAndCodes(prepare(Mode::products, c.selected)), QStringList{u"Article 1|SKU-1"_s});
        }
    }
    // With nothing selected, a catalog that holds only a helper code gives another message, since
    // no selection has gone stale.
    rows = {article(3, {{"sku", "H-3"}})};
    EXPECT_EQ(failure(Mode::products), u"Aucun article à exporter."_s);
}

TEST_F(CatalogLabelExportTest, TheWholeScopeIsReadOrNothing) {
    stockOf({});
    // One foreign row fails the whole read; article 1 is not exported without it.
    rows = {article(1), catalogRow(2, {{"business_profile_id", test::kOtherBrand.toStdString()}})};
    EXPECT_EQ(failure(Mode::products), u"Catalogue hors périmètre"_s) << "the row reader refuses it first";

    rows = {article(1)};
    EXPECT_EQ(failure(Mode::products, {}, shop(u"shopify"_s, kOnline)), u"Boutique source indisponible."_s);
    // The shop is checked against the list of shops before any of its articles are read.
    EXPECT_EQ(transport.callCount(kShopList), 0);
    EXPECT_EQ(namesAndCodes(prepare(Mode::products, {}, shop(u"youcan"_s, kOnline))), QStringList{u"Article 1|SKU-1"_s});
    EXPECT_EQ(transport.callsTo(kShopList).first().parameters["p_source_store_id"], kOnline.toStdString());
    // That one call comes from the other-brand export at the top of this test; the youcan export
    // adds none.
    EXPECT_EQ(transport.callCount(kList), 1) << "the shop's own catalog only";

    // 201 full pages and more to come: past 10,000 articles on the 201st read, and no 202nd.
    rows.clear();
    // 10,051 rows. After 200 pages exactly 10,000 articles are held, which is still allowed; the
    // 201st page brings 10,050 and ends the export.
    for (int n = 1; n <= 201 * 50 + 1; ++n) {
        rows.push_back(article(n));
    }
    // Drops the earlier catalog calls, so that the counts below belong to this export alone.
    transport.clearCalls();
    EXPECT_EQ(failure(Mode::products), u"Catalogue hors périmètre ou pagination invalide."_s);
    EXPECT_EQ(transport.callCount(kList), 201);
    // The stock is not asked for once the catalog has failed.
    EXPECT_EQ(transport.callCount(kStock), 0);
}

TEST_F(CatalogLabelExportTest, StockFillsProductsAndMakesOneLabelPerUnit) {
    rows = {article(1), article(2), article(3), article(4, {{"kind", "bundle"}, {"track_stock", false}}),
            article(5)};
    // Article 4 is untracked, so its 7000 must be ignored. Article 5 shows that a negative
    // quantity is known and gets printed.
    stockOf({stockItem(1, 2000), stockItem(2, 2500), stockItem(3, nullptr), stockItem(4, 7000),
             stockItem(5, -1500)});
    const CatalogLabelExportFile products = prepare(Mode::products);
    QStringList stockCells;
    for (const QStringList &row : rowsOf(products)) {
        stockCells << row.value(4);
    }
    EXPECT_EQ(stockCells, (QStringList{u"2.000"_s, u"2.500"_s, QString(), QString(), u"-1.500"_s}))
        << "an unknown quantity and an untracked article stay empty";
    // Articles 3 and 4, the two empty cells.
    EXPECT_EQ(products.unverifiedStockCount, 2);

    // Whole units only: 2.5 fails; 3 units give three rows, 0 and less none.
    const struct {
        std::vector<Json> stock;
        std::vector<int> selected;
        int rows;           // when it works
        int firstRepeats;   // rows of the first article
        const char *failure = nullptr;
    } cases[] = {
        {{stockItem(1, 3000), stockItem(2, 0), stockItem(5, -2000)}, {1, 2, 5}, 3, 3},
        {{stockItem(1, 2500)}, {1}, 0, 0, "Une quantité entière vérifiée et un SKU sont requis pour chaque produit."},
        {{stockItem(1, nullptr)}, {1}, 0, 0, "Une quantité entière vérifiée et un SKU sont requis pour chaque produit."},
        {{stockItem(4, 3000)}, {4}, 0, 0, "Une quantité entière vérifiée et un SKU sont requis pour chaque produit."},
        {{stockItem(1, 0)}, {1}, 0, 0, "Aucune unité en stock à étiqueter."},
        {{stockItem(1, 5'000'000), stockItem(2, 5'000'000)}, {1, 2}, 10'000, 5'000},
        {{stockItem(1, 5'000'000), stockItem(2, 5'001'000)}, {1, 2}, 0, 0, "Plus de 10 000 étiquettes. Réduisez le lot."},
        {{stockItem(1, 9'007'199'254'740'000)}, {1}, 0, 0, "Plus de 10 000 étiquettes. Réduisez le lot."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stock.front().dump());
        stockOf(c.stock);
        if (c.failure) {
            EXPECT_EQ(failure(Mode::stockLabels, c.selected, shop(u"ledgra"_s, kPointOfSale)),
                      QString::fromUtf8(c.failure));
            continue;
        }
        const CatalogLabelExportFile labels = prepare(Mode::stockLabels, c.selected, shop(u"ledgra"_s, kPointOfSale));
        const QList<QStringList> made = rowsOf(labels);
        EXPECT_EQ(made.size(), c.rows);
        // Counts the articles chosen, not those that gave rows: the first case has 3 products
        // although all its rows belong to article 1.
        EXPECT_EQ(labels.productCount, int(c.selected.size()));
        EXPECT_TRUE(labels.name.startsWith(u"Ledgra_Etiquettes_Stock"_s));
        // The stock cell holds the full quantity of the article, 3.000 on each of its three
        // labels, not 1 per label.
        EXPECT_EQ(made.first(), (QStringList{u"Article 1"_s, u"SKU-1"_s, u"1.50"_s, u"USD"_s,
                                             catalogLabelStockText(c.stock.front()["on_hand_milliunits"].get<qint64>())}));
        EXPECT_EQ(made.count(made.first()), c.firstRepeats) << "one identical row per unit";
    }

    // A SKU made only of spaces counts as missing, even with a whole verified quantity of 1.
    rows = {article(1, {{"sku", "   "}})};
    stockOf({stockItem(1, 1000)});
    EXPECT_EQ(failure(Mode::stockLabels, {}, shop(u"ledgra"_s, kPointOfSale)),
              u"Une quantité entière vérifiée et un SKU sont requis pour chaque produit."_s);
}

TEST_F(CatalogLabelExportTest, AFailedStockReadBlocksOnlyStockLabels) {
    rows = {article(1), article(2)};
    stockOf({stockItem(1, 3000)});
    transport.answer(kStores, "[]"); // the point of sale is not confirmed
    // The products export goes through with both stock cells empty and reported as unverified.
    const CatalogLabelExportFile products = prepare(Mode::products);
    EXPECT_EQ(products.unverifiedStockCount, 2);
    EXPECT_EQ(transport.callCount(kStock), 0);
    EXPECT_EQ(failure(Mode::stockLabels, {}, shop(u"ledgra"_s, kPointOfSale)),
              u"Stock non vérifié. Utilisez l’export produits et vérifiez les quantités."_s);

    // Confirms the point of sale again, so that the next failure comes from the stock read itself
    // and not from the store check.
    transport.answer(kStores, jsonText(Json::array({{{"id", kPointOfSale.toStdString()},
                                                     {"workspace_id", kWorkspace},
                                                     {"business_profile_id", kBrand}}})));
    transport.fail(kStock, test::FakeLedgraTransport::restError(u"42501"_s, u"permission denied"_s, 403));
    EXPECT_EQ(prepare(Mode::products).unverifiedStockCount, 2);
    EXPECT_EQ(failure(Mode::stockLabels, {}, shop(u"ledgra"_s, kPointOfSale)),
              u"Stock non vérifié. Utilisez l’export produits et vérifiez les quantités."_s);

    // Clears the store reads made by the exports above; otherwise the zero below could not hold.
    transport.clearCalls();
    EXPECT_EQ(prepare(Mode::products, {}, std::nullopt, false).unverifiedStockCount, 2);
    EXPECT_EQ(transport.callCount(kStores), 0) << "no point of sale, no stock read";
}

// A shop catalog served by hand, for the pagination guards the backend's own
// readers never let through.
class PagedShops final : public CatalogShopRepository {
public:
    QCoro::Task<std::vector<CatalogShop>> listShops(WorkspaceId, BusinessProfileId) override {
        // Lists the shop that PaginationGuards asks for, so the export gets past the shop check
        // and reaches the pages.
        co_return std::vector<CatalogShop>{shop(u"youcan"_s, kOnline)};
    }
    QCoro::Task<RepositoryPage<CatalogRecord>> listItems(std::optional<CatalogItemId> after, BusinessProfileId,
                                                         CatalogShop, WorkspaceId, QString) override {
        ++reads;
        co_return pageAfter(after);
    }
    QCoro::Task<CatalogRecord> saveInShop(CatalogItem, CatalogShop, std::optional<qint64>, bool, bool) override {
        // An export never saves, so a call here means the code under test has gone wrong.
        throw StateException(u"no save"_s);
    }

    // Must be set before an export starts, since calling an empty std::function throws.
    std::function<RepositoryPage<CatalogRecord>(const std::optional<CatalogItemId> &)> pageAfter;
    int reads = 0;
};

// Builds the domain object directly and so skips the row reader, which would refuse another brand
// before the export's own check could run.
CatalogRecord record(int n, const QString &brand = test::kCatalogBrand) {
    return CatalogRecord(CatalogItem(CatalogItemId(articleId(n)), test::catalogWorkspace(), BusinessProfileId(brand),
                                     u"Article %1"_s.arg(n), CatalogItemKind::physicalProduct,
                                     Money(100, currencyForCode(u"XAF"_s)), std::nullopt, true, true,
                                     u"SKU-%1"_s.arg(n)),
                         1);
}

TEST_F(CatalogLabelExportTest, PaginationGuards) {
    const auto paged = std::make_shared<PagedShops>();
    const auto run = [&] {
        // No stock repository is passed, as these cases end while the catalog is being read.
        CatalogLabelExport exporter(paged, catalog, nullptr, clock);
        return test::awaitTask(exporter.prepare(Mode::products, {}, shop(u"youcan"_s, kOnline), targetAt(kPointOfSale)));
    };
    // Turns a cursor back into its article number. No cursor gives 0, so the first page starts at
    // article 1.
    const auto number = [](const std::optional<CatalogItemId> &after) {
        return after ? after->value().right(12).toInt() : 0;
    };
    const struct {
        const char *what;
        std::function<RepositoryPage<CatalogRecord>(const std::optional<CatalogItemId> &)> page;
        const char *failure;
        int reads;
    } cases[] = {
        {"one article a page, never ending",
         [&](const auto &after) {
             // Each page brings a new article and a new cursor, so only the number of pages can
             // stop the loop: 201 articles are far below the article limit.
             const int n = number(after) + 1;
             return RepositoryPage<CatalogRecord>({record(n)}, true, articleId(n));
         },
         "Catalogue trop volumineux ou pagination invalide.", 201},
        {"a cursor seen before",
         [&](const auto &after) {
             // Cursors run 1, 2, 2 while the articles are 1, 2, 3. The third reply repeats a
             // cursor without repeating an article, which singles out the cursor check.
             const int n = number(after) + 1;
             return RepositoryPage<CatalogRecord>({record(n)}, true, articleId(std::min(n, 2)));
         },
         "Curseur catalogue invalide.", 3},
        {"more without a cursor",
         [](const auto &) { return RepositoryPage<CatalogRecord>({record(1)}, true, std::nullopt); },
         "Curseur catalogue invalide.", 1},
        {"an article twice",
         [&](const auto &after) {
             // Only the first page announces more. The second is the last one, so its repeated
             // cursor does not matter and the repeated article is what fails.
             return RepositoryPage<CatalogRecord>({record(1)}, !after, articleId(1));
         },
         "Catalogue hors périmètre ou pagination invalide.", 2},
        {"another brand's article",
         [](const auto &) { return RepositoryPage<CatalogRecord>({record(1, test::kOtherBrand)}, false, {}); },
         "Catalogue hors périmètre ou pagination invalide.", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        paged->pageAfter = c.page;
        // All cases share the repository, so the counter must restart for each.
        paged->reads = 0;
        EXPECT_EQ(test::messageOf<FormatException>([&] { run(); }), QString::fromUtf8(c.failure));
        EXPECT_EQ(paged->reads, c.reads);
    }
}

TEST(CatalogLabelTexts, PricesAndQuantitiesArePlainDecimals) {
    // The number of decimals follows the currency: two for USD and EUR, none for XAF, three for
    // TND. Small amounts are padded, 5 giving 0.05, and the sign stays in front. The largest
    // value, 2^53 − 1, must keep all its digits.
    const struct {
        qint64 minor;
        const char *currency;
        const char *text;
    } prices[] = {{150, "USD", "1.50"},  {5, "USD", "0.05"},  {0, "EUR", "0.00"},       {1500, "XAF", "1500"},
                  {-320, "USD", "-3.20"}, {-7, "XAF", "-7"},  {1234, "TND", "1.234"},
                  {9007199254740991, "USD", "90071992547409.91"}};
    for (const auto &p : prices) {
        EXPECT_EQ(catalogLabelPriceText(Money(p.minor, currencyForCode(QString::fromLatin1(p.currency)))),
                  QString::fromLatin1(p.text));
    }
    // Three decimals are always written, even for whole units, so 5 thousandths read 0.005.
    const std::pair<qint64, const char *> stock[] = {{2000, "2.000"}, {2500, "2.500"}, {5, "0.005"},
                                                     {0, "0.000"},    {-1500, "-1.500"}};
    for (const auto &[milliunits, text] : stock) {
        EXPECT_EQ(catalogLabelStockText(milliunits), QString::fromLatin1(text));
    }
}

TEST(CatalogLabelPointOfSale, ResolvedFromTheShopTheChoiceOrTheOnlyCandidate) {
    const InvoiceDraftTarget first = targetAt(kPointOfSale);
    const InvoiceDraftTarget second = targetAt(kOtherPointOfSale);
    const InvoiceDraftTarget otherBrand = targetAt(u"5e000000-0000-4000-8000-000000000003"_s, test::kOtherBrand);
    // The third target belongs to another brand and must neither be chosen nor make the choice
    // ambiguous.
    const QList<InvoiceDraftTarget> both{first, second, otherBrand};
    const struct {
        const char *what;
        QList<InvoiceDraftTarget> targets;
        std::optional<CatalogShop> shop;
        std::optional<QString> choice;
        std::optional<QString> expected; // the store
    } cases[] = {
        {"a shop of this program by its store", both, shop(u"ledgra"_s, kOtherPointOfSale), first.key(),
         kOtherPointOfSale},
        {"a shop of this program without its target", both, shop(u"ledgra"_s, kOnline), std::nullopt, std::nullopt},
        {"the menu's choice", both, shop(u"youcan"_s, kOnline), second.key(), kOtherPointOfSale},
        {"a choice of another brand", both, std::nullopt, otherBrand.key(), std::nullopt},
        {"two candidates and no choice", both, std::nullopt, std::nullopt, std::nullopt},
        {"the only candidate", {first, otherBrand}, shop(u"youcan"_s, kOnline), std::nullopt, kPointOfSale},
        {"no targets: the action's own", {}, std::nullopt, std::nullopt, kPointOfSale},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<InvoiceDraftTarget> found = catalogLabelStockTarget(first, c.targets, c.shop, c.choice);
        // Compares store ids only, with an empty optional standing for no target found.
        EXPECT_EQ(found ? std::optional<QString>(found->storeId().value()) : std::nullopt, c.expected);
    }
    // Both points of sale of the first target's brand remain.
    EXPECT_EQ(catalogLabelStockCandidates(first, both).size(), 2);
}

} // namespace
} // namespace ledgra
