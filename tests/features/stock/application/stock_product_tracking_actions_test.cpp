/*
 * Tests the batch that turns on stock tracking for a shop's products, against a fake backend with
 * a controllable clock. The fixture holds activation calls so that a test can see how many are in
 * flight and decide the order and content of their answers. A run sends activations, re-reads the
 * shop, and reports through callbacks; the re-read, not the individual replies, decides what
 * counts as tracked. The cases cover concurrency, timeouts, conflicts, retries and leaving the
 * shop mid-run.
 */
#include "features/stock/application/stock_product_tracking_actions.h"

#include "await_task.h"
#include "features/stock/stock_retail_backend.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::Literals::StringLiterals;

const QString kEnable = QStringLiteral("kelvro.enable_catalog_stock_v1");

// Fills shop 1 with products numbered from 1 and records whatever the run reports. The callbacks
// and the signal handler capture `this`, so the fixture must outlive every run it starts.
struct TrackingFixture {
    explicit TrackingFixture(int count) {
        Json items = Json::array();
        for (int n = 1; n <= count; ++n) {
            items.push_back(retailProduct(n));
        }
        b.at(1).products = items;
        QObject::connect(&actions, &StockProductTrackingActions::changed, [this] { ++notifications; });
    }
    QList<StockRetailProduct> products() { return awaitTask(b.repository->context(RetailBackend::shop(1))).products; }
    StockProductTrackingActions::Callbacks callbacks() {
        StockProductTrackingActions::Callbacks c;
        c.applyContext = [this](const StockRetailContext &context) { applied.append(context); };
        c.finish = [this](const std::optional<QString> &error, const std::optional<QString> &success) {
            // Without an error the success text is dereferenced, so a finish call must carry one
            // of the two.
            finished.append(error ? u"erreur: "_s + *error : u"succès: "_s + *success);
        };
        // Reads the flag at the time of each call, so setting `current` to false takes effect in a
        // run already under way.
        c.isCurrent = [this] { return current; };
        return c;
    }
    SharedResult<void> start(QList<StockRetailProduct> list, bool all = true) {
        // Returns at the first suspension, leaving the run pending for the test to steer.
        return SharedResult<void>::start(actions.run(callbacks(), all, std::move(list), RetailBackend::shop(1)));
    }
    // Answers held calls one by one until the run ends; the most in flight at once.
    qsizetype drain(const SharedResult<void> &run) {
        qsizetype most = 0;
        while (!run.isDone()) {
            // Lets pending starts happen before counting, then answers the oldest held call.
            // Counting ahead of the release is what captures the peak.
            processEvents();
            most = std::max(most, b.inner.heldCount());
            if (b.inner.heldCount() > 0) {
                b.inner.release(0);
            }
        }
        return most;
    }
    QString keyOf(int call) const {
        // `call` counts activations since the last clearCalls(), so after clearing, 0 means the
        // first one of the new run.
        return QString::fromStdString(b.inner.callsTo(kEnable).at(call).parameters.at("p_idempotency_key").get<std::string>());
    }

    // Declared before `actions`, which is built from this backend's repository and clock and from
    // `random`.
    RetailBackend b;
    std::shared_ptr<SystemSecureRandom> random = std::make_shared<SystemSecureRandom>();
    StockProductTrackingActions actions{b.repository, b.clock, random};
    bool current = true;
    QList<StockRetailContext> applied;
    QStringList finished;
    int notifications = 0;
};

