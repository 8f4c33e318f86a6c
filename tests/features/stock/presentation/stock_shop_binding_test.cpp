/*
 * Exercises two cooperating widgets: a watch that polls the shops' version on a timer, and a
 * status block that contains the watch and lets the user retry the binding of shops. Both read the
 * shop directory through the repository and hand a new catalog to a callback instead of applying
 * it themselves. ShopsBackend supplies the answers and a clock that tests move by hand, so periods
 * and time-outs take no real time. Much of the code checks that an answer is dropped when its
 * catalog, its repository or the widget itself has changed or gone meanwhile.
 */
#include "features/stock/presentation/stock_shop_binding_status.h"
#include "features/stock/presentation/stock_shop_operations_button.h"

#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/stock/stock_retail_backend.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using namespace test;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using Catalog = StockShopOperationsButton::Catalog;

// Request names the tests hold, fail and count. The watch asks for the version first and goes on
// to the shops only when that answer calls for it, so the separate counts show how far a check
// got.
const QString kVersion = u"public.shop_operation_version_v1"_s;
const QString kReadShops = u"kelvro.read_stock_shops_v1"_s;
const QString kIdentities = u"public.shop_store_catalog_workspace_v1"_s;

// Two version values that differ; the tests rest on the change from one to the other, not on their
// content.
const QString kV1 = QString(32, u'1');
const QString kV2 = QString(32, u'2');

// A directory shop of the workspace, bound to the program's store `bound` or not.
Json directoryRow(int n, bool bound) {
    return Json{{"source", "youcan"},
                {"source_store_id", stockIdText('f', n)},
                {"ledgra_store_id", bound ? Json(stockIdText('b', n)) : Json(nullptr)},
                {"business_profile_id", stockIdText('1', 1)},
                {"name", "Boutique en ligne " + std::to_string(n)},
                {"can_sync", false},
                {"logo_url", nullptr}};
}

// Uses the same ids and name as directoryRow for the same n, so a catalog read back from the
// directory can equal the one a test began with. An unbound shop has no store id, and the option
// then takes the source id as its own.
StockStoreOption shopOption(int n, bool bound) {
    const QString sourceId = stockId('f', n);
    return StockStoreOption{bound ? stockId('b', n) : sourceId, kStockWorkspace, u"Boutique en ligne %1"_s.arg(n),
                            CatalogShop(u"youcan"_s, sourceId, u"Boutique en ligne %1"_s.arg(n), stockId('1', 1),
                                        bound ? std::optional<QString>(stockId('b', n)) : std::nullopt,
                                        ShopStoreIdentity(u"youcan"_s, sourceId))};
}

// Only the value 2 adds a second workspace; anything else leaves one. The location list is empty,
// as these widgets are tested on their stores.
Catalog catalogOf(QList<StockStoreOption> stores, int workspaces = 1) {
    QList<StockWorkspaceOption> offered{{kStockWorkspace, u"Espace"_s}};
    if (workspaces == 2) {
        offered.append({stockId('a', 2), u"Autre espace"_s});
    }
    return std::make_shared<const StockContextCatalog>(QList<StockLocationOption>{}, std::move(stores), offered);
}

// The retail backend with the shops' version and the stock shop directory.
struct ShopsBackend : RetailBackend {
    // The answers read version and directory when a request arrives, so a test can change either
    // between two checks. They also echo the workspace id from the request.
    ShopsBackend() {
        inner.answerWith(kVersion, [this](const Call &call) {
            return reply(Json{{"workspace_id", call.parameters.at("p_workspace_id")},
                              {"no_send", true},
                              {"version", version.toStdString()}});
        });
        inner.answerWith(kReadShops, [this](const Call &call) {
            return reply(Json{{"workspace_id", call.parameters.at("p_workspace_id")},
                              {"no_send", true},
                              {"shops", directory}});
        });
        // An empty page that says there is nothing more, so the directory read can finish without
        // store identities.
        inner.answerWith(kIdentities, [](const Call &call) {
            return reply(Json{{"workspace_id", call.parameters.at("p_workspace_id")},
                              {"no_send", true},
                              {"stores", Json::array()},
                              {"has_more", false},
                              {"next_after", nullptr}});
        });
    }
    void settle() { QApplication::processEvents(); }
    // Moves the clock, then runs the events this caused. Without the second step a request started
    // by a timer might not have been answered yet.
    void advance(std::chrono::milliseconds step) {
        clock.advance(step);
        settle();
    }

