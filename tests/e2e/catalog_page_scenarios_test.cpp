// The catalog destination end to end: the real composition root, signed in,
// opens the catalog page, which reads the brand's first page from the sample
// backend; a refresh goes back to the backend instead of the read cache.
#include "await_task.h"
#include "e2e_program.h"
#include "features/catalog/presentation/catalog_administration_page.h"
#include "features/catalog/presentation/catalog_items_list.h"
#include "sample_backend_fixture.h"
#include "screenshots.h"

#include <gtest/gtest.h>

namespace ledgra::test {
namespace {

const QByteArray kList = QByteArrayLiteral("/rest/v1/rpc/list_catalog_admin_v1");

TEST(CatalogPageScenarios, TheCatalogDestinationReadsTheBrandAndARefreshReachesTheBackendAgain) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    ASSERT_TRUE(program.click(QStringLiteral("ledgra-nav-catalog")));
    CatalogAdministrationPage *page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = program.visible<CatalogAdministrationPage>(QStringLiteral("catalogAdministrationPage"));
        return page && page->controller() && !page->controller()->isLoading() &&
               !page->controller()->records().empty();
    }));
    EXPECT_FALSE(page->controller()->errorMessage());
    EXPECT_EQ(page->controller()->selectedTarget()->businessProfileName(), QStringLiteral("Kora Cosmétiques"));
    const qsizetype reads = program.exchanges(kList).size();
    ASSERT_GE(reads, 1);
    EXPECT_EQ(program.exchanges(kList).last().status, 200);
    EXPECT_FALSE(page->itemsList()->displayedRecords().empty());
    for (const int width : {1280, 560}) {
        program.screen()->window()->resize(width, 860);
        processEvents();
        saveScreenshot(program.screen()->window(), QStringLiteral("catalog-shell-%1.png").arg(width));
    }

    ASSERT_TRUE(program.click(QStringLiteral("catalog-refresh")));
    EXPECT_TRUE(waitUntil([&] { return program.exchanges(kList).size() > reads; }))
        << "the refresh went to the backend";
    EXPECT_TRUE(waitUntil([&] { return !page->controller()->isLoading(); }));
    EXPECT_FALSE(page->controller()->records().empty());
}

} // namespace
} // namespace ledgra::test