TEST(StockProductTrackingActionsTest, AtMostThreeActivationsAtOnce) {
    struct Case {
        int products;
        qsizetype inFlight;
    };
    // The expected number in flight is the smaller of the product count and three.
    for (const Case &c : std::vector<Case>{{10, 3}, {2, 2}, {1, 1}}) {
        SCOPED_TRACE(c.products);
        TrackingFixture f(c.products);
        f.b.inner.hold(kEnable);
        const SharedResult<void> run = f.start(f.products());
        ASSERT_TRUE(waitUntil([&] { return f.b.inner.heldCount() == c.inFlight; }));
        // Gives a surplus call the chance to appear before the count is checked again.
        processEvents(5);
        EXPECT_EQ(f.b.inner.heldCount(), c.inFlight);
        EXPECT_TRUE(f.actions.running());
        EXPECT_EQ(f.actions.total(), c.products);
        EXPECT_EQ(f.drain(run), c.inFlight);
        EXPECT_EQ(f.b.inner.callCount(kEnable), c.products);
        EXPECT_EQ(f.finished, QStringList{u"succès: %1 suivi(s) activé(s) et vérifié(s). Aucune quantité créée."_s.arg(
                                  c.products)});
        EXPECT_EQ(f.applied.size(), 1) << "one re-read after the calls";
        EXPECT_FALSE(f.actions.running());
        EXPECT_TRUE(f.actions.whenIdle().isDone());
        EXPECT_TRUE(f.actions.errors().isEmpty());
    }
}

TEST(StockProductTrackingActionsTest, ProductsThatCannotBeTrackedAreLeftOut) {
    TrackingFixture f(0);
    // One product per reason for exclusion: already tracked, no active state, and a SKU of blanks.
    // With nobody left the run ends at once, without a signal or a final message.
    f.b.at(1).products = Json::array({retailProduct(1, {{"track_stock", true}}), retailProduct(2, {{"is_active", nullptr}}),
                                      retailProduct(3, {{"sku", " "}})});
    const SharedResult<void> run = f.start(f.products());
    EXPECT_TRUE(run.isDone());
    EXPECT_EQ(f.notifications, 0);
    EXPECT_TRUE(f.finished.isEmpty());
    EXPECT_EQ(f.b.inner.callCount(kEnable), 0);
    EXPECT_TRUE(f.actions.whenIdle().isDone()) << "no run ever started";
}

TEST(StockProductTrackingActionsTest, ATimeOutStopsNewStartsAndTheReReadConfirmsTheRest) {
    TrackingFixture f(6);
    f.b.inner.hold(kEnable);
    const SharedResult<void> run = f.start(f.products());
    ASSERT_TRUE(waitUntil([&] { return f.b.inner.heldCount() == 3; })); // products 1, 2, 3
    // Products 1 to 3 started at 0 s. Releasing 3 and then 1 at 5 s lets 4 and 5 start, so their
    // own 20 s last until 25 s while product 2 runs out at 20 s.
    f.b.clock.advance(std::chrono::seconds(5));
    f.b.inner.release(2);
    f.b.inner.release(0);
    ASSERT_TRUE(waitUntil([&] { return f.b.inner.heldCount() == 3; })); // 2, 4, 5
    f.b.clock.advance(std::chrono::seconds(15)); // the second product's 20 s are over
    processEvents(5);
    EXPECT_TRUE(f.actions.running());
    // The started ones finish; the late answer of the second is dropped.
    f.b.inner.release(2);
    f.b.inner.release(1);
    ASSERT_TRUE(waitUntil([&] { return run.isDone(); }));
    EXPECT_EQ(f.b.inner.callCount(kEnable), 5) << "the sixth never starts";

    const QHash<QString, QString> errors = f.actions.errors();
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.value(stockId('e', 2)), u"Résultat non confirmé. Réessayez après relecture."_s);
    EXPECT_EQ(errors.value(stockId('e', 6)), u"Suivi non démarré après une erreur. Réessayez."_s);
    EXPECT_EQ(f.finished, QStringList{u"erreur: 2 article(s) non confirmé(s). Consultez les lignes concernées."_s});
    // The timed-out product counts as processed; the sixth, which was not started, does not.
    EXPECT_EQ(f.actions.processed(), 5);
    // Answers product 2 after the run has ended, so its call is not left waiting.
    f.b.inner.release(0);
}

