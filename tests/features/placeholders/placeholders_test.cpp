/*
 * Checks how a stock composition is narrowed to one workspace and how the placeholder page gives
 * up its title under a header that shows it. The stock test scopes one composition to several
 * workspace ids and compares the catalog, loader, mode and policy of each result. The page test
 * shows the imports page alone, then under a marked parent.
 */
#include "await_task.h"
#include "core/widgets/ledgra_page_heading.h"
#include "features/placeholders/ledgra_scoped_stock.h"
#include "features/placeholders/presentation/feature_placeholder_page.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

// ws-a owns two shops, ws-b one and ws-c none. loc-x names a shop that is not listed, so the exact
// catalog comparisons also show that such a location is dropped.
StockContextCatalog twoWorkspaces() {
    return StockContextCatalog(
        {{u"loc-a1"_s, u"shop-a1"_s}, {u"loc-b1"_s, u"shop-b1"_s}, {u"loc-a2"_s, u"shop-a2"_s}, {u"loc-x"_s, u"gone"_s}},
        {{u"shop-a1"_s, u"ws-a"_s}, {u"shop-b1"_s, u"ws-b"_s}, {u"shop-a2"_s, u"ws-a"_s}},
        {{u"ws-a"_s}, {u"ws-b"_s}, {u"ws-c"_s}});
}

struct NoLoader final : StockPageLoader {
    QCoro::Task<StockPageData> load(StockPageSelection) override { co_return StockPageData(); }
};

TEST(ScopedLedgraStockTest, NarrowsTheCatalogToTheSelectedWorkspace) {
    const auto loader = std::make_shared<NoLoader>();
    const StockPageComposition composition(
        twoWorkspaces(), loader,
        [](const QString &workspace, const QString &) {
            return workspace == u"ws-a" ? StockAccessPolicy::readOnly() : StockAccessPolicy::unavailable();
        },
        StockPageRuntimeMode::remoteWritable);

    const StockPageComposition whole = scopedLedgraStock(composition, std::nullopt);
    EXPECT_EQ(whole.sharedCatalog(), composition.sharedCatalog()) << "the same catalog object";

    const StockPageComposition a = scopedLedgraStock(composition, u"ws-a"_s);
    // loc-a2 is kept because shop-a2 leads to ws-a; loc-b1 leads to ws-b and falls out along with
    // its shop.
    EXPECT_EQ(a.catalog(), StockContextCatalog({{u"loc-a1"_s, u"shop-a1"_s}, {u"loc-a2"_s, u"shop-a2"_s}},
                                               {{u"shop-a1"_s, u"ws-a"_s}, {u"shop-a2"_s, u"ws-a"_s}}, {{u"ws-a"_s}}));
    EXPECT_NE(a.sharedCatalog(), composition.sharedCatalog()) << "a new catalog object";
    EXPECT_EQ(a.runtimeMode(), StockPageRuntimeMode::remoteWritable);
    EXPECT_EQ(a.loader(), composition.loader());
    EXPECT_TRUE(a.policyFor(u"ws-a"_s, u"shop-a1"_s).canRead());
    EXPECT_FALSE(a.policyFor(u"ws-b"_s, u"shop-b1"_s).canRead());
    EXPECT_NE(scopedLedgraStock(composition, u"ws-a"_s).sharedCatalog(), a.sharedCatalog()) << "new at every rebuild";

    const StockPageComposition c = scopedLedgraStock(composition, u"ws-c"_s);
    EXPECT_EQ(c.catalog(), StockContextCatalog({}, {}, {{u"ws-c"_s}}));

    // An id absent from the catalog gives an entirely empty one, whereas ws-c, known but without
    // shops, keeps its own workspace row.
    const StockPageComposition unknown = scopedLedgraStock(composition, u"ws-z"_s);
    EXPECT_EQ(unknown.catalog(), StockContextCatalog());
}

TEST(FeaturePlaceholderPageTest, ImportsPageShowsItsTextsAndLeavesTheTitleToTheHeader) {
    std::unique_ptr<FeaturePlaceholderPage> alone(FeaturePlaceholderPage::imports());
    alone->show();
    EXPECT_EQ(alone->findChild<QLabel *>(u"featurePlaceholderTitle"_s)->text(), u"Reprise des données"_s);
    EXPECT_TRUE(alone->heading()->isVisible());
    EXPECT_EQ(alone->message(),
              u"La reprise Quorel est disponible dans Factures → Saisie. L’historique et les clients Tellura sont "
              "consultables dans leurs écrans. Les imports de classeurs restent un outil de migration séparé."_s);

    QWidget header;
    LedgraHeaderOwnsTitle::mark(&header);
    auto *inside = FeaturePlaceholderPage::imports(&header);
    // isVisible() needs shown ancestors, so without this call the heading check would pass for the
    // wrong reason and the message check would fail.
    header.show();
    EXPECT_FALSE(inside->heading()->isVisible());
    EXPECT_TRUE(inside->findChild<QLabel *>(u"featurePlaceholderMessage"_s)->isVisible());
}

} // namespace
} // namespace ledgra
