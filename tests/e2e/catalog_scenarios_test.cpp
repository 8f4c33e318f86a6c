// The catalog's repositories end to end: the signed-in program's own backend
// client and transport against the sample backend. The catalog screens build
// on these reads and writes.
#include "app/root/document_dialog_fakes.h"
#include "await_task.h"
#include "core/widgets/ledgra_message_area.h"
#include "e2e_program.h"
#include "features/catalog/data/shop_product_link_codec.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/data/supabase_catalog_label_stock_repository.h"
#include "features/catalog/application/catalog_shop_repository.h"
#include "features/catalog/application/shop_product_links_repository.h"
#include "features/catalog/presentation/catalog_label_export_controls.h"
#include "features/catalog/zip_reading.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "sample_backend_fixture.h"

#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ledgra::test {
namespace {

// Drives the catalog repositories without any screen: the fixture signs the owner in, then builds
// one transport and one administration repository that the tests share as their starting point.
// The first scenario edits an article and files another under a new category, the second goes
// through shops, stock and product links, and the third exports label workbooks and reads the
// saved files back. Calls are awaited one at a time, because later expectations depend on earlier
// writes in the same test. Expected counts and positions come from the sample backend's data, so a
// change to that data shows up here.
const QString kKoraBrand = QStringLiteral("8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0001");
const QString kAkwa = QStringLiteral("9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001");
const QString kYoucanStore = QStringLiteral("a7d1e2f3-6666-4a7b-9c8d-00000000e001");

// The number completes the last group of the UUID: article(3) ends in c003. Only one digit fits,
// since article(10) would make that group thirteen characters long instead of twelve.
QString article(int n) {
    return QStringLiteral("e5b1c2d3-4444-4e5f-9a6b-00000000c00%1").arg(n);
}

// GoogleTest constructs this anew for each TEST_F, so every scenario has its own program,
// transport and repository object.
struct CatalogScenario : ::testing::Test {
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, which is why the scenarios can
        // dereference transport and catalog without checking them.
        ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
        ASSERT_TRUE(program.waitForShell());
        transport = std::make_unique<SupabaseLedgraTransport>(*program.client, program.clock);
        catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(*transport, true);
    }

    // Runs the read to its end and returns the page by value. A caller that wants a reference into
    // the items must first keep the page in a variable; a chain such as list().items().front() is
    // good only within its own expression.
    RepositoryPage<CatalogRecord> list(const QString &query = {}) {
        return awaitTask(
            catalog->list(std::nullopt, BusinessProfileId(kKoraBrand), WorkspaceId(QString::fromLatin1(kKora)), query));
    }

    // Declaration order matters: members are destroyed from last to first, so the fixture lets go
    // of the catalog before the transport, and of the transport before the program whose client it
    // was built from.
    E2eProgram program;
    std::unique_ptr<SupabaseLedgraTransport> transport;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog;
};

