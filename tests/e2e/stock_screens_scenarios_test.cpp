// The first stock screens against the sample backend: the read-only page of
// the owner's first location, and a location added from its dialog through
// the retail controller.
#include "await_task.h"
#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_expandable_row.h"
#include "e2e_program.h"
#include "fake_pickers.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/data/supabase_stock_location_repository.h"
#include "features/stock/data/supabase_stock_read_only_composition_loader.h"
#include "features/stock/data/supabase_stock_retail_composition_loader.h"
#include "features/stock/data/stock_remote_paging.h"
#include "features/stock/presentation/stock_inventory_count_fields.h"
#include "features/stock/presentation/stock_inventory_entries_panel.h"
#include "features/stock/presentation/stock_inventory_entry_dialog.h"
#include "features/stock/presentation/stock_location_dialog.h"
#include "features/stock/presentation/stock_read_only_page.h"
#include "features/stock/presentation/stock_shop_binding_status.h"
#include "integrations/supabase/supabase_ledgra_session_probe.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// The store the added location must land in. The dialog scenario fills in only a name and a code,
// so a match with this id checks a store the test never entered.
const QString kScreensAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;

// Each scenario gets a fresh program, and transport and probe stay null until signIn() has run, so
// every test body calls it first. signIn() returns void because the ASSERT_ macros can only be
// used in a function that returns nothing.
struct StockScreensScenario : ::testing::Test {
    void signIn() {
        ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
        ASSERT_TRUE(program.waitForShell());
        transport = std::make_unique<SupabaseLedgraTransport>(*program.client, program.clock);
        probe = std::make_unique<SupabaseLedgraSessionProbe>(*program.client, program.clock);
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the probe and
    // the transport were built from this program's client and clock.
    E2eProgram program;
    std::unique_ptr<SupabaseLedgraTransport> transport;
    std::unique_ptr<SupabaseLedgraSessionProbe> probe;
};

TEST_F(StockScreensScenario, TheOwnerReadsHerFirstLocationOnTheReadOnlyPage) {
    signIn();
    // Aliases an empty shared_ptr, so lent points at the transport without owning it and never
    // deletes it. The fixture's unique_ptr stays the only owner, and it outlives the loader and
    // the page, which are locals of the test.
    const std::shared_ptr<LedgraRemoteTransport> lent(std::shared_ptr<void>(), transport.get());
    const auto loader = SupabaseStockReadOnlyCompositionLoader::fromTransport({}, *probe, lent);
    const StockPageComposition composition = awaitTask(loader->load());
    StockReadOnlyPage page(composition.createController());
    page.resize(1280, 900);
    page.show();
    // The sections appear only after the page has loaded. The lines below dereference what
    // findChild returns, which is null for a missing widget, so this wait has to come first.
    ASSERT_TRUE(waitUntil([&] { return page.content()->findChild<QWidget *>(u"stock-section-frame-availability"_s); }));
    EXPECT_EQ(page.content()->findChild<QComboBox *>(u"stock-store-selector"_s)->currentText(), u"Kora Akwa"_s);
    EXPECT_EQ(page.content()->findChildren<StockDataRow *>().size(), 3);
    // The two cards hold different figures, 29 on hand against 27 available, so a card wired to
    // the other's value would be caught.
    EXPECT_EQ(page.content()->findChild<StockMetricCard *>(u"stock-metric-En main"_s)->value(), u"29"_s);
    EXPECT_EQ(page.content()->findChild<StockMetricCard *>(u"stock-metric-Disponible"_s)->value(), u"27"_s);
    EXPECT_NE(page.content()->findChild<QWidget *>(u"stock-chip-read-only"_s), nullptr);

    page.content()->findChild<LedgraChip *>(u"stock-section-locations"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(page.content()->findChildren<StockDataRow *>().size(), 3);
    // The add button is still on the read-only page but disabled, so it is looked up and asked for
    // its state, not expected to be absent.
    EXPECT_FALSE(page.content()->findChild<LedgraActionButton *>(u"stock-action-Ajouter un emplacement"_s)->isEnabled());
}

TEST_F(StockScreensScenario, TheOwnerAddsALocationFromItsDialog) {
    signIn();
    SupabaseStockRetailCompositionLoader loader(*transport, *probe, program.clock);
    const StockPageComposition composition = awaitTask(loader.load());
    // Checked before the controller is built, because the controller is given this repository.
    ASSERT_TRUE(composition.hasRetailRepository());
    StockRetailController controller(composition.catalog(), composition.retailRepository(), nullptr, program.clock);
    awaitTask(controller.initialize());
    // An empty context means that initialize() did not get through; the controller's own error is
    // then printed as the reason.
    ASSERT_TRUE(controller.context()) << controller.error().value_or(QString()).toStdString();

    SystemSecureRandom random;
    // The dialog saves through the controller and not straight to a repository. It is opened with
    // show(), not exec(), so the test keeps control and can fill in the fields itself.
    StockLocationDialog dialog(StockLocationDialog::through(controller), random, nullptr);
    dialog.show();
    // The surrounding spaces are deliberate: "  Vitrine Akwa " has to be stored as "Vitrine Akwa",
    // which the read-back below checks.
    dialog.nameField()->lineEdit()->setText(u"  Vitrine Akwa "_s);
    dialog.codeField()->lineEdit()->setText(u"VITRINE"_s);
    dialog.saveButton()->click();
    // A QDialog's result starts as Rejected, so Accepted can only come from the save. On a timeout
    // the dialog's error label tells why.
    ASSERT_TRUE(waitUntil([&] { return dialog.result() == QDialog::Accepted; }))
        << dialog.errorLabel()->text().toStdString();
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/upsert_stock_location_v1").size(), 1);

    // Reads the location back through a separate repository on the transport, so the check rests
    // on what the backend kept and not on what the controller or the dialog holds.
    SupabaseStockLocationRepository locations(*transport);
    const auto found = awaitTask(locations.findById(StockLocationId(dialog.locationId()),
                                                    WorkspaceId(QString::fromLatin1(kKora))));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name(), u"Vitrine Akwa"_s);
    EXPECT_EQ(found->storeId(), StoreId(kScreensAkwa));
}

// The retail page's shop binding block over the sample backend: its watch
// reads the shops version 30 s after opening and hands over the re-read
// shops; a retry cannot bind the Vantro shop, which waits for its brand.
TEST_F(StockScreensScenario, TheShopBindingBlockWatchesTheShopsAndRetriesTheBinding) {
    signIn();
    SupabaseStockRetailCompositionLoader loader(*transport, *probe, program.clock);
    const StockPageComposition composition = awaitTask(loader.load());
    ASSERT_TRUE(composition.hasRetailRepository());
    // The shell hands the page its selected workspace only.
    const QString kora = QString::fromLatin1(kKora);
    // The stores are filtered by the Kora workspace while the catalog below takes the first loaded
    // workspace, so both must be the same one for the narrowed catalog to agree with itself.
    const QList<StockStoreOption> stores = composition.catalog().storesFor(kora);
    QList<StockLocationOption> locations;
    for (const StockStoreOption &store : stores) {
        locations.append(composition.catalog().locationsFor(store.id));
    }
    const auto catalog = std::make_shared<const StockContextCatalog>(
        locations, stores, QList<StockWorkspaceOption>{composition.catalog().workspaces()[0]});
    // Collects each catalog the block hands over. It is declared before the block because the
    // callback holds a reference to it and must not outlive it.
    QList<StockShopBindingStatus::Catalog> handed;
    StockShopBindingStatus status(catalog, composition.retailRepository(),
                                  [&handed](StockShopBindingStatus::Catalog c) { handed.append(std::move(c)); },
                                  program.clock);
    status.show();
    ASSERT_FALSE(status.bindingBlock()->isHidden());
    EXPECT_TRUE(status.textLabel()->text().startsWith(u"1 boutique(s) : "_s)) << status.textLabel()->text().toStdString();

    // Counted just before the clock moves, so the later check measures only the read caused by the
    // elapsed period, whatever was read while opening.
    const int versionReads = int(program.exchanges("/rest/v1/rpc/shop_operation_version_v1").size());
    // Moves the program's clock by one full period; the test does not sit through the real time.
    program.clock.advance(StockShopOperationsButton::kPeriod);
    // Ends on a handed catalog or on a message, so a failed watch shows its reason at once instead
    // of running into the timeout.
    ASSERT_TRUE(waitUntil([&] { return !handed.isEmpty() || status.watch()->message(); }));
    // The streamed text is evaluated only if the check fails, so the message is dereferenced only
    // when there is one.
    EXPECT_FALSE(status.watch()->message()) << status.watch()->message()->toStdString();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0]->stores().size(), stores.size());
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/shop_operation_version_v1").size(), versionReads + 1);

    // The test plays the host page here: it gives the handed catalog back to the block before
    // retrying.
    status.setSources(handed[0], composition.retailRepository());
    status.retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !status.retrying(); }));
    EXPECT_EQ(status.message(), StockShopBindingStatus::kStillUnbound);
    // The retry hands over a catalog too, even though the shop stays unbound: one from the watch
    // and one from the retry make 2.
    EXPECT_EQ(handed.size(), 2);
}

