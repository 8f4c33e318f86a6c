#include "../../features/invoices/data/invoice_data_test_support.h"
#include "await_task.h"
#include "fake_clock.h"
#include "fake_session_probe.h"

#include "app/runtime/supabase_import_page_composition_loader.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;

struct ImportLoaderTest : ::testing::Test {
    FakeLedgraTransport transport;
    test::FakeSessionProbe probe;
    test::FakeClock clock;
    SupabaseImportPageCompositionLoader loader{probe, transport, clock};
    OrganisationBackend backend;

    std::optional<ImportPageComposition> load() {
        backend.attach(transport);
        return test::awaitTask(loader.load());
    }
};

TEST_F(ImportLoaderTest, NoTargetIsNoComposition) {
    backend.addWorkspace(1);
    backend.addBrand(1, 1);
    EXPECT_EQ(load(), std::nullopt);
    EXPECT_EQ(transport.callCount(u"ledgra.list_accessible_workspaces_v1"_s), 1);
}

TEST_F(ImportLoaderTest, TheTargetsOfTheFirstWorkspaceWithTheirCatalogueReadOnly) {
    backend.addWorkspace(1);
    backend.addWorkspace(2);
    backend.addBrand(2, 2);
    backend.addStores(2, 2, 1, 2);
    const std::optional<ImportPageComposition> composition = load();
    ASSERT_TRUE(composition.has_value());
    EXPECT_EQ(composition->workspaceId, WorkspaceId(idOf(1, 2)));
    ASSERT_EQ(composition->targets.size(), 2);
    EXPECT_EQ(composition->clock, &clock);
    EXPECT_TRUE(composition->hasShopInvoiceSource());
    EXPECT_TRUE(composition->hasFormImport());

    ASSERT_TRUE(composition->loadCatalog);
    transport.answer(u"ledgra.list_invoice_catalog_v1"_s,
                     jsonText(Json{{"items", {catalogRow(1, idOf(1, 2), idOf(2, 2))}}, {"has_more", false}}));
    EXPECT_EQ(test::awaitTask(composition->loadCatalog(composition->targets[0])).size(), 1);
    // Read only: without a session nothing is sent.
    probe.setSnapshot(LedgraSessionSnapshot());
    transport.clearCalls();
    EXPECT_THROW(test::awaitTask(composition->loadCatalog(composition->targets[0])), StateException);
    EXPECT_TRUE(transport.calls().isEmpty());
}

} // namespace
} // namespace ledgra::invoice_testing