TEST_F(CatalogScenario, TheOwnerReadsEditsAndCategorisesTheBrandCatalog) {
    const WorkspaceId kora(QString::fromLatin1(kKora));
    // Kept for the whole test because soap refers into it. It also stays at the values read before
    // the save, so soap.revision() remains the revision the edit starts from.
    const auto page = list();
    // Fatal on purpose: the lines below index the first three items.
    ASSERT_EQ(page.items().size(), 7u);
    EXPECT_FALSE(page.hasMore());
    const CatalogRecord &soap = page.items().front();
    EXPECT_EQ(soap.item().name(), QStringLiteral("Savon noir 250 g"));
    // XAF has no decimal subunit, so 1200 minor units are 1200 francs.
    EXPECT_EQ(soap.item().purchasePrice()->minorUnits(), 1200) << "the owner sees the costs";
    ASSERT_TRUE(soap.publicSources());
    ASSERT_EQ(soap.publicSources()->size(), 1u);
    EXPECT_TRUE(soap.publicSources()->front().uri());
    EXPECT_TRUE(soap.publicSources()->front().technicalUri());
    EXPECT_EQ(page.items()[1].publicSources()->front().statusLabel(), QStringLiteral("Produit supprimé à la source"));
    // A list that is present but empty: this article has no public source, which is not the same
    // as the sources being absent from the record.
    EXPECT_TRUE(page.items()[2].publicSources()->empty());
    // The spaces around the word do not spoil the search: two of the seven articles still match.
    EXPECT_EQ(list(QStringLiteral(" savon ")).items().size(), 2u);

    EXPECT_TRUE(awaitTask(catalog->canViewPrivateFinancials(kora)));
    EXPECT_EQ(awaitTask(catalog->catalogCreationCurrency(kora)), QStringLiteral("XAF"));

    // A new price, then a fresh read: the save emptied the read cache.
    const CatalogItem dearer(soap.item().id(), soap.item().workspaceId(), soap.item().businessProfileId(),
                             soap.item().name(), soap.item().kind(), Money(2700, soap.item().salePrice().currency()),
                             Money(1250, soap.item().salePrice().currency()), true, true, soap.item().sku(),
                             soap.item().sourceUrl(), soap.item().category(), soap.item().categoryId());
    // The item goes back whole, with its id, name, code and category unchanged and the purchase
    // price raised from 1200 to 1250. The revision read with it is sent along, and the answer must
    // carry the next one.
    const CatalogRecord saved = awaitTask(catalog->save(dearer, soap.revision(), true, false));
    EXPECT_EQ(saved.revision(), soap.revision() + 1);
    EXPECT_EQ(list().items().front().item().salePrice().minorUnits(), 2700);
    EXPECT_EQ(list().items().front().item().purchasePrice()->minorUnits(), 1250);

    // A new category, assigned to two articles of which one changes.
    const QString oils = QStringLiteral("c4a1b2c3-3333-4d4e-8f5a-00000000b0f1");
    // The caller chooses the category's id, so the same id can be used for the assignment without
    // taking it from the answer. The name is sent with spaces around it and comes back trimmed.
    const CatalogCategory created =
        awaitTask(catalog->saveCategory(std::nullopt, oils, true, QStringLiteral(" Huiles "), kora));
    EXPECT_EQ(created.name(), QStringLiteral("Huiles"));
    // Read again after the save, so that the records passed on carry current revisions; page still
    // holds the older ones. The items are copied out, because the returned page ends with this
    // statement.
    const auto current = list().items();
    // Only the third article is passed, which is why the new category counts one product below.
    awaitTask(catalog->assignCategory(BusinessProfileId(kKoraBrand), oils, {current[2]}, kora));
    const std::vector<CatalogCategory> categories = awaitTask(catalog->listCategories(kora));
    // Two categories from the sample data and the new one. The next line finds the new one by its
    // place at the end, so it depends on the order of the list.
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_EQ(categories.back().productCount(), 1);
    EXPECT_EQ(list().items()[2].item().category(), QStringLiteral("Huiles"));
}

