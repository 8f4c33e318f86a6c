// The first stock screens against the sample backend: the read-only page of
// the owner's first location, and a location added from its dialog through
// the retail controller.
#include "await_task.h"
#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_field_row.h"
#include "e2e_program.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/data/supabase_stock_location_repository.h"
#include "features/stock/data/supabase_stock_read_only_composition_loader.h"
#include "features/stock/data/supabase_stock_retail_composition_loader.h"
#include "features/stock/data/stock_remote_paging.h"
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

const QString kScreensAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;

struct StockScreensScenario : ::testing::Test {
    void signIn() {
        ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
        ASSERT_TRUE(program.waitForShell());
        transport = std::make_unique<SupabaseLedgraTransport>(*program.client, program.clock);
        probe = std::make_unique<SupabaseLedgraSessionProbe>(*program.client, program.clock);
    }

    E2eProgram program;
    std::unique_ptr<SupabaseLedgraTransport> transport;
    std::unique_ptr<SupabaseLedgraSessionProbe> probe;
};

TEST_F(StockScreensScenario, TheOwnerReadsHerFirstLocationOnTheReadOnlyPage) {
    signIn();
    const std::shared_ptr<LedgraRemoteTransport> lent(std::shared_ptr<void>(), transport.get());
    const auto loader = SupabaseStockReadOnlyCompositionLoader::fromTransport({}, *probe, lent);
    const StockPageComposition composition = awaitTask(loader->load());
    StockReadOnlyPage page(composition.createController());
    page.resize(1280, 900);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.content()->findChild<QWidget *>(u"stock-section-frame-availability"_s); }));
    EXPECT_EQ(page.content()->findChild<QComboBox *>(u"stock-store-selector"_s)->currentText(), u"Kora Akwa"_s);
    EXPECT_EQ(page.content()->findChildren<StockDataRow *>().size(), 3);
    EXPECT_EQ(page.content()->findChild<StockMetricCard *>(u"stock-metric-En main"_s)->value(), u"29"_s);
    EXPECT_EQ(page.content()->findChild<StockMetricCard *>(u"stock-metric-Disponible"_s)->value(), u"27"_s);
    EXPECT_NE(page.content()->findChild<QWidget *>(u"stock-chip-read-only"_s), nullptr);

    page.content()->findChild<LedgraChip *>(u"stock-section-locations"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(page.content()->findChildren<StockDataRow *>().size(), 3);
    EXPECT_FALSE(page.content()->findChild<LedgraActionButton *>(u"stock-action-Ajouter un emplacement"_s)->isEnabled());
}

TEST_F(StockScreensScenario, TheOwnerAddsALocationFromItsDialog) {
    signIn();
    SupabaseStockRetailCompositionLoader loader(*transport, *probe, program.clock);
    const StockPageComposition composition = awaitTask(loader.load());
    ASSERT_TRUE(composition.hasRetailRepository());
    StockRetailController controller(composition.catalog(), composition.retailRepository(), nullptr, program.clock);
    awaitTask(controller.initialize());
    ASSERT_TRUE(controller.context()) << controller.error().value_or(QString()).toStdString();

    SystemSecureRandom random;
    StockLocationDialog dialog(StockLocationDialog::through(controller), random, nullptr);
    dialog.show();
    dialog.nameField()->lineEdit()->setText(u"  Vitrine Akwa "_s);
    dialog.codeField()->lineEdit()->setText(u"VITRINE"_s);
    dialog.saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return dialog.result() == QDialog::Accepted; }))
        << dialog.errorLabel()->text().toStdString();
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/upsert_stock_location_v1").size(), 1);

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
    const QList<StockStoreOption> stores = composition.catalog().storesFor(kora);
    QList<StockLocationOption> locations;
    for (const StockStoreOption &store : stores) {
        locations.append(composition.catalog().locationsFor(store.id));
    }
    const auto catalog = std::make_shared<const StockContextCatalog>(
        locations, stores, QList<StockWorkspaceOption>{composition.catalog().workspaces()[0]});
    QList<StockShopBindingStatus::Catalog> handed;
    StockShopBindingStatus status(catalog, composition.retailRepository(),
                                  [&handed](StockShopBindingStatus::Catalog c) { handed.append(std::move(c)); },
                                  program.clock);
    status.show();
    ASSERT_FALSE(status.bindingBlock()->isHidden());
    EXPECT_TRUE(status.textLabel()->text().startsWith(u"1 boutique(s) : "_s)) << status.textLabel()->text().toStdString();

    const int versionReads = int(program.exchanges("/rest/v1/rpc/shop_operation_version_v1").size());
    program.clock.advance(StockShopOperationsButton::kPeriod);
    ASSERT_TRUE(waitUntil([&] { return !handed.isEmpty() || status.watch()->message(); }));
    EXPECT_FALSE(status.watch()->message()) << status.watch()->message()->toStdString();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0]->stores().size(), stores.size());
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/shop_operation_version_v1").size(), versionReads + 1);

    status.setSources(handed[0], composition.retailRepository());
    status.retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !status.retrying(); }));
    EXPECT_EQ(status.message(), StockShopBindingStatus::kStillUnbound);
    EXPECT_EQ(handed.size(), 2);
}

} // namespace
} // namespace ledgra::test
