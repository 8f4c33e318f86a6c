/*
 * Runs the retail stock page as real Qt widgets over a scripted backend and checks what the user
 * would see, which controller did the work and how many backend reads it cost. RetailPageFixture
 * holds the backend, the fake pickers, the ports and the host window; a test adjusts them first,
 * and make() then builds the page and waits for its first load. After that a test clicks a widget
 * or awaits a page or controller task, waits for the state to settle, and compares call counts
 * taken before and after. The store action tests replace the shop chooser and the products dialog
 * with callbacks, so they can hold, fail or change things halfway. The last test covers the outer
 * StockPage, which hosts either the retail page or the read-only one.
 */
#include "features/stock/presentation/stock_retail_page.h"

#include "await_task.h"
#include "core/async/guarded_boundary.h"
#include "core/domain/ledgra_errors.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_select_field.h"
#include "dialog_answerer.h"
#include "fake_pickers.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/application/stock_retail_controller_binding.h"
#include "features/stock/presentation/stock_action_store_picker.h"
#include "features/stock/presentation/stock_location_dialog.h"
#include "features/stock/presentation/stock_page.h"
#include "features/stock/presentation/stock_page_fixture.h"
#include "features/catalog/presentation/catalog_shop_selector.h"
#include "features/catalog/presentation/shop_picker.h"
#include "features/stock/presentation/stock_retail_filters.h"
#include "features/stock/presentation/stock_retail_store_selector.h"
#include "features/stock/presentation/stock_store_actions.h"
#include "features/stock/stock_retail_backend.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::Literals::StringLiterals;

// The tests use the number of calls to this function as their measure of a reload: an unchanged
// count means that nothing was read again.
const QString kHistory = u"kelvro.read_stock_history_v2"_s;
const QString kCapabilities = u"kelvro.read_stock_capabilities_v1"_s;
// Held back in one test to keep a tracking run unfinished for as long as the test needs.
const QString kEnable = u"kelvro.enable_catalog_stock_v1"_s;
const QString kReadOnly = u"Consultation uniquement pour cette boutique."_s;

// An empty bound makes a shop that has no Ledgra store yet. The identity repeats the source and id
// of the shop itself, not those of the bound store.
CatalogShop vantro(int n, std::optional<QString> bound) {
    return CatalogShop(u"vantro"_s, stockId('a', n), u"Vitrine %1"_s.arg(n), std::nullopt, std::move(bound),
                       ShopStoreIdentity(u"vantro"_s, stockId('a', n)));
}

// An option with no catalog shop behind it, so its store id comes straight from the backend
// script.
StockStoreOption plain(int n) {
    return StockStoreOption{RetailBackend::store(n), kStockWorkspace, u"Boutique %1"_s.arg(n), std::nullopt};
}

// The counterpart of plain(): its store id is the shop's own id, not one from
// RetailBackend::store(), and the shop is bound to nothing. Such options appear in the catalog but
// are left out of the candidates for a store action.
StockStoreOption waiting(int n) {
    return StockStoreOption{stockId('a', n), kStockWorkspace, u"Vitrine %1"_s.arg(n), vantro(n, std::nullopt)};
}

// Names a single workspace. An option from another workspace can still be listed, but then the
// catalog has no name for it.
StockContextCatalog catalogOf(QList<StockStoreOption> stores) {
    return StockContextCatalog({}, std::move(stores), {{kStockWorkspace, u"Espace"_s}});
}