TEST(StockProductTrackingActionsTest, RefusalsConcernTheirProductAndTheReReadDecides) {
    TrackingFixture f(4);
    // A write conflict on the first, a confirmed answer not seen on re-read for the third.
    f.b.inner.hold(kEnable);
    const SharedResult<void> run = f.start(f.products());
    ASSERT_TRUE(waitUntil([&] { return f.b.inner.heldCount() == 3; }));
    // Product 1 fails with a conflict, which frees its slot for product 4. The held calls are then
    // 2, 3 and 4, so index 1 below is product 3.
    f.b.inner.releaseFailure(0, FakeLedgraTransport::restError(u"40001"_s, u"conflit"_s, 409));
    ASSERT_EQ(f.b.inner.heldCount(), 3) << "the fourth started";
    // This handwritten reply claims product 3 is tracked while the shop's data still says
    // otherwise, so the re-read must overrule it.
    f.b.inner.release(1, jsonBytes(Json{{"workspace_id", kStockWorkspace.toStdString()},
                                        {"store_id", RetailBackend::store(1).toStdString()},
                                        {"catalog_item_id", stockIdText('e', 3)},
                                        {"track_stock", true}}));
    f.drain(run);
    EXPECT_EQ(f.b.inner.callCount(kEnable), 4) << "the conflict stopped nothing";
    const QHash<QString, QString> errors = f.actions.errors();
    EXPECT_EQ(errors.size(), 2);
    EXPECT_FALSE(errors.value(stockId('e', 1)).isEmpty());
    EXPECT_EQ(errors.value(stockId('e', 3)), u"Activation non confirmée par relecture."_s);
    EXPECT_EQ(f.finished, QStringList{u"erreur: 2 article(s) non confirmé(s). Consultez les lignes concernées."_s});
}

TEST(StockProductTrackingActionsTest, ARetryReReadsFirstAndResendsTheFirstKeys) {
    TrackingFixture f(3);
    // Two single failures hit the first two activations; the third product goes through.
    f.b.inner.failOnce(kEnable, FakeLedgraTransport::restError(u"40001"_s, u"conflit"_s, 409));
    f.b.inner.failOnce(kEnable, FakeLedgraTransport::restError(u"40001"_s, u"conflit"_s, 409));
    const QList<StockRetailProduct> products = f.products();
    awaitTask(f.start(products).task());
    ASSERT_EQ(f.actions.errors().size(), 2);
    const QString firstKey = f.keyOf(0);
    const QString secondKey = f.keyOf(1);
    EXPECT_NE(firstKey, secondKey);
    // The first activation went through after all.
    f.b.at(1).products[0]["track_stock"] = true;
    f.b.inner.clearCalls();

    // Passes the old list, in which product 1 still looks untracked; the read at the start of the
    // retry is what removes it.
    awaitTask(f.start(products).task());
    ASSERT_GE(f.b.inner.calls().size(), 2);
    EXPECT_EQ(f.b.inner.calls()[0].target(), u"kelvro.read_stock_capabilities_v1"_s) << "the shop is read first";
    EXPECT_EQ(f.applied.size(), 3) << "once after the first run, twice in the retry";
    ASSERT_EQ(f.b.inner.callCount(kEnable), 1) << "the tracked one is skipped";
    // Product 2 is sent again with the key of its first attempt, so the backend can recognise both
    // as the same request.
    EXPECT_EQ(f.keyOf(0), secondKey);
    EXPECT_TRUE(f.actions.errors().isEmpty());
    // The total covers all three requested products, although the retry itself sent one
    // activation.
    EXPECT_EQ(f.finished.last(), u"succès: 3 suivi(s) activé(s) et vérifié(s). Aucune quantité créée."_s);
}

TEST(StockProductTrackingActionsTest, AShopChangeEndsTheRunSilently) {
    TrackingFixture f(5);
    f.b.inner.hold(kEnable);
    const SharedResult<void> run = f.start(f.products());
    ASSERT_TRUE(waitUntil([&] { return f.b.inner.heldCount() == 3; }));
    const QHash<QString, QString> before = f.actions.errors();
    // From here the answers to the three held calls belong to a shop no longer shown. The run must
    // still finish and become idle, but without applying a context or reporting a result.
    f.current = false;
    f.drain(run);
    EXPECT_EQ(f.b.inner.callCount(kEnable), 3) << "no product is taken any more";
    EXPECT_TRUE(f.finished.isEmpty());
    EXPECT_TRUE(f.applied.isEmpty());
    EXPECT_FALSE(f.actions.running());
    EXPECT_TRUE(f.actions.whenIdle().isDone());
    EXPECT_TRUE(before.isEmpty());
}

} // namespace
} // namespace ledgra
