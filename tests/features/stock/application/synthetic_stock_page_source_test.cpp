/*
 * Checks the synthetic stock loader and the local, read-only page composition. A load is started
 * as a shared result, stays pending until the fake clock moves on by 20 ms, and then yields data
 * picked by the location in the selection. The same path covers a location that holds nothing and
 * a selection without a location, which ends in an error. The composition needs no clock: its
 * catalog and policies are read directly.
 */
#include "features/stock/application/synthetic_stock_page_source.h"

#include "await_task.h"
#include "failure_text.h"
#include "fake_clock.h"
#include "features/stock/application/stock_page_composition.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::Literals::StringLiterals;

StockPageSelection at(const QString &workspace, const QString &store, std::optional<QString> location) {
    return StockPageSelection{workspace, store, std::move(location), std::nullopt};
}

TEST(SyntheticStockPageSourceTest, TheLoaderAnswersAfterItsDelayWithTheCitysData) {
    FakeClock clock;
    SyntheticStockPageLoader loader(clock);
    SharedResult<StockPageData> douala =
        SharedResult<StockPageData>::start(loader.load(at(u"workspace-products"_s, u"store-douala"_s,
                                                          u"location-douala-main"_s)));
    // Lets queued work run first, so the pending state checked next shows that the load waits for
    // the clock and not just for the event loop.
    processEvents();
    EXPECT_FALSE(douala.isDone());
    clock.advance(std::chrono::milliseconds(20));
    ASSERT_TRUE(waitUntil([&] { return douala.isDone(); }));
    const StockPageData data = douala.get();
    // Available stock is what is on hand less what is reserved: 57000 - 12000 = 45000 milliunits.
    EXPECT_EQ(data.onHandMilliunits(), Int128(57000));
    EXPECT_EQ(data.reservedMilliunits(), Int128(12000));
    EXPECT_EQ(data.availableMilliunits(), Int128(45000));
    EXPECT_EQ(data.alerts().size(), 1);
    EXPECT_EQ(data.inventories().front().reference, u"INV-Douala-08"_s);
    EXPECT_FALSE(data.canViewSummary());

    struct Case {
        QString location;
        QString inventory;
        QString code;
    };
    for (const Case &c : {Case{u"location-abidjan-main"_s, u"INV-Abidjan-08"_s, u"LOC-ABIDJAN"_s},
                          Case{u"location-fitness-main"_s, u"INV-Fitness-08"_s, u"LOC-FITNESS"_s}}) {
        // Workspace and store are dummies here, so the location alone decides which city's data
        // comes back.
        SharedResult<StockPageData> other =
            SharedResult<StockPageData>::start(loader.load(at(u"w"_s, u"s"_s, c.location)));
        clock.advance(std::chrono::milliseconds(20));
        ASSERT_TRUE(waitUntil([&] { return other.isDone(); }));
        EXPECT_EQ(other.get().inventories().front().reference, c.inventory);
        EXPECT_EQ(other.get().locations().front().code, c.code);
    }

    SharedResult<StockPageData> empty = SharedResult<StockPageData>::start(
        loader.load(at(u"workspace-products"_s, u"store-douala"_s, u"location-douala-empty"_s)));
    SharedResult<StockPageData> none =
        SharedResult<StockPageData>::start(loader.load(at(u"workspace-products"_s, u"store-douala"_s, std::nullopt)));
    // Both loads are already waiting, so a single step of 20 ms finishes the two.
    clock.advance(std::chrono::milliseconds(20));
    ASSERT_TRUE(waitUntil([&] { return empty.isDone() && none.isDone(); }));
    EXPECT_TRUE(empty.get().isEmpty());
    // The missing location does not throw where load() is called; the error is kept in the result
    // and surfaces at get().
    EXPECT_EQ(messageOf<StateException>([&] { none.get(); }), u"Un emplacement est requis pour charger le stock."_s);
}

// The stores differ in their rights: the fitness policy must be read-only, while the Douala one is
// checked for its seven capabilities.
TEST(SyntheticStockPageSourceTest, TheLocalCompositionReadsWithTheRealPolicyRules) {
    const StockPageComposition local = StockPageComposition::localReadOnly();
    EXPECT_EQ(local.runtimeMode(), StockPageRuntimeMode::localPrototype);
    EXPECT_FALSE(local.hasRetailRepository());
    EXPECT_EQ(local.catalog().stores().size(), 3);
    EXPECT_EQ(local.catalog().locationsFor(u"store-douala"_s).size(), 2);
    EXPECT_EQ(local.policyFor(u"workspace-products"_s, u"store-douala"_s).capabilities().size(), 7);
    EXPECT_TRUE(local.policyFor(u"workspace-fitness"_s, u"store-fitness"_s).isReadOnly());
}

} // namespace
} // namespace ledgra