// The retail page over the scripted shops, inside a host that shows its
// messages. The shop chooser and the products dialog are the test's.
struct RetailPageFixture {
    RetailPageFixture() {
        // Product 1 is tracked and product 2 is not, so with two locations each shop starts out
        // fit for a goods receipt. Tests that need another state overwrite b.at(n) before make().
        for (int n : {1, 2, 3}) {
            b.at(n).locations = {1, 2};
            b.at(n).products = Json::array({retailProduct(1, {{"track_stock", true}}), retailProduct(2)});
        }
        host.resize(1280, 900);
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        LedgraMessageArea::install(&host);
        ports.pickers = &pickers;
        ports.clock = &b.clock;
        // Counts the call, then lets the test change the page while the chooser counts as open,
        // and only then answers. With chosen left empty the answer is a dismissal.
        ports.pickStore = [this](QWidget *, const StockContextCatalog &) -> QCoro::Task<std::optional<StockStoreOption>> {
            ++picks;
            if (onPick) {
                onPick();
            }
            co_return chosen;
        };
        // Awaiting onProducts keeps the pretend dialog open until the test's coroutine ends;
        // without a callback it closes at once. The target is recorded first, so a test can tell
        // which controller was used and whether it still exists.
        ports.parts.openProducts = [this](StockRetailController &target, QWidget *) -> QCoro::Task<void> {
            ++productsOpened;
            productsTarget = &target;
            if (onProducts) {
                co_await onProducts(target);
            }
        };
        ports.parts.openSalesLocation = [this](StockRetailController &, QWidget *) -> QCoro::Task<void> {
            ++salesOpened;
            co_return;
        };
    }

    // The first load happens inside this call, so the backend script and the ports have to be set
    // up beforehand. The accessors below dereference page and work only after it.
    StockRetailPage *make(StockContextCatalog catalog = catalogOf({plain(1), plain(2)})) {
        page = new StockRetailPage(std::make_shared<const StockContextCatalog>(std::move(catalog)), b.repository, 1,
                                   ports, &host);
        host.layout()->addWidget(page);
        host.show();
        // A selection is awaited as well as the end of loading, because tests dereference
        // selection() straight away. EXPECT is used since ASSERT cannot return from a function
        // with a result, so after a timeout the test still runs on.
        EXPECT_TRUE(waitUntil([this] { return !page->controller().loading() && page->controller().selection(); }));
        return page;
    }
    StockRetailController &controller() const { return page->controller(); }
    StockRetailFilters *filters() const { return page->filters(); }
    QString message() const { return LedgraMessageArea::of(page)->message(); }
    void clearMessage() const { LedgraMessageArea::of(page)->clearMessage(); }
    void run(QCoro::Task<void> task) { awaitTask(std::move(task)); }
    // Gives 0 or 1, a presence flag and not a true count: two open dialogs would also give 1.
    int visibleLocationDialogs() const {
        return visibleDialog([](QDialog *d) { return qobject_cast<StockLocationDialog *>(d) != nullptr; }) ? 1 : 0;
    }
    // Counts the capability reads made for one shop by matching their p_store_id parameter. Reads
    // of other shops do not count, so readsOf(2) stays put while shop 1 loads.
    int readsOf(int store) const {
        int count = 0;
        for (const Json &parameters : b.parametersOf(kCapabilities)) {
            count += parameters.at("p_store_id") == RetailBackend::store(store).toStdString() ? 1 : 0;
        }
        return count;
    }

    // Members are destroyed in reverse order, so host goes before the backend, the pickers and the
    // ports, and takes the page with it as its child. Moving host above them would leave the page
    // alive after the things it works with.
    RetailBackend b;
    FakePickers pickers;
    StockRetailPagePorts ports;
    QWidget host;
    // Owned by host through the Qt parent link, so it is not deleted here.
    StockRetailPage *page = nullptr;
    std::optional<StockStoreOption> chosen;
    std::function<void()> onPick;
    std::function<QCoro::Task<void>(StockRetailController &)> onProducts;
    // Turns null when the controller is destroyed, which is how tests see that a temporary
    // controller has gone.
    QPointer<StockRetailController> productsTarget;
    int picks = 0;
    int productsOpened = 0;
    int salesOpened = 0;
};