    QString version = kV1;
    Json directory = Json::array({directoryRow(1, true)});
};

struct WatchFixture {
    // The callback just records the catalogs. The watch therefore keeps its first catalog unless a
    // test calls setSources, which is the page's part.
    explicit WatchFixture(Catalog offered = catalogOf({shopOption(1, true)})) : catalog(std::move(offered)) {
        watch = std::make_unique<StockShopOperationsButton>(
            catalog, b.repository, [this](Catalog c) { handed.append(std::move(c)); }, b.clock);
    }
    // The watch is declared last, so it is destroyed first, while the repository and the clock it
    // uses still exist.
    ShopsBackend b;
    Catalog catalog;
    QList<Catalog> handed;
    std::unique_ptr<StockShopOperationsButton> watch;
};

TEST(StockShopOperationsButtonTest, WithTwoWorkspacesItShowsNothingAndNeverCalls) {
    WatchFixture f(catalogOf({shopOption(1, true)}, 2));
    // 90 s is three polling periods, so a timer that ran anyway would have shown up as calls.
    f.b.advance(90s);
    EXPECT_EQ(f.b.inner.calls().size(), 0);
    EXPECT_EQ(f.watch->sizeHint(), QSize(0, 0));
    EXPECT_TRUE(f.handed.isEmpty());
}

// Runs along one timeline: first check at 30 s, a failed one at 60 s, an unchanged version at 90 s
// and a new version at 120 s. The shops are read at 30 s and 120 s only.
TEST(StockShopOperationsButtonTest, TheVersionDecidesWhetherTheShopsAreReadAgain) {
    WatchFixture f;
    f.b.advance(29s);
    EXPECT_EQ(f.b.inner.callCount(kVersion), 0) << "the first check comes 30 s after opening";
    f.b.advance(1s);
    ASSERT_EQ(f.b.inner.callCount(kVersion), 1);
    EXPECT_EQ(f.b.inner.callsTo(kVersion)[0].parameters,
              (Json{{"p_workspace_id", kStockWorkspace.toStdString()}, {"p_product", "ledgra"}}));
    EXPECT_EQ(f.b.inner.callCount(kReadShops), 1) << "the first check always reads the shops";
    ASSERT_EQ(f.handed.size(), 1);
    // Compares pointers, then content: even when nothing changed in the shops, the handed catalog
    // is another object, and setSources treats another object as a change of source.
    EXPECT_NE(f.handed[0], f.catalog) << "a new catalog object";
    EXPECT_EQ(f.handed[0]->stores(), f.catalog->stores());
    EXPECT_EQ(f.watch->lastVersion(), kV1);

    f.b.inner.failOnce(kVersion, FakeLedgraTransport::restError(u"XX000"_s, u"panne"_s, 503));
    f.b.advance(30s);
    EXPECT_EQ(f.watch->message(), StockShopOperationsButton::kUnverified);
    EXPECT_FALSE(f.watch->messageLabel()->isHidden());
    EXPECT_EQ(f.watch->messageLabel()->text(), StockShopOperationsButton::kUnverified);
    // Only a successful check moves the remembered version. Forgetting it on failure would force a
    // needless read of the shops at the next good check.
    EXPECT_EQ(f.watch->lastVersion(), kV1) << "kept, so the next firing tries again";

    const qint64 generation = f.b.inner.generationChanges();
    f.b.advance(30s);
    // Three includes the failed request, so the fake counts calls whatever their outcome.
    EXPECT_EQ(f.b.inner.callCount(kVersion), 3);
    EXPECT_EQ(f.b.inner.callCount(kReadShops), 1) << "an unchanged version reads nothing more";
    EXPECT_EQ(f.handed.size(), 1);
    EXPECT_FALSE(f.watch->message()) << "a good check clears the warning";
    EXPECT_TRUE(f.watch->messageLabel()->isHidden());
    EXPECT_EQ(f.b.inner.generationChanges(), generation) << "the version read moves no write generation";

    f.b.version = kV2;
    f.b.advance(30s);
    EXPECT_EQ(f.b.inner.callCount(kReadShops), 2);
    EXPECT_EQ(f.handed.size(), 2);
    EXPECT_EQ(f.watch->lastVersion(), kV2);
}

