#include "await_task.h"
#include "core/widgets/ledgra_page_heading.h"
#include "features/placeholders/ledgra_scoped_stock.h"
#include "features/placeholders/presentation/feature_placeholder_page.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

StockContextCatalog twoWorkspaces() {
    return StockContextCatalog(
        {{u"loc-a1"_s, u"shop-a1"_s}, {u"loc-b1"_s, u"shop-b1"_s}, {u"loc-a2"_s, u"shop-a2"_s}, {u"loc-x"_s, u"gone"_s}},
        {{u"shop-a1"_s, u"ws-a"_s}, {u"shop-b1"_s, u"ws-b"_s}, {u"shop-a2"_s, u"ws-a"_s}},
        {{u"ws-a"_s}, {u"ws-b"_s}, {u"ws-c"_s}});
}

TEST(ScopedLedgraStockTest, NarrowsTheCatalogToTheSelectedWorkspace) {
    StockPageComposition composition;
    composition.catalog = twoWorkspaces();
    composition.mode = StockPageRuntimeMode::remoteWritable;

    EXPECT_EQ(scopedLedgraStock(composition, std::nullopt).catalog, composition.catalog);

    const StockPageComposition a = scopedLedgraStock(composition, u"ws-a"_s);
    EXPECT_EQ(a.catalog, StockContextCatalog({{u"loc-a1"_s, u"shop-a1"_s}, {u"loc-a2"_s, u"shop-a2"_s}},
                                             {{u"shop-a1"_s, u"ws-a"_s}, {u"shop-a2"_s, u"ws-a"_s}}, {{u"ws-a"_s}}));
    EXPECT_EQ(a.mode, StockPageRuntimeMode::remoteWritable);

    const StockPageComposition c = scopedLedgraStock(composition, u"ws-c"_s);
    EXPECT_EQ(c.catalog, StockContextCatalog({}, {}, {{u"ws-c"_s}}));

    const StockPageComposition unknown = scopedLedgraStock(composition, u"ws-z"_s);
    EXPECT_EQ(unknown.catalog, StockContextCatalog());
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
    header.show();
    EXPECT_FALSE(inside->heading()->isVisible());
    EXPECT_TRUE(inside->findChild<QLabel *>(u"featurePlaceholderMessage"_s)->isVisible());
}

} // namespace
} // namespace ledgra