// Two fixtures, one after the other: with only unbound shops both buttons stay disabled, and a
// single bound shop among them is enough to enable both.
TEST(StockRetailFiltersTest, TheAllShopsViewOffersItsActionsOnlyWithABoundShop) {
    {
        RetailPageFixture f;
        f.make(catalogOf({waiting(7), waiting(8)}));
        f.run(f.controller().selectAllStores());
        ASSERT_TRUE(f.controller().allStores());
        EXPECT_FALSE(f.filters()->addLocationButton()->isEnabled());
        EXPECT_FALSE(f.filters()->receiptButton()->isEnabled());
        EXPECT_EQ(f.filters()->locationField(), nullptr);
    }
    RetailPageFixture f;
    f.make(catalogOf({plain(1), waiting(8)}));
    f.run(f.controller().selectAllStores());
    ASSERT_TRUE(f.controller().allStores());
    EXPECT_TRUE(f.filters()->addLocationButton()->isEnabled());
    EXPECT_TRUE(f.filters()->receiptButton()->isEnabled());
    EXPECT_EQ(stockActionStoreCandidates(f.controller().catalog()), QList<StockStoreOption>{plain(1)});

    // Dismissed: nothing opens, nothing reloads.
    const int loads = f.b.inner.callCount(kHistory);
    f.filters()->receiptButton()->click();
    // Waiting for picks == 1 matters, since actionOpen() alone could still be false before the
    // click has started anything.
    ASSERT_TRUE(waitUntil([&] { return f.picks == 1 && !f.page->actionOpen(); }));
    EXPECT_EQ(f.b.inner.callCount(kHistory), loads);
    EXPECT_EQ(f.message(), QString());
}

TEST(StockRetailFiltersTest, TheShopFieldListsEveryOptionAndChoosesByIt) {
    RetailPageFixture f;
    // The option's name differs from that of its catalog shop, which is "Vitrine 2". The checks
    // below expect the option's name to win, while the key keeps the shop's own source and id.
    const StockStoreOption bound{RetailBackend::store(2), kStockWorkspace, u"Vitrine liée"_s,
                                 vantro(2, RetailBackend::store(2))};
    f.make(catalogOf({plain(1), bound}));
    const auto shops = stockRetailShops(f.controller().catalog());
    ASSERT_EQ(shops.size(), 2u);
    EXPECT_EQ(shops[0].first.source(), u"ledgra"_s);
    EXPECT_EQ(shops[0].first.ledgraStoreId(), RetailBackend::store(1));
    EXPECT_EQ(shops[0].first.identity(), ShopStoreIdentity(u"ledgra"_s, RetailBackend::store(1)));
    EXPECT_EQ(shops[1].first.name(), u"Vitrine liée"_s);
    EXPECT_EQ(shops[1].first.key(), u"vantro:"_s + stockId('a', 2));

    StockRetailStoreSelector *field = f.filters()->shopField();
    EXPECT_EQ(field->field()->selectedShop(), shops[0].first);
    field->choose(shops[1].first);
    ASSERT_TRUE(waitUntil([&] { return f.controller().selection()->storeId == RetailBackend::store(2) &&
                                       !f.controller().loading(); }));
    EXPECT_EQ(f.controller().selection()->shopKey, shops[1].first.key());
    // Choosing no shop means the view over all shops, so the selected shop is then empty.
    f.filters()->shopField()->choose(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return f.controller().allStores(); }));
    EXPECT_EQ(f.filters()->shopField()->field()->selectedShop(), std::nullopt);
}