// The check starts at 30 s and is given up at 45 s. Its answer arrives after that and must change
// nothing. The next firing comes at 60 s, so the period runs on from the earlier firing and not
// from the time-out.
TEST(StockShopOperationsButtonTest, AVersionTimeOutWarnsAndTheNextFiringTriesAgain) {
    WatchFixture f;
    f.b.inner.hold(kVersion);
    f.b.advance(30s);
    EXPECT_TRUE(f.watch->polling());
    f.b.advance(15s);
    EXPECT_FALSE(f.watch->polling());
    EXPECT_EQ(f.watch->message(), StockShopOperationsButton::kUnverified);
    f.b.inner.release(0);
    f.b.settle();
    EXPECT_EQ(f.b.inner.callCount(kReadShops), 0) << "the late answer is dropped";
    EXPECT_FALSE(f.watch->lastVersion());

    f.b.inner.hold(kVersion, false);
    // 15 s more completes the 30 s since the last firing. As no version was remembered, this check
    // also reads the shops and hands over a catalog.
    f.b.advance(15s);
    EXPECT_EQ(f.b.inner.callCount(kVersion), 2);
    EXPECT_EQ(f.handed.size(), 1);
    EXPECT_FALSE(f.watch->message());
}

TEST(StockShopOperationsButtonTest, PausedItDoesNothingAndAPauseDuringACheckDropsItsResult) {
    WatchFixture f;
    f.watch->setPaused(true);
    f.b.advance(60s);
    EXPECT_EQ(f.b.inner.callCount(kVersion), 0);

    // Once resumed, one full period brings a check. The second pause falls while its answer is
    // held, so the answer arrives at a paused watch, which must not go on to the shops read or
    // remember the version.
    f.watch->setPaused(false);
    f.b.inner.hold(kVersion);
    f.b.advance(30s);
    f.watch->setPaused(true);
    f.b.inner.release(0);
    f.b.settle();
    EXPECT_EQ(f.b.inner.callCount(kReadShops), 0);
    EXPECT_TRUE(f.handed.isEmpty());
    EXPECT_FALSE(f.watch->lastVersion());
    EXPECT_FALSE(f.watch->polling());
}

TEST(StockShopOperationsButtonTest, ACheckWhoseSourcesChangedWhileItWaitsDropsItsResult) {
    struct Case {
        const char *name;
        QString held;
        bool newRepository;
    };
    // Covers both waiting points of a check. The repository case keeps the catalog object the
    // same, so the result can be dropped only because the repository is another one.
    for (const Case &c : {Case{"catalog replaced during the version read", kVersion, false},
                          Case{"catalog replaced during the shops read", kReadShops, false},
                          Case{"repository replaced during the shops read", kReadShops, true}}) {
        SCOPED_TRACE(c.name);
        WatchFixture f;
        f.b.inner.hold(c.held);
        f.b.advance(30s);
        ASSERT_EQ(f.b.inner.heldCount(), 1);
        // The new repository uses the same session and user; being a different object is enough to
        // count as a changed source.
        auto repository = c.newRepository ? std::make_shared<SupabaseStockRetailRepository>(f.b.session, kRetailUser)
                                          : f.b.repository;
        // Equal content, another object: still another catalog.
        f.watch->setSources(c.newRepository ? f.catalog : std::make_shared<const StockContextCatalog>(*f.catalog),
                            repository);
        f.b.inner.release(0);
        f.b.settle();
        EXPECT_TRUE(f.handed.isEmpty());
        EXPECT_FALSE(f.watch->lastVersion()) << "no version remembered";
        EXPECT_FALSE(f.watch->message());
        // A change during the version read ends the check before the shops are asked for, hence 0.
        // In the other cases the one read had already been sent, and no second one follows.
        EXPECT_EQ(f.b.inner.callCount(kReadShops), c.held == kReadShops ? 1 : 0);
        EXPECT_FALSE(f.watch->polling());
    }
}

TEST(StockShopOperationsButtonTest, GoneWhileItWaitsNothingIsTouched) {
    WatchFixture f;
    f.b.inner.hold(kReadShops);
    f.b.advance(30s);
    // Destroys the watch while its request is waiting. The answer released next finds no widget,
    // so a continuation that still used it would touch freed memory.
    f.watch.reset();
    f.b.inner.release(0);
    f.b.settle();
    EXPECT_TRUE(f.handed.isEmpty());
    EXPECT_EQ(f.b.clock.pendingCalls(), 0u) << "its timer went with it";
}

