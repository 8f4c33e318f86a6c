// The catalog screen's state through the signed-in program's own client and
// transport against the sample backend: a brand's whole catalog, then one
// shop chosen in the shop picker, its stock summed and a search.
#include "await_task.h"
#include "e2e_program.h"
#include "features/catalog/application/catalog_administration_controller.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/presentation/catalog_shop_selector.h"
#include "features/catalog/presentation/shop_picker.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace ledgra::test {
namespace {

// Follows one controller through three loads: the whole brand, one shop, then a search within that
// shop. Between the first two, real mouse and key events go through the shop selector and its
// picker, and a signal carries the choice to the controller. Choosing and reading are separate
// steps in the test: each change is followed by an awaited load() before the records are looked
// at. The expected numbers narrow from seven articles to four and then to one.
const QString kKoraBrand = QStringLiteral("8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0001");
const QString kAkwa = QStringLiteral("9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001");
const QString kBastos = QStringLiteral("9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4002");

// Takes a single digit: article(2) ends in c002, and a longer number would no longer give a
// well-formed UUID.
QString article(int n) {
    return QStringLiteral("e5b1c2d3-4444-4e5f-9a6b-00000000c00%1").arg(n);
}

// Workspace and brand are fixed and only the store varies, so two of these targets differ by point
// of sale alone.
InvoiceDraftTarget koraTarget(const QString &store, const QString &storeName) {
    return InvoiceDraftTarget(WorkspaceId(QString::fromLatin1(kKora)), BusinessProfileId(kKoraBrand), StoreId(store),
                              QStringLiteral("Maison Kora"), QStringLiteral("Kora Cosmétiques"), storeName,
                              QStringLiteral("XAF"), std::nullopt);
}

TEST(CatalogScreenScenario, TheOwnerBrowsesTheBrandCatalogThenOneShopWithItsStock) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    // Declared after program and before the repository and controller, so that on leaving the test
    // it is destroyed after its users and before the client it was built from.
    SupabaseLedgraTransport transport(*program.client, program.clock);
    auto catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(transport, true);

    // Two shops of one brand: one brand on this screen.
    CatalogAdministrationController controller(
        catalog, {koraTarget(kAkwa, QStringLiteral("Kora Akwa")), koraTarget(kBastos, QStringLiteral("Kora Bastos"))},
        program.clock);
    // Two targets go in and one comes out, because they are grouped by brand and not by store.
    ASSERT_EQ(controller.targets().size(), 1);
    awaitTask(controller.load());
    ASSERT_FALSE(controller.errorMessage());
    EXPECT_EQ(controller.records().size(), 7u);
    ASSERT_TRUE(controller.allRecords());
    // With no shop chosen and no search, the full set and the displayed records have the same
    // size.
    EXPECT_EQ(controller.allRecords()->size(), 7u);
    ASSERT_EQ(controller.shops().size(), 2u);
    EXPECT_TRUE(controller.quantities().isEmpty()) << "the online shop has no point of sale: no total is known";

    // The shop field as the page shows it; the user picks Kora Akwa by typing.
    QWidget window;
    window.resize(900, 700);
    // Owned by window through its parent, so it is not deleted here.
    auto *selector = new CatalogShopSelector({}, &window);
    (new QVBoxLayout(&window))->addWidget(selector);
    // Has to follow the first load, which is what fills the controller's shops.
    selector->setShops(controller.shops(), controller.selectedShop());
    // The controller is the context object, so the connection ends with it as well as with the
    // selector. An empty choice is passed on unchanged.
    QObject::connect(selector, &CatalogShopSelector::shopChosen, &controller,
                     [&](const std::optional<CatalogShop> &shop) { controller.selectShop(shop); });
    window.show();
    QTest::mouseClick(selector, Qt::LeftButton);
    processEvents();
    ShopPicker *picker = selector->openPicker();
    ASSERT_NE(picker, nullptr);
    // The typed word is in lower case and still finds Kora Akwa.
    QTest::keyClicks(picker->findChild<QLineEdit *>(QStringLiteral("catalog-shop-search")), QStringLiteral("akwa"));
    // Must hold before first() is called below, and shows that the search left a single shop.
    ASSERT_EQ(picker->listedKeys().size(), 1);
    // Each shop's button is named after its key, so the listed key leads to the button to press.
    picker->findChild<QPushButton *>(QStringLiteral("catalog-shop-") + picker->listedKeys().first())->click();
    processEvents();
    ASSERT_TRUE(controller.selectedShop());
    EXPECT_EQ(controller.selectedShop()->name(), QStringLiteral("Kora Akwa"));

    awaitTask(controller.load());
    ASSERT_FALSE(controller.errorMessage());
    EXPECT_EQ(controller.records().size(), 4u) << "the shop's own catalog";
    // Two entries for four records: the other two articles have no known quantity and so are
    // missing from the map.
    EXPECT_EQ(controller.quantities(), (QHash<QString, qint64>{{article(1), 24000}, {article(2), 0}}))
        << "an unknown quantity stays unknown, never zero";
    // Counted before the search, which loads again. A size of one also shows that the brand-wide
    // load did not use this path.
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/list_catalog_admin_by_shop_v1").size(), 1);
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/list_stock_products_v2").last().status, 200);

    // The controller keeps the query exactly as typed, spaces included, while the search itself
    // still finds the soap.
    awaitTask(controller.load(false, QStringLiteral(" savon ")));
    EXPECT_EQ(controller.query(), QStringLiteral(" savon "));
    ASSERT_EQ(controller.records().size(), 1u);
    EXPECT_EQ(controller.records().front().item().name(), QStringLiteral("Savon noir 250 g"));
    EXPECT_EQ(controller.selectedShop()->name(), QStringLiteral("Kora Akwa")) << "kept by key on reload";
}

} // namespace
} // namespace ledgra::test
