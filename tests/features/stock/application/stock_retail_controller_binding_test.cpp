/*
 * Checks when a stock page binding swaps its controller for one built on new sources, and what the
 * new one takes over. A test hands a catalog and repository to updateSources; the resulting
 * request lands in the fixture's frames list, and running that list with frame() is what applies
 * it. Open interactions and a running write hold the request back until they end. The identity of
 * controller() tells whether a replacement took place, and the backend's count of history calls
 * tells how many loads it cost.
 */
#include "features/stock/application/stock_retail_controller_binding.h"

#include "await_task.h"
#include "core/async/guarded_boundary.h"
#include "features/stock/stock_retail_backend.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::Literals::StringLiterals;

// In these single-shop tests one load makes one call of this function, so loads() can count loads
// through it.
const QString kHistory = u"kelvro.read_stock_history_v2"_s;

// The selection key of such a shop is its source and source id joined, here "vantro:" plus
// sourceStoreId. The bound point of sale takes no part in it, so it can change while the key stays
// the same.
CatalogShop platformShop(const QString &sourceStoreId, std::optional<QString> bound) {
    return CatalogShop(u"vantro"_s, sourceStoreId, u"Vitrine"_s, std::nullopt, std::move(bound),
                       ShopStoreIdentity(u"vantro"_s, sourceStoreId));
}

std::shared_ptr<const StockContextCatalog> shared(StockContextCatalog catalog) {
    return std::make_shared<const StockContextCatalog>(std::move(catalog));
}

// The frames are run by the test: nothing is applied before it says so.
struct BindingFixture {
    BindingFixture() : BindingFixture(shared(RetailBackend::catalog(2))) {}
    explicit BindingFixture(std::shared_ptr<const StockContextCatalog> catalog) : catalog(std::move(catalog)) {
        // Shop 3 is prepared although the default catalog lists two shops, because several tests
        // later hand over a catalog that includes it.
        for (int n : {1, 2, 3}) {
            b.at(n).locations = {1, 2};
            b.at(n).products = Json::array({retailProduct(1, {{"track_stock", true}})});
        }
        // The parameter has the member's name and has already been moved from, so the member must
        // be reached through this; the bare name would be an empty pointer here.
        binding = std::make_unique<StockRetailControllerBinding>(
            this->catalog, b.repository, b.clock, [this](std::function<void()> callback) {
                frames.push_back(std::move(callback));
            });
        QObject::connect(binding.get(), &StockRetailControllerBinding::changed, [this] { ++notifications; });
    }
    // Returns void because a fatal gtest assertion can only be used in a function without a
    // result. The controller's own error goes into the failure text.
    void ready() {
        awaitTask(binding->controller().initialize());
        ASSERT_TRUE(binding->controller().context()) << binding->controller().error().value_or(QString()).toStdString();
    }
    // Runs the frames queued so far, then lets the loads they started end.
    void frame() {
        std::vector<std::function<void()>> due;
        // A callback may ask for another frame while it runs. Swapping first keeps the loop's
        // vector unchanged and leaves that new request in frames, where a test can see it.
        due.swap(frames);
        for (auto &callback : due) {
            callback();
        }
        // The controller is looked up again on each check, since a callback may just have replaced
        // it.
        ASSERT_TRUE(waitUntil([this] { return !binding->controller().loading(); }));
    }
    int loads() const { return b.inner.callCount(kHistory); }

    // Declared before binding, which is handed its repository and clock, so that reverse
    // destruction removes the binding first.
    RetailBackend b;
    std::shared_ptr<const StockContextCatalog> catalog;
    std::vector<std::function<void()>> frames;
    std::unique_ptr<StockRetailControllerBinding> binding;
    int notifications = 0;
};

TEST(StockRetailControllerBindingTest, ACatalogHandedOverDuringAnActionWaitsForItsEndThenReplacesOnce) {
    BindingFixture f;
    f.ready();
    // Shop 2 is not the default choice, so finding it selected after the replacement proves that
    // the selection was carried over.
    awaitTask(f.binding->controller().selectStore(kStockWorkspace, RetailBackend::store(2), std::nullopt));
    // A QPointer turns null when its object is deleted, so it can be checked after the replacement
    // whether the old controller was deleted or merely disposed.
    QPointer<StockRetailController> first(&f.binding->controller());

    EXPECT_EQ(f.binding->beginInteraction(), 0);
    f.binding->updateSources(shared(RetailBackend::catalog(3)), f.b.repository);
    EXPECT_TRUE(f.frames.empty());
    EXPECT_EQ(&f.binding->controller(), first.data());

    f.binding->endInteraction();
    ASSERT_EQ(f.frames.size(), 1u);
    EXPECT_EQ(&f.binding->controller(), first.data()); // not before the frame

    // An action that opens between the request and the frame holds it again.
    f.binding->beginInteraction();
    // The callback runs while an interaction is open: it is used up, yet the sources stay pending,
    // and the next endInteraction has to ask for a fresh frame.
    f.frame();
    EXPECT_EQ(&f.binding->controller(), first.data());
    EXPECT_TRUE(f.binding->hasPendingSources());
    f.binding->endInteraction();
    ASSERT_EQ(f.frames.size(), 1u);
    // Counted just before the applying frame, so before + 1 means that the replacement loads once
    // and the held frame loaded nothing.
    const int before = f.loads();
    f.frame();
    EXPECT_NE(&f.binding->controller(), first.data());
    EXPECT_TRUE(first.isNull() || first->disposed());
    EXPECT_EQ(f.binding->controller().selection(), RetailBackend::shop(2));
    EXPECT_EQ(f.binding->controller().catalog().stores().size(), 3);
    EXPECT_EQ(f.loads(), before + 1);
    EXPECT_TRUE(f.frames.empty());
    EXPECT_FALSE(f.binding->hasPendingSources());
}