struct BindingFixture {
    // By default shop 1 is bound and shop 2 is not, so the block with its retry button is visible
    // from the start.
    explicit BindingFixture(Catalog offered = catalogOf({shopOption(1, true), shopOption(2, false)}))
        : catalog(std::move(offered)) {
        status = std::make_unique<StockShopBindingStatus>(
            catalog, b.repository, [this](Catalog c) { handed.append(std::move(c)); }, b.clock);
    }
    void retry() {
        status->retryButton()->click();
        b.settle();
    }
    ShopsBackend b;
    Catalog catalog;
    QList<Catalog> handed;
    std::unique_ptr<StockShopBindingStatus> status;
};

TEST(StockShopBindingStatusTest, CountsTheShopsWhoseBindingIsNotConfirmed) {
    // This option carries no online shop at all, which differs from a shop whose store is unknown.
    // It sits among the others to show that it is skipped in the count.
    const StockStoreOption plain{stockId('b', 9), kStockWorkspace, u"Sans boutique"_s, std::nullopt};
    struct Case {
        const char *name;
        QList<StockStoreOption> stores;
        int unbound;
    };
    for (const Case &c : {Case{"an option without a shop never counts", {plain}, 0},
                          Case{"bound shops", {shopOption(1, true), plain}, 0},
                          Case{"two unbound", {shopOption(1, false), plain, shopOption(2, true), shopOption(3, false)}, 2}}) {
        SCOPED_TRACE(c.name);
        BindingFixture f(catalogOf(c.stores));
        EXPECT_EQ(StockShopBindingStatus::unboundCount(*f.catalog), c.unbound);
        EXPECT_EQ(f.status->layout()->itemAt(0)->widget(), f.status->watch()) << "the watch comes first";
        // The watch has to stay in place even when the block is hidden, since polling goes on when
        // nothing is left to bind.
        EXPECT_EQ(f.status->bindingBlock()->isHidden(), c.unbound == 0) << "only the watch without unbound shop";
        if (c.unbound > 0) {
            // The number 2 can be written out because the last case is the only one that gets
            // here: shops 1 and 3 are unbound, 2 is bound and the plain option is ignored.
            EXPECT_EQ(f.status->textLabel()->text(),
                      u"2 boutique(s) : raccordement au stock non confirmé. Les quantités et totaux concernés "
                      "restent indisponibles."_s);
            EXPECT_TRUE(f.status->progressBar()->isHidden());
            EXPECT_TRUE(f.status->retryButton()->isEnabled());
        }
    }
}