TEST(StockRetailFiltersTest, APeriodOfAtMost365DaysIsChosen) {
    RetailPageFixture f;
    f.make();
    // Both ends count: 1 January to 31 December 2025 is 365 days and is accepted, while the same
    // span in the leap year 2024 is 366 days and is refused.
    f.pickers.ranges = {LedgraDateRange{QDate(2025, 1, 1), QDate(2025, 12, 31)},
                        LedgraDateRange{QDate(2024, 1, 1), QDate(2024, 12, 31)}};
    f.filters()->periodButton()->click();
    ASSERT_TRUE(waitUntil([&] { return f.controller().from() == QDate(2025, 1, 1) && !f.controller().loading(); }));
    const LedgraDateRangePickerRequest &asked = f.pickers.rangeRequests.at(0);
    EXPECT_EQ(asked.firstDate, QDate(2000, 1, 1));
    EXPECT_EQ(asked.lastDate, QDate(2026, 3, 31)) << "the shop's today, an hour ahead of UTC";
    EXPECT_EQ(asked.helpText, u"Période du stock (365 jours maximum)"_s);
    EXPECT_EQ(f.filters()->periodButton()->label(), u"01/01/2025 → 31/12/2025"_s);

    const int loads = f.b.inner.callCount(kHistory);
    f.filters()->periodButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !f.message().isEmpty(); }));
    EXPECT_EQ(f.message(), u"Choisissez une période de 365 jours maximum."_s);
    // A refused period leaves the earlier one in force and costs no read.
    EXPECT_EQ(f.controller().from(), QDate(2025, 1, 1));
    EXPECT_EQ(f.b.inner.callCount(kHistory), loads);
}

TEST(StockRetailFiltersTest, ALocationGoneFromTheContextShowsTheWholeShop) {
    RetailPageFixture f;
    f.make();
    // Three entries: the whole shop first, then locations 1 and 2. Index 2 is therefore location
    // 2.
    ASSERT_EQ(f.filters()->locationField()->entries().size(), 3);
    EXPECT_EQ(f.filters()->locationField()->entries().front().text, u"Toute la boutique"_s);
    // Qt sends activated only for a user's choice, not when code sets the current index, so the
    // signal is emitted by hand.
    emit f.filters()->locationField()->comboBox()->activated(2);
    ASSERT_TRUE(waitUntil([&] { return f.controller().selection()->locationId == stockId('c', 2) &&
                                       !f.controller().loading(); }));
    EXPECT_EQ(f.filters()->locationField()->currentValue(), stockId('c', 2));

    // Location 2 disappears while it is selected, so the refresh ends in an error. The selection
    // keeps the missing id, but the field has no entry for it and falls back to the whole shop.
    f.b.at(1).locations = {1};
    f.filters()->refreshButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !f.controller().loading() && f.controller().error(); }));
    EXPECT_EQ(f.controller().selection()->locationId, stockId('c', 2));
    EXPECT_EQ(f.filters()->locationField()->comboBox()->currentText(), u"Toute la boutique"_s);
    EXPECT_EQ(f.page->content()->findChild<QLabel *>(u"stockRetailError"_s)->text(), *f.controller().error());
}

TEST(StockRetailPageTest, TheBlocksOfOtherScreensAreKeptPerControllerAndShop) {
    RetailPageFixture f;
    int statuses = 0;
    int settings = 0;
    int figures = 0;
    QPointer<StockRetailPage> seen;
    f.ports.parts.bindingStatus = [&](StockRetailPage &page, QWidget *parent) {
        ++statuses;
        seen = &page;
        return new QWidget(parent);
    };
    f.ports.parts.settings = [&](StockRetailPage &, QWidget *parent) {
        ++settings;
        return new QWidget(parent);
    };
    // The check inside the builder runs each time the block is built, so it covers every load in
    // this test and not just the first.
    f.ports.parts.metricsAndTables = [&](StockRetailPage &page, QWidget *parent) {
        ++figures;
        EXPECT_TRUE(page.controller().history() && page.controller().context());
        return new QWidget(parent);
    };
    f.make(catalogOf({plain(1), plain(2)}));
    ASSERT_TRUE(waitUntil([&] { return figures > 0; }));
    EXPECT_EQ(statuses, 1);
    EXPECT_EQ(settings, 1);
    f.filters()->refreshButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !f.controller().loading() && f.controller().history(); }));
    EXPECT_EQ(statuses, 1);
    EXPECT_EQ(settings, 1) << "the same shop keeps its settings block";

    // Another shop under the same controller needs a new settings block, so that count goes from 1
    // to 2.
    f.run(f.controller().selectStore(kStockWorkspace, RetailBackend::store(2), std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return f.controller().context().has_value(); }));
    EXPECT_EQ(settings, 2);

    // A catalog from the binding status replaces the controller after the next frame.
    StockRetailController *first = &f.controller();
    // The old controller may be gone after this, so first is only compared as an address and never
    // dereferenced.
    seen->catalogChanged(catalogOf({plain(2), plain(3)}));
    ASSERT_TRUE(waitUntil([&] { return &f.controller() != first && !f.controller().loading(); }));
    EXPECT_EQ(f.controller().selection(), RetailBackend::shop(2));
    // The status block belongs to the controller: it survived the refresh above and is built a
    // second time only for the new controller.
    EXPECT_EQ(statuses, 2);
    EXPECT_EQ(f.page->content()->findChild<QLabel *>(u"stockRetailConsolidated"_s), nullptr);
    f.run(f.controller().selectAllStores());
    ASSERT_TRUE(waitUntil([&] { return f.controller().history().has_value(); }));
    EXPECT_NE(f.page->content()->findChild<QLabel *>(u"stockRetailConsolidated"_s), nullptr);
}