TEST(StockRetailControllerBindingTest, TwoChangesBeforeTheFrameApplyTheSecondAndKeepEitherRefresh) {
    BindingFixture f;
    f.ready();
    QPointer<StockRetailController> first(&f.binding->controller());
    const auto third = shared(RetailBackend::catalog(3));
    // This call asks for a refresh and the next one does not. The later sources win, but the
    // refresh request must survive, and both share one queued frame.
    f.binding->updateSources(shared(RetailBackend::catalog(1)), f.b.repository, true);
    f.binding->updateSources(third, f.b.repository);
    EXPECT_EQ(f.frames.size(), 1u);
    f.frame();
    EXPECT_EQ(f.binding->controller().catalog(), *third);
    EXPECT_FALSE(f.binding->refreshRequested());

    // Back to the sources in use: nothing to replace, the refresh still runs.
    QPointer<StockRetailController> second(&f.binding->controller());
    // The second controller already uses third, so handing over another catalog and then third
    // again amounts to no change of sources. What remains is the refresh from the first call,
    // hence the same controller and one more load.
    const int before = f.loads();
    f.binding->updateSources(shared(RetailBackend::catalog(2)), f.b.repository, true);
    f.binding->updateSources(third, f.b.repository);
    f.frame();
    EXPECT_EQ(&f.binding->controller(), second.data());
    EXPECT_EQ(f.loads(), before + 1);
}

TEST(StockRetailControllerBindingTest, TheSameSourcesWithANewRevisionReloadWithoutReplacing) {
    BindingFixture f;
    f.ready();
    StockRetailController *first = &f.binding->controller();
    const int before = f.loads();
    const int notified = f.notifications;
    // Same catalog and repository with the refresh flag set: the only work is a reload, so the
    // controller's address must not change.
    f.binding->updateSources(f.catalog, f.b.repository, true);
    f.frame();
    EXPECT_EQ(&f.binding->controller(), first);
    EXPECT_EQ(f.loads(), before + 1);
    EXPECT_GT(f.notifications, notified);
    // Nothing left to do: no further frame is asked.
    f.binding->updateSources(f.catalog, f.b.repository);
    EXPECT_TRUE(f.frames.empty());
}

TEST(StockRetailControllerBindingTest, AShopWhoseStoreIdChangedStaysSelectedByItsKeyWithoutItsLocation) {
    const QString external = stockId('a', 42);
    BindingFixture f(shared(StockContextCatalog(
        {}, {StockStoreOption{RetailBackend::store(1), kStockWorkspace, u"Vitrine"_s, platformShop(external, RetailBackend::store(1))}},
        {{kStockWorkspace, u"Espace"_s}})));
    // The products of a platform shop are read by its key and echo it.
    f.b.inner.answerWith(u"kelvro.list_stock_products_by_shop_v2"_s, [&f](const FakeLedgraTransport::Call &call) {
        const Json &p = call.parameters;
        return RetailBackend::reply(Json{{"workspace_id", p.at("p_workspace_id")},
                                         {"store_id", p.at("p_store_id")},
                                         {"source", p.at("p_source")},
                                         {"source_store_id", p.at("p_source_store_id")},
                                         {"items", f.b.shopOf(p).products}});
    });
    f.ready();
    StockRetailController &old = f.binding->controller();
    ASSERT_EQ(old.selection()->shopKey, u"vantro:"_s + external);
    // Location, period and product are all moved off their defaults, so the checks below can tell
    // a value carried over from one that was merely reset.
    awaitTask(old.selectLocation(stockId('c', 2)));
    awaitTask(old.selectPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28)));
    awaitTask(old.selectProduct(stockId('e', 1)));
    ASSERT_EQ(old.selection()->locationId, stockId('c', 2));
    ASSERT_EQ(old.productId(), stockId('e', 1));
    // This object holds a pending sales location command with its key, so the next controller must
    // share the same one for a retry to stay recognisable.
    const std::shared_ptr<StockSalesLocationCommands> commands = old.salesCommands();

    // Bound again, to point of sale 3, and listed after a plain shop.
    f.binding->updateSources(
        shared(StockContextCatalog({},
                                   {StockStoreOption{RetailBackend::store(2), kStockWorkspace, u"Autre"_s, std::nullopt},
                                    StockStoreOption{RetailBackend::store(3), kStockWorkspace, u"Vitrine"_s,
                                                     platformShop(external, RetailBackend::store(3))}},
                                   {{kStockWorkspace, u"Espace"_s}})),
        f.b.repository);
    f.frame();
    // From here old may name a deleted controller; nothing but its address is used.
    StockRetailController &next = f.binding->controller();
    ASSERT_NE(&next, &old);
    // The match is by shop key: store 3 is selected although store 2 is listed first and store 1
    // was selected before. The location is dropped even though the fixture gives shop 3 locations
    // 1 and 2 as well.
    EXPECT_EQ(next.selection(),
              (StockPageSelection{kStockWorkspace, RetailBackend::store(3), std::nullopt, u"vantro:"_s + external}));
    EXPECT_EQ(next.from(), QDate(2026, 2, 1));
    EXPECT_EQ(next.to(), QDate(2026, 2, 28));
    EXPECT_EQ(next.productId(), stockId('e', 1));
    EXPECT_FALSE(next.allStores());
    EXPECT_EQ(next.salesCommands(), commands);
    EXPECT_EQ(f.b.parametersOf(kHistory).back().at("p_store_id"), RetailBackend::store(3).toStdString());
}