TEST(StockShopBindingStatusTest, ARetryHandsTheNewCatalogOverAndSaysWhatIsStillUnbound) {
    struct Case {
        const char *name;
        bool bindsAll;
        std::optional<QString> message;
    };
    for (const Case &c : {Case{"still unbound", false, StockShopBindingStatus::kStillUnbound},
                          Case{"all bound", true, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        BindingFixture f;
        // Sets what the retry will read. Shop 2 is bound in the second case alone, which leaves 1
        // or 0 unbound shops in the handed catalog.
        f.b.directory = Json::array({directoryRow(1, true), directoryRow(2, c.bindsAll)});
        // Held so that the running state can be seen: without it the answer would arrive within
        // retry() and the bar, the button and the pause would already be back to normal.
        f.b.inner.hold(kReadShops);
        f.retry();
        EXPECT_TRUE(f.status->retrying());
        EXPECT_FALSE(f.status->progressBar()->isHidden());
        EXPECT_FALSE(f.status->retryButton()->isEnabled());
        EXPECT_TRUE(f.status->watch()->paused()) << "the watch waits while the retry runs";
        f.b.inner.release(0);
        f.b.settle();
        ASSERT_EQ(f.handed.size(), 1);
        EXPECT_EQ(StockShopBindingStatus::unboundCount(*f.handed[0]), c.bindsAll ? 0 : 1);
        EXPECT_EQ(f.status->message(), c.message);
        EXPECT_FALSE(f.status->retrying());
        EXPECT_FALSE(f.status->watch()->paused());
        if (c.message) {
            EXPECT_EQ(f.status->textLabel()->text(), *c.message);
        }

        // Plays the page's part, as the fixture's callback only stores the catalog. New sources
        // clear the message even if a shop is still unbound; the block itself hides only when none
        // is.
        f.status->setSources(f.handed[0], f.b.repository);
        EXPECT_FALSE(f.status->message()) << "the page took the new catalog: the block starts afresh";
        EXPECT_EQ(f.status->watch()->catalog(), f.handed[0]);
        EXPECT_EQ(f.status->bindingBlock()->isHidden(), c.bindsAll);
    }
}

TEST(StockShopBindingStatusTest, ARetryAnsweredAfterTheCatalogChangedIsDropped) {
    BindingFixture f;
    f.b.inner.hold(kReadShops);
    f.retry();
    const quint64 generation = f.status->generation();
    // A copy with equal content is still a new source. The generation goes up and the retry ends
    // at once, without waiting for its answer.
    f.status->setSources(std::make_shared<const StockContextCatalog>(*f.catalog), f.b.repository);
    EXPECT_GT(f.status->generation(), generation);
    EXPECT_FALSE(f.status->retrying());
    f.b.inner.release(0);
    f.b.settle();
    // The released answer belongs to the earlier generation, so neither a catalog nor a message
    // may come from it.
    EXPECT_TRUE(f.handed.isEmpty());
    EXPECT_FALSE(f.status->message());

    f.status->setBusy(true);
    EXPECT_FALSE(f.status->retryButton()->isEnabled()) << "refused while the controller writes";
    EXPECT_TRUE(f.status->watch()->paused());
    // Calls retry() directly, past the disabled button, to show that the method refuses by itself
    // while busy. The count stays at the one read sent earlier.
    awaitTask(f.status->retry());
    EXPECT_EQ(f.b.inner.callCount(kReadShops), 1);
}

TEST(StockShopBindingStatusTest, ARetryThatTimesOutOrFailsSaysSo) {
    for (const bool timesOut : {true, false}) {
        SCOPED_TRACE(timesOut ? "time-out" : "failure");
        BindingFixture f;
        if (timesOut) {
            f.b.inner.hold(kReadShops);
        } else {
            f.b.inner.failOnce(kReadShops, FakeLedgraTransport::restError(u"XX000"_s, u"panne"_s, 503));
        }
        f.retry();
        if (timesOut) {
            // Stops one millisecond short of the limit, then crosses it, so a time-out that came
            // too early or too late would fail here.
            f.b.advance(StockShopBindingStatus::kRetryTimeout - 1ms);
            EXPECT_TRUE(f.status->retrying());
            f.b.advance(1ms);
        }
        EXPECT_EQ(f.status->message(), StockShopBindingStatus::kNotConfirmed);
        EXPECT_EQ(f.status->textLabel()->text(), StockShopBindingStatus::kNotConfirmed);
        EXPECT_FALSE(f.status->retrying());
        EXPECT_TRUE(f.handed.isEmpty());
        if (timesOut) {
            // The request outlives the time-out, and its answer is let through now. The message
            // already said the binding was not confirmed, so handing a catalog over at this point
            // would contradict it.
            f.b.inner.release(0);
            f.b.settle();
            EXPECT_TRUE(f.handed.isEmpty()) << "the late answer is dropped";
        }
    }
}

TEST(StockShopBindingStatusTest, Screenshots) {
    // Holds the backends until the test ends, because the returned frames contain a block that
    // uses their repository and clock.
    std::vector<std::unique_ptr<ShopsBackend>> kept;
    const auto status = [&kept](std::optional<QString> message) {
        return [&kept, message](int width) -> QWidget * {
            auto backend = std::make_unique<ShopsBackend>();
            auto *frame = new QWidget;
            auto *column = new QVBoxLayout(frame);
            column->setContentsMargins(24, 24, 24, 24);
            // Shops 1 and 2 are unbound, so the block is visible. The empty callback is enough, as
            // neither picture has a retry that succeeds.
            auto *block = new StockShopBindingStatus(
                catalogOf({shopOption(1, false), shopOption(2, false), shopOption(3, true)}), backend->repository,
                {}, backend->clock, frame);
            column->addWidget(block);
            column->addStretch(1);
            // The argument only chooses whether a retry is made to fail. The text in the picture
            // comes from the widget's own reaction, not from the value passed in.
            if (message) {
                backend->inner.failOnce(kReadShops, FakeLedgraTransport::restError(u"XX000"_s, u"panne"_s, 503));
                block->retryButton()->click();
                QApplication::processEvents();
            }
            frame->resize(width, 200);
            kept.push_back(std::move(backend));
            return frame;
        };
    };
    saveScreenshots(u"stock-shop-binding-status"_s, status(std::nullopt), 200);
    saveScreenshots(u"stock-shop-binding-status-message"_s, status(StockShopBindingStatus::kNotConfirmed), 200);
}

} // namespace
} // namespace ledgra