TEST_F(CatalogScenario, ShopsStockAndLinksOfTheBrand) {
    const WorkspaceId kora(QString::fromLatin1(kKora));
    const BusinessProfileId brand(kKoraBrand);
    const std::shared_ptr<CatalogShopRepository> shops = catalog->catalogShops();
    const std::vector<CatalogShop> found = awaitTask(shops->listShops(kora, brand));
    // The order counts from here on: the online shop is at 0 and the brand's own point of sale at
    // 1.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].label(), QStringLiteral("Kora en ligne · YouCan"));
    EXPECT_EQ(found[0].identity().logoUrl(), QStringLiteral("https://cdn.example.com/kora/logo.png"))
        << "the identity comes from the directory";
    EXPECT_EQ(found[1].ledgraStoreId(), kAkwa);

    const auto online = awaitTask(shops->listItems(std::nullopt, brand, found[0], kora));
    // Three articles before the save and four after it: the brand's fourth article joins the
    // online shop's catalog through saveInShop.
    ASSERT_EQ(online.items().size(), 3u);
    EXPECT_TRUE(online.items().front().publicSources());
    const CatalogRecord box = list().items()[3];
    awaitTask(shops->saveInShop(box.item(), found[0], box.revision(), false, false));
    EXPECT_EQ(awaitTask(shops->listItems(std::nullopt, brand, found[0], kora)).items().size(), 4u);

    SupabaseCatalogLabelStockRepository stock(*transport);
    const CatalogStockQuantities akwa = awaitTask(stock.readStockState(
        brand,
        {CatalogItemId(article(1)), CatalogItemId(article(2)), CatalogItemId(article(3)), CatalogItemId(article(4))},
        StoreId(kAkwa), kora));
    // Four articles are asked for, three are tracked and only two have a quantity. A tracked
    // article can therefore be missing from onHand, meaning its quantity is unknown, whereas
    // article 2 is present with a known 0. Quantities are in thousandths: 24000 is 24 units.
    EXPECT_EQ(akwa.tracked().size(), 3);
    EXPECT_EQ(akwa.onHand(),
              (QHash<CatalogItemId, qint64>{{CatalogItemId(article(1)), 24000}, {CatalogItemId(article(2)), 0}}));
    EXPECT_EQ(akwa.locations().value(CatalogItemId(article(1))),
              QStringLiteral("1d2e3f4a-8888-4c9d-8e0f-000000001001"));

    const InvoiceDraftTarget target(kora, brand, StoreId(kAkwa), QStringLiteral("Maison Kora"),
                                    QStringLiteral("Kora Cosmétiques"), QStringLiteral("Kora Akwa"),
                                    QStringLiteral("XAF"), std::nullopt);
    const std::shared_ptr<ShopProductLinksRepository> links = catalog->shopProductLinks();
    const auto candidates = awaitTask(links->candidates(QStringLiteral("XAF"), target));
    // The brand lists seven articles in the first scenario, so one is left out here.
    EXPECT_EQ(candidates.size(), 6u) << "active articles only";
    // Decoded from a JSON row instead of read from the backend, so the keys must be those the
    // codec expects. The store id is that of the online shop.
    const ShopProductLink oil =
        ShopProductLinkCodec::row(Json{{"key", "8d2e4b6a0c1f3e578d2e4b6a0c1f3e578d2e4b6a0c1f3e578d2e4b6a0c1f3e57"},
                                       {"source", "youcan"},
                                       {"source_store_id", kYoucanStore.toStdString()},
                                       {"store_name", "Kora en ligne"},
                                       {"external_product_id", "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d"},
                                       {"external_variant_id", ""},
                                       {"name", "Huile de coco bio"},
                                       {"currency_code", "XAF"},
                                       {"mapping_status", "unlinked"}});
    awaitTask(links->save(article(3), oil, target));
    // The link is not read back; the status of the latest request to this path is what shows that
    // the save was accepted.
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/save_shop_product_link_v2").last().status, 200);
}