TEST(StockStoreActionsTest, AReadOnlyShopOpensOnlyItsProducts) {
    RetailPageFixture f;
    // Set before make(), so that the first load already sees a shop that may not be managed.
    f.b.at(1).canManage = false;
    f.make();
    EXPECT_NE(f.filters()->findChild<QLabel *>(u"stockReadOnlyMarker"_s), nullptr);
    for (StockStoreAction action : {StockStoreAction::location, StockStoreAction::receipt,
                                    StockStoreAction::salesLocation}) {
        // Cleared on each round, otherwise the message from the previous action would satisfy the
        // check for this one.
        f.clearMessage();
        f.run(f.page->openAction(action));
        EXPECT_EQ(f.message(), kReadOnly) << stockStoreActionText(action).toStdString();
    }
    EXPECT_EQ(f.salesOpened, 0);
    const int loads = f.b.inner.callCount(kHistory);
    f.run(f.page->openAction(StockStoreAction::products));
    EXPECT_EQ(f.productsOpened, 1);
    // With a single shop selected the dialog works on the page's own controller, not on a
    // temporary one.
    EXPECT_EQ(f.productsTarget.data(), &f.controller());
    EXPECT_EQ(f.b.inner.callCount(kHistory), loads + 1) << "the page reloads after the dialog";
}

TEST(StockStoreActionsTest, GoodsInNeedAPhysicalLocationAndAnEligibleProduct) {
    struct Case {
        const char *what;
        std::vector<int> locations;
        Json product;
    };
    // Each case breaks one condition and keeps the others. The last has an eligible product but no
    // location to receive it.
    const std::vector<Case> cases{
        {"untracked product", {1}, retailProduct(1)},
        {"product without code", {1}, retailProduct(1, {{"track_stock", true}, {"sku", nullptr}})},
        {"inactive product", {1}, retailProduct(1, {{"track_stock", true}, {"is_active", false}})},
        {"no location", {}, retailProduct(1, {{"track_stock", true}})},
    };
    for (const Case &c : cases) {
        RetailPageFixture f;
        f.b.at(1).locations = c.locations;
        f.b.at(1).products = Json::array({c.product});
        f.make();
        EXPECT_FALSE(f.filters()->receiptButton()->isEnabled()) << c.what;
        // Opened directly, past the disabled button, to show that the action checks the conditions
        // itself.
        f.run(f.page->openAction(StockStoreAction::receipt));
        EXPECT_EQ(f.message(), u"Un produit actif suivi et un emplacement physique sont requis."_s) << c.what;
    }
}

