/*
 * Checks that the context catalog lists a workspace's shops in catalog order, and that the local
 * loader yields a prototype composition without a retail repository.
 */
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/application/stock_page_composition.h"

#include "await_task.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

TEST(StockContextCatalogTest, StoresForKeepsCatalogOrderOfOneWorkspace) {
    const StockContextCatalog catalog({{"l1", "s1"}}, {{"s1", "w1"}, {"s2", "w2"}, {"s3", "w1"}}, {{"w1"}, {"w2"}});
    EXPECT_EQ(catalog.storesFor(QStringLiteral("w1")), (QList<StockStoreOption>{{"s1", "w1"}, {"s3", "w1"}}));
    // Identifiers are compared with case: "W1" does not match "w1". An empty identifier matches
    // nothing and does not mean all workspaces.
    EXPECT_TRUE(catalog.storesFor(QStringLiteral("W1")).isEmpty());
    EXPECT_TRUE(catalog.storesFor(QString()).isEmpty());
}

TEST(StockPageCompositionTest, LocalLoaderGivesTheLocalPrototype) {
    LocalStockPageCompositionLoader loader;
    const StockPageComposition composition = test::awaitTask(loader.load());
    EXPECT_EQ(composition.runtimeMode(), StockPageRuntimeMode::localPrototype);
    EXPECT_FALSE(composition.hasRetailRepository());
}

} // namespace
} // namespace ledgra