TEST_F(CatalogScenario, TheBrandCatalogGoesToLabelWorkbooksWithTheStockOfItsShop) {
    const WorkspaceId kora(QString::fromLatin1(kKora));
    const BusinessProfileId brand(kKoraBrand);
    const InvoiceDraftTarget akwa(kora, brand, StoreId(kAkwa), QStringLiteral("Maison Kora"),
                                  QStringLiteral("Kora Cosmétiques"), QStringLiteral("Kora Akwa"),
                                  QStringLiteral("XAF"), std::nullopt);
    const std::vector<CatalogShop> shops = awaitTask(catalog->catalogShops()->listShops(kora, brand));
    ASSERT_EQ(shops.size(), 2u);
    // Refers into shops, which must stay alive and unchanged until the labels are set up.
    const CatalogShop &ownShop = shops[1];

    // Holds both workbooks and removes them when the test ends, so they must be read before that.
    QTemporaryDir folder;
    auto dialog = std::make_shared<AnsweringSaveDialog>();
    QWidget window;
    window.resize(900, 300);
    LedgraMessageArea::install(&window);
    auto *row = new QHBoxLayout(&window);
    // Null asks for a new action. The call further down passes this one back to change its
    // settings, and the test goes on using the same pointer.
    CatalogLabelExportAction *action = placeCatalogLabelExport(
        nullptr, CatalogLabelExportControls{.repository = catalog, .target = akwa, .targets = {akwa}, .enabled = true},
        catalogLabelDownload(dialog), &window);
    row->addWidget(action);
    window.show();
    // Both conditions are needed: the action is also idle before it starts, and the file may exist
    // before the action has finished. The path is read at each poll, so it must be set before the
    // export begins, and to a name not yet used, or the earlier file would satisfy the check.
    const auto saved = [&] { return waitUntil([&] { return !action->isBusy() && QFile::exists(*dialog->path); }); };
    // Opening is checked with EXPECT because ASSERT returns without a value and would not compile
    // in a lambda that returns rows. The file's ending decides whether it is read as an archive or
    // as a single workbook.
    const auto rows = [&] {
        QFile file(*dialog->path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return exportedRows(file.readAll(), dialog->path->endsWith(QStringLiteral(".zip")));
    };

    // A click: every article of the brand, its stock at the only point of sale.
    dialog->path = folder.filePath(QStringLiteral("produits.xlsx"));
    action->click();
    ASSERT_TRUE(saved());
    EXPECT_EQ(dialog->suggested.last(), QStringLiteral("Ledgra_Produits.xlsx"));
    const QList<QStringList> products = rows();
    ASSERT_EQ(products.size(), 7);
    // The columns are name, code, sale price, currency and stock. The stock of 24000 thousandths
    // is written with three decimals as 24.000.
    EXPECT_EQ(products[0], (QStringList{QStringLiteral("Savon noir 250 g"), QStringLiteral("KC-SAV-250"),
                                        QStringLiteral("2500"), QStringLiteral("XAF"), QStringLiteral("24.000")}));
    // A known stock of zero is written out, not left blank. Using value() keeps a row with too few
    // cells a plain test failure instead of an index out of range.
    EXPECT_EQ(products[1].value(4), QStringLiteral("0.000"));
    EXPECT_EQ(products[4].value(1), QString()) << "a training has no code";
    // Only the start is compared, so the number of products without verified stock is left open.
    EXPECT_TRUE(LedgraMessageArea::of(action)->message().startsWith(
        QStringLiteral("Fichier enregistré · 7 produits · 1 fichier(s). Stock non vérifié laissé vide pour ")));

    // The brand's own shop: one label per unit of the selected soap.
    CatalogLabelExportControls labels{.repository = catalog,
                                      .target = akwa,
                                      .shop = ownShop,
                                      .targets = {akwa},
                                      .enabled = true,
                                      .selectedIds = {CatalogItemId(article(1))}};
    // No download is given this time, yet the export below still reaches the same save dialog: the
    // action keeps the one it was created with.
    placeCatalogLabelExport(action, labels, {}, &window);
    ASSERT_TRUE(action->canExportStockLabels());
    dialog->path = folder.filePath(QStringLiteral("etiquettes.xlsx"));
    action->exportLabels(CatalogLabelExportMode::stockLabels);
    ASSERT_TRUE(saved());
    EXPECT_EQ(dialog->suggested.last(), QStringLiteral("Ledgra_Etiquettes_Stock.xlsx"));
    const QList<QStringList> units = rows();
    EXPECT_EQ(units.size(), 24);
    // 24000 thousandths make 24 labels. With 24 rows in all and 24 equal to the soap's product
    // row, no other article got a label although the brand has seven.
    EXPECT_EQ(units.count(products[0]), 24);
    // The message has no part about unverified stock here, since the one selected article has a
    // known quantity.
    EXPECT_EQ(LedgraMessageArea::of(action)->message(), QStringLiteral("Fichier enregistré · 1 produits · 1 fichier(s)."));
    EXPECT_TRUE(program.exchanges("/rest/v1/rpc/save_catalog_item_v3").isEmpty()) << "an export writes nothing";
}

} // namespace
} // namespace ledgra::test