TEST(StockStoreActionsTest, AnActionWhoseViewChangedDuringTheChooserStopsSilently) {
    RetailPageFixture f;
    f.make(catalogOf({plain(1), plain(2)}));
    f.run(f.controller().selectAllStores());
    f.chosen = plain(2);

    struct Case {
        const char *what;
        std::function<void(RetailPageFixture &, bool &current)> meanwhile;
    };
    // The order matters: the first case only changes the answer of the "still current" callback,
    // while the second leaves the all-shops view that both need at the start.
    const std::vector<Case> cases{
        {"controller replaced", [](RetailPageFixture &, bool &current) { current = false; }},
        {"shop chosen", [](RetailPageFixture &g, bool &) {
             spawnGuarded(AliveGuard().token(), g.controller().selectStore(kStockWorkspace, RetailBackend::store(1),
                                                                           std::nullopt),
                          ErrorSink([](const QString &) {}));
         }},
    };
    for (const Case &c : cases) {
        bool current = true;
        f.onPick = [&] { c.meanwhile(f, current); };
        // Taken afresh for each case, as shop 2 may already have been read by earlier loads.
        const int reads = f.readsOf(2);
        // Called without going through the page, so that the test can supply the callback that
        // says whether the controller is still the current one.
        f.run(openStockStoreAction(f.page, f.controller(), StockStoreAction::location, [&] { return current; },
                                   StockStoreActionPorts{.clock = &f.b.clock, .pickStore = f.ports.pickStore}));
        processEvents();
        EXPECT_EQ(f.message(), QString()) << c.what;
        EXPECT_EQ(f.visibleLocationDialogs(), 0) << c.what;
        EXPECT_EQ(f.readsOf(2), reads) << c.what << ": no temporary controller read the chosen shop";
        // The second case leaves a shop load running; it has to finish before the fixture is torn
        // down.
        ASSERT_TRUE(waitUntil([&] { return !f.controller().loading(); }));
    }
}

TEST(StockStoreActionsTest, TheAllShopsViewWorksOnATemporaryControllerDisposedAfterItsTrackingRun) {
    RetailPageFixture f;
    // Both products are untracked here, so that trackAllProducts() has work to do in shop 2.
    f.b.at(2).products = Json::array({retailProduct(1), retailProduct(2)});
    f.make(catalogOf({plain(1), plain(2)}));
    f.run(f.controller().selectAllStores());
    ASSERT_TRUE(f.controller().allStores());
    f.chosen = plain(2);
    f.b.inner.hold(kEnable);
    f.onProducts = [](StockRetailController &target) -> QCoro::Task<void> {
        // The dialog starts a tracking run and closes before it ends.
        spawnGuarded(AliveGuard().token(), target.trackAllProducts(), ErrorSink([](const QString &) {}));
        co_return;
    };
    // Started without waiting for it. Awaiting the action here would never return, because the
    // held call is released further down.
    SharedResult<void> action = SharedResult<void>::start(f.page->openAction(StockStoreAction::products));
    ASSERT_TRUE(waitUntil([&] { return f.productsOpened == 1 && f.b.inner.callCount(kEnable) > 0; }));
    ASSERT_TRUE(f.productsTarget);
    EXPECT_NE(f.productsTarget.data(), &f.controller());
    EXPECT_EQ(f.productsTarget->selection(), RetailBackend::shop(2));
    // The temporary controller is a separate object with its own selection, but it shares the
    // sales commands of the page's controller.
    EXPECT_EQ(f.productsTarget->salesCommands(), f.controller().salesCommands());
    const int loads = f.b.inner.callCount(kHistory);
    processEvents();
    // The dialog has already closed, yet the action stays open: it waits for the tracking run
    // before it disposes of the controller.
    EXPECT_FALSE(action.isDone());
    EXPECT_TRUE(f.productsTarget && !f.productsTarget->disposed()) << "its tracking run still works";
    EXPECT_TRUE(f.page->actionOpen());

    // Releasing one call can let the run issue the next, which is held as well, so events are
    // processed and the held count is checked again each time.
    while (f.b.inner.heldCount() > 0) {
        f.b.inner.release();
        processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return action.isDone(); }));
    EXPECT_TRUE(f.productsTarget.isNull());
    EXPECT_TRUE(f.controller().allStores());
    EXPECT_GT(f.b.inner.callCount(kHistory), loads) << "the consolidated view reloads";
    EXPECT_FALSE(f.page->actionOpen());
}