TEST(StockRetailControllerBindingTest, AShopGoneFromTheCatalogGivesTheFirstOfferedShop) {
    BindingFixture f;
    f.ready();
    awaitTask(f.binding->controller().selectStore(kStockWorkspace, RetailBackend::store(2), std::nullopt));
    f.binding->updateSources(
        shared(StockContextCatalog({},
                                   {StockStoreOption{RetailBackend::store(3), kStockWorkspace, u"Trois"_s, std::nullopt},
                                    StockStoreOption{RetailBackend::store(1), kStockWorkspace, u"Un"_s, std::nullopt}},
                                   {{kStockWorkspace, u"Espace"_s}})),
        f.b.repository);
    // Shop 2 is gone, so the catalog's order decides: shop 3 is listed before shop 1 and is taken.
    f.frame();
    EXPECT_EQ(f.binding->controller().selection(), RetailBackend::shop(3));
}

TEST(StockRetailControllerBindingTest, AWriteHoldsTheChangeUntilTheControllerIsIdle) {
    BindingFixture f;
    // Replaces the fixture's tracked product with an untracked one, so that trackProduct has a
    // write to send.
    f.b.at(1).products = Json::array({retailProduct(1)});
    f.ready();
    StockRetailController *first = &f.binding->controller();
    f.b.inner.hold(u"kelvro.enable_catalog_stock_v1"_s);
    AliveGuard alive;
    // Started without waiting, because the sources have to change while the held write is still
    // under way.
    spawnGuarded(alive.token(), first->trackProduct(first->context()->products.front()),
                 ErrorSink([](const QString &) {}));
    ASSERT_TRUE(waitUntil([&] { return first->tracking().running(); }));
    f.binding->updateSources(shared(RetailBackend::catalog(3)), f.b.repository);
    EXPECT_TRUE(f.frames.empty());
    f.b.inner.release();
    // Both conditions are needed: the frame is asked for when the controller falls idle, which
    // comes after the backend's answer has been released.
    ASSERT_TRUE(waitUntil([&] { return !first->tracking().running() && !f.frames.empty(); }));
    f.frame();
    EXPECT_NE(&f.binding->controller(), first);
}

TEST(StockRetailControllerBindingTest, NothingRunsAfterDisposeAndInteractionsNeverGoBelowZero) {
    BindingFixture f;
    f.binding->endInteraction();
    EXPECT_EQ(f.binding->interactions(), 0);
    // The result is the number of interactions open before the call, so the outermost one gets 0
    // and a nested one gets 1.
    EXPECT_EQ(f.binding->beginInteraction(), 0);
    EXPECT_EQ(f.binding->beginInteraction(), 1);
    f.binding->endInteraction();
    f.binding->endInteraction();
    // One end more than there were begins; the count stays at 0 instead of turning negative, which
    // would swallow a later begin.
    f.binding->endInteraction();
    EXPECT_EQ(f.binding->interactions(), 0);

    f.ready();
    f.binding->updateSources(shared(RetailBackend::catalog(3)), f.b.repository, true);
    ASSERT_EQ(f.frames.size(), 1u);
    StockRetailController *first = &f.binding->controller();
    const int before = f.loads();
    f.binding->dispose();
    EXPECT_TRUE(first->disposed());
    // The callback was queued before dispose and still runs, but it must neither replace nor load.
    // controller() has to stay usable, since frame() asks it whether it is loading.
    f.frame();
    f.binding->updateSources(shared(RetailBackend::catalog(1)), f.b.repository, true);
    EXPECT_TRUE(f.frames.empty());
    EXPECT_EQ(&f.binding->controller(), first);
    EXPECT_EQ(f.loads(), before);
}

} // namespace
} // namespace ledgra