TEST_F(StockScreensScenario, TheOwnerCountsAShelfThroughItsPreviewAndFindsTheCountInTheList) {
    signIn();
    SupabaseStockRetailCompositionLoader loader(*transport, *probe, program.clock);
    const StockPageComposition composition = awaitTask(loader.load());
    StockRetailController controller(composition.catalog(), composition.retailRepository(), nullptr, program.clock);
    awaitTask(controller.initialize());
    const QString shelf = u"1d2e3f4a-8888-4c9d-8e0f-000000001001"_s;
    // Selects the shelf explicitly, so the scenario does not depend on the location that
    // initialize() settled on. The products are read from the context only after this.
    awaitTask(controller.selectLocation(shelf));
    ASSERT_TRUE(controller.context()) << controller.error().value_or(QString()).toStdString();
    const QString soap = u"e5b1c2d3-4444-4e5f-9a6b-00000000c001"_s;
    StockRetailProduct product;
    // Copies the product out of the context. Without a match the product keeps its default value,
    // and the assertion after the loop stops the test before a dialog opens on it.
    for (const StockRetailProduct &each : controller.context()->products) {
        if (each.catalogItemId == soap) {
            product = each;
        }
    }
    ASSERT_EQ(product.catalogItemId, soap);

    SystemSecureRandom random;
    FakePickers pickers;
    StockInventoryEntryDialog dialog(controller, product, true, random, pickers, program.clock, nullptr);
    dialog.show();
    // The test chooses no mode: the dialog opens as a recount, in line with the earlier base that
    // the panel lists below.
    EXPECT_EQ(dialog.mode(), StockInventoryEntryMode::recount);
    dialog.countFields()->quantityField()->lineEdit()->setText(u"18"_s);
    dialog.reasonField()->lineEdit()->setText(u"Recomptage du rayon"_s);
    // The same button works in two steps: this click only asks for the preview, and the second
    // one, after the preview has arrived, records the count.
    dialog.mainButton()->click();
    ASSERT_TRUE(waitUntil([&] { return dialog.preview().has_value(); })) << dialog.errorLabel()->text().toStdString();
    // Quantities are in thousandths, so 18 units are 18000. Expected plus adjustment must equal
    // the count: had 20000 been expected, the adjustment would be -2000.
    EXPECT_EQ(dialog.preview()->expectedAtEffectiveMilliunits + dialog.preview()->adjustmentMilliunits, 18000);
    dialog.mainButton()->click();
    ASSERT_TRUE(waitUntil([&] { return dialog.result() == QDialog::Accepted; }))
        << dialog.errorLabel()->text().toStdString();
    EXPECT_EQ(controller.success(), u"Inventaire enregistré. Le registre a été rechargé."_s);

    QList<StockInventoryReference> chosen;
    // The panel does not change the controller's reference itself here; it passes the chosen one
    // to the callback, and the test hands it on to selectReference().
    StockInventoryEntriesPanel panel(
        StockInventoryEntriesPanel::from(controller, [&](StockInventoryReference reference) { chosen.append(reference); }),
        program.clock);
    panel.resize(700, 600);
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return !panel.loading(); }));
    ASSERT_EQ(panel.entries().size(), 2) << panel.failure().value_or(QString()).toStdString();
    // The newest entry comes first: row 0 is the recount just saved, row 1 the seeded base.
    EXPECT_EQ(panel.entries()[0].mode, StockInventoryEntryMode::recount);
    EXPECT_EQ(panel.entries()[0].lines.at(0).countedMilliunits, 18000);
    // Only the base can be chosen as a reference here, so the recount's row carries no button.
    EXPECT_TRUE(panel.rows()[0]->findChildren<LedgraActionButton *>().isEmpty());
    auto *base = panel.rows()[1]->findChild<LedgraActionButton *>();
    ASSERT_NE(base, nullptr) << "the seeded first base";
    base->click();
    ASSERT_EQ(chosen.size(), 1);
    awaitTask(controller.selectReference(chosen[0]));
    EXPECT_EQ(controller.reference(), chosen[0]);
    EXPECT_FALSE(controller.error()) << controller.error().value_or(QString()).toStdString();
}

} // namespace
} // namespace ledgra::test