TEST(StockStoreActionsTest, AFailureInsideTheDialogShowsAfterTheTemporaryControllerWent) {
    RetailPageFixture f;
    f.make(catalogOf({plain(1), plain(2)}));
    f.run(f.controller().selectAllStores());
    f.chosen = plain(2);
    f.onProducts = [](StockRetailController &) -> QCoro::Task<void> {
        throw StateException(u"Produits illisibles."_s);
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself and not travel through the task.
        co_return;
    };
    const int loads = f.b.inner.callCount(kHistory);
    // Started through the page's own run(), the path on which a failure ends up in the message
    // area.
    f.page->run(f.page->openAction(StockStoreAction::products));
    ASSERT_TRUE(waitUntil([&] { return !f.message().isEmpty(); }));
    EXPECT_EQ(f.message(), u"Produits illisibles."_s);
    EXPECT_TRUE(f.productsTarget.isNull());
    EXPECT_FALSE(f.page->actionOpen());
    EXPECT_EQ(f.page->binding().interactions(), 0);
    EXPECT_EQ(f.b.inner.callCount(kHistory), loads + 1) << "the chosen shop only: no reload after a failure";
}

TEST(StockStoreActionsTest, OneStoreActionAtATime) {
    RetailPageFixture f;
    f.make();
    SharedResult<void> gate;
    // The pretend dialog stays open until gate gets its value, which keeps the first action
    // unfinished.
    f.onProducts = [&gate](StockRetailController &) -> QCoro::Task<void> { co_await gate; };
    SharedResult<void> first = SharedResult<void>::start(f.page->openAction(StockStoreAction::products));
    ASSERT_TRUE(waitUntil([&] { return f.productsOpened == 1; }));
    EXPECT_EQ(f.page->binding().interactions(), 1);
    EXPECT_FALSE(f.filters()->addLocationButton()->isEnabled());
    // Both calls come back without opening anything, even though one asks for a different action
    // than the one in progress.
    f.run(f.page->openAction(StockStoreAction::location));
    f.run(f.page->openAction(StockStoreAction::products));
    processEvents();
    EXPECT_EQ(f.productsOpened, 1);
    EXPECT_EQ(f.visibleLocationDialogs(), 0);
    gate.setValue({});
    ASSERT_TRUE(waitUntil([&] { return first.isDone(); }));
    EXPECT_EQ(f.page->binding().interactions(), 0);
    EXPECT_FALSE(f.page->actionOpen());

    // The real location dialog opens from the row once the action is over.
    DialogAnswerer<StockLocationDialog> closeIt([](StockLocationDialog &dialog) { dialog.reject(); });
    f.filters()->addLocationButton()->click();
    EXPECT_TRUE(closeIt.wait());
    ASSERT_TRUE(waitUntil([&] { return !f.page->actionOpen(); }));
}

TEST(StockActionStorePickerTest, ListsEachBoundShopOnceAndGivesTheOneTapped) {
    const StockStoreOption linked{RetailBackend::store(3), kStockWorkspace, u"Vitrine liée"_s,
                                  vantro(3, RetailBackend::store(3))};
    const StockStoreOption elsewhere{RetailBackend::store(4), u"autre"_s, u"Ailleurs"_s, std::nullopt};
    // The first shop and the linked one are listed twice, shop 2 is unbound, and the last option
    // sits in a workspace the catalog does not name. The candidates keep the order of first
    // appearance: shops 1, 3 and 4.
    const StockContextCatalog catalog({}, {plain(1), waiting(2), linked, plain(1), linked, elsewhere},
                                      {{kStockWorkspace, u"Espace"_s}});
    EXPECT_EQ(stockActionStoreCandidates(catalog), (QList<StockStoreOption>{plain(1), linked, elsewhere}));

    QWidget window;
    window.resize(900, 700);
    window.show();
    // Set up before the picker opens, because awaitTask() below returns only once the dialog has
    // been answered.
    DialogAnswerer<StockActionStorePicker> tap([&](StockActionStorePicker &picker) {
        EXPECT_EQ(picker.findChildren<QPushButton *>().size() >= 3, true);
        // The row's object name joins the workspace, the store id and the key of the catalog shop,
        // so it identifies the linked option exactly.
        auto *row = picker.findChild<QPushButton *>(u"stock-action-store:"_s + kStockWorkspace + u':' +
                                                    RetailBackend::store(3) + u":vantro:"_s + stockId('a', 3));
        ASSERT_NE(row, nullptr);
        QStringList details;
        for (QLabel *label : picker.findChildren<QLabel *>(u"stockActionStoreDetail"_s)) {
            details << label->text();
        }
        // The third line shows the general word "Workspace", as the catalog has no name for that
        // option's workspace.
        EXPECT_EQ(details, (QStringList{u"Espace · Point de vente Ledgra"_s, u"Espace · Vantro"_s,
                                        u"Workspace · Point de vente Ledgra"_s}));
        row->click();
    });
    EXPECT_EQ(awaitTask(pickStockActionStore(&window, catalog)), linked);
    EXPECT_TRUE(tap.answered());

    DialogAnswerer<StockActionStorePicker> closeIt([](StockActionStorePicker &picker) {
        EXPECT_NE(picker.findChild<QLabel *>(u"stockActionStoreNone"_s), nullptr);
        picker.reject();
    });
    // With no bound shop the dialog still opens and says so; rejecting it gives no option.
    EXPECT_EQ(awaitTask(pickStockActionStore(&window, catalogOf({waiting(2)}))), std::nullopt);
}

TEST(StockPageTest, OnlyTheReadOnlyPageInitialisesAndReloadsItsController) {
    StockPageFixture readOnly;
    {
        RetailBackend b;
        // The writable mode with a repository leads to the retail page. The read-only loader is
        // passed in too, so the zero call count below shows that it stays unused, even after a new
        // revision.
        StockPageComposition retail(StockPageFixture::catalog(), readOnly.loader, readOnly.policy,
                                    StockPageRuntimeMode::remoteWritable, b.repository);
        StockPage page(1, retail, StockRetailPagePorts{.clock = &b.clock});
        page.resize(1280, 900);
        page.show();
        ASSERT_NE(page.retailPage(), nullptr);
        EXPECT_EQ(page.retailPage()->property("key").toString(), kStockWorkspace);
        processEvents(6);
        page.setRevision(2);
        processEvents(6);
        EXPECT_EQ(readOnly.transport->callCount(kBalancesTable), 0);
        EXPECT_EQ(page.controller().state(), StockPageState::initial());
    }

    StockPageComposition composition(StockPageFixture::catalog(), readOnly.loader, readOnly.policy,
                                     StockPageRuntimeMode::remoteReadOnly);
    // Held by pointer so that the page can be destroyed in mid-test, to check that its controller
    // goes with it.
    auto page = std::make_unique<StockPage>(1, composition);
    page->resize(1280, 900);
    processEvents(4);
    EXPECT_EQ(readOnly.transport->callCount(kBalancesTable), 0) << "not before its first frame";
    page->show();
    ASSERT_TRUE(waitUntil([&] { return readOnly.transport->callCount(kBalancesTable) == 1; }));
    ASSERT_NE(page->readOnlyPage(), nullptr);
    processEvents(6);
    EXPECT_EQ(readOnly.transport->callCount(kBalancesTable), 1);
    // A changed revision causes one more read, from 1 to 2. Setting the same revision again causes
    // none.
    page->setRevision(2);
    ASSERT_TRUE(waitUntil([&] { return readOnly.transport->callCount(kBalancesTable) == 2; }));
    page->setRevision(2);
    processEvents(6);
    EXPECT_EQ(readOnly.transport->callCount(kBalancesTable), 2);

    QPointer<StockPageController> controller(&page->controller());
    bool disposed = false;
    QObject::connect(controller.data(), &QObject::destroyed, [&] { disposed = true; });
    page.reset();
    EXPECT_TRUE(disposed);
}

} // namespace
} // namespace ledgra
