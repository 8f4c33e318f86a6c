/*
 * Drives the stock page controller against a fake backend whose answers can be held, released or
 * made to fail, and a clock the test can advance. Choices of shop, period, product or base lead to
 * a history read, and a newer reload makes an older one's answer void. Writes pass through mutate
 * or its special forms and count as done once a reload has shown their effect. History, context,
 * error and success are the shared state the tests read, and counts of backend calls and of
 * changed signals show what was really applied. ready() must run first, because nothing is loaded
 * before initialize.
 */
#include "features/stock/application/stock_retail_controller.h"

#include "await_task.h"
#include "failure_text.h"
#include "features/stock/stock_retail_backend.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::Literals::StringLiterals;

const QString kHistory = u"kelvro.read_stock_history_v2"_s;
const QString kSave = u"kelvro.save_store_sales_policy_v1"_s;
// One message for three causes tested below: the reload after a write fails, the verification
// refuses the reloaded context, or the sales revision did not move.
const QString kNotConfirmed = u"Modification non confirmée par relecture. Actualisez pour vérifier son état."_s;

struct ControllerFixture {
    ControllerFixture() {
        // Both shops get the same figures, so an overview of the two shows doubled quantities,
        // such as an opening of 1000 + 1000 = 2000.
        for (int n : {1, 2}) {
            b.at(n).locations = {1, 2};
            b.at(n).salesLocation = 1;
            // The sales location test relies on this number: a save prepared from this state must
            // send 3 as its expected revision.
            b.at(n).revision = 3;
            b.at(n).products = Json::array({retailProduct(1), retailProduct(2)});
            b.at(n).pages = {Json{{"summary", Json::array({retailSummary(1, 1000)})},
                                  {"availability", Json::array({retailAvailability(1, 1000)})},
                                  {"movements", Json::array({retailMovement(1, "2026-03-20T10:00:00Z")})}}};
        }
        QObject::connect(&controller, &StockRetailController::changed, [this] { ++notifications; });
    }
    void ready() {
        awaitTask(controller.initialize());
        ASSERT_TRUE(controller.context()) << controller.error().value_or(QString()).toStdString();
    }
    // Builds a write without running it. The controller supplies repository and selection when
    // mutate calls it, so the lambda holds nothing but the product number, by value, and can
    // outlive this call.
    StockRetailController::Operation track(int product) {
        return [product](SupabaseStockRetailRepository &repository, const StockPageSelection &selection) {
            return repository.writerFor(selection).enableTracking(selection, stockId('e', product),
                                                                  u"7a1b2c3d-0000-4e5f-8a6b-000000000001"_s);
        };
    }

    RetailBackend b;
    // Declared after b, whose repository and clock it is given, so it is destroyed first.
    StockRetailController controller{RetailBackend::catalog(2), b.repository, nullptr, b.clock};
    int notifications = 0;
};

TEST(StockRetailControllerTest, InitializeLoadsTheFirstShopsDefaultPeriod) {
    ControllerFixture f;
    f.ready();
    EXPECT_EQ(f.controller.selection(), RetailBackend::shop(1));
    // Thirty days with both ends counted: 31 - 30 + 1 = 2 March.
    EXPECT_EQ(f.controller.from(), QDate(2026, 3, 2));
    EXPECT_EQ(f.controller.to(), QDate(2026, 3, 31));
    EXPECT_FALSE(f.controller.loading());
    EXPECT_TRUE(f.controller.canManage());
    EXPECT_TRUE(f.controller.canViewSummary());
    EXPECT_EQ(f.controller.history()->movements().size(), 1);

    // An empty catalog is reported through error(); initialize itself ends normally and throws
    // nothing.
    StockRetailController empty(StockContextCatalog(), f.b.repository, nullptr, f.b.clock);
    awaitTask(empty.initialize());
    EXPECT_EQ(empty.error(), u"Aucune boutique disponible."_s);
}

TEST(StockRetailControllerTest, APeriodCoversAtMost365Days) {
    ControllerFixture f;
    f.ready();
    struct Case {
        QDate from;
        QDate to;
        bool reloads;
    };
    // Both ends count and 2024 is a leap year: 1 January to 31 December is 366 days and is
    // refused, to 30 December it is 365 and passes. The reversed period is refused as well.
    const std::vector<Case> cases{{QDate(2024, 1, 1), QDate(2024, 12, 31), false},
                                  {QDate(2024, 1, 2), QDate(2024, 1, 1), false},
                                  {QDate(2024, 1, 1), QDate(2024, 12, 30), true}};
    for (const Case &c : cases) {
        const int before = f.b.inner.callCount(kHistory);
        awaitTask(f.controller.selectPeriod(c.from, c.to));
        // A refused period raises no exception; the sign of the refusal is that no history is
        // read.
        EXPECT_EQ(f.b.inner.callCount(kHistory), before + (c.reloads ? 1 : 0)) << c.to.toString().toStdString();
    }
    EXPECT_EQ(f.controller.to(), QDate(2024, 12, 30));
    // Midnight of 1 January in the shop's zone, one hour ahead of UTC, is 23:00 UTC on the day
    // before.
    EXPECT_EQ(f.b.inner.lastCall().parameters.at("p_from"), "2023-12-31T23:00:00.000Z");
}

TEST(StockRetailControllerTest, OnlyTheLatestReloadApplies) {
    for (const bool laterFirst : {false, true}) {
        SCOPED_TRACE(laterFirst);
        ControllerFixture f;
        f.ready();
        // With the answers held, both reloads are under way together and the test chooses the
        // order in which they end.
        f.b.inner.hold(kHistory);
        QCoro::Task<void> earlier = f.controller.reload();
        // The emptied journal marks what the later reload is expected to show.
        f.b.at(1).pages[0]["movements"] = Json::array();
        QCoro::Task<void> later = f.controller.reload();
        ASSERT_EQ(f.b.inner.heldCount(), 2);
        if (laterFirst) {
            f.b.inner.release(1);
            EXPECT_FALSE(f.controller.loading());
            const int notified = f.notifications;
            // A bare string is no history answer. Were it applied, it would surface as an error,
            // which the last check of the loop rules out.
            f.b.inner.release(0, jsonBytes(Json("ignored")));
            EXPECT_EQ(f.notifications, notified) << "the earlier answer is dropped without a word";
        } else {
            f.b.inner.release(0);
            EXPECT_TRUE(f.controller.loading()) << "only the later one ends the load";
            // Until the later answer arrives there is no history to show, so the earlier result
            // does not appear even for a moment.
            EXPECT_FALSE(f.controller.history());
            // Releasing the first held call moved the remaining one down to index 0.
            f.b.inner.release(0);
        }
        // Both tasks are brought to their end before the fixture they use goes out of scope.
        awaitTask(std::move(earlier));
        awaitTask(std::move(later));
        EXPECT_FALSE(f.controller.loading());
        ASSERT_TRUE(f.controller.history());
        EXPECT_TRUE(f.controller.history()->movements().isEmpty()) << "the later answer";
        EXPECT_FALSE(f.controller.error());
    }
}

TEST(StockRetailControllerTest, AVanishedProductFilterIsCleared) {
    ControllerFixture f;
    f.ready();
    awaitTask(f.controller.selectProduct(stockId('e', 2)));
    EXPECT_EQ(f.controller.productId(), stockId('e', 2));
    // The product used as filter is no longer offered; the reload has to notice this in the new
    // context and drop the filter.
    f.b.at(1).products = Json::array({retailProduct(1)});
    awaitTask(f.controller.reload());
    EXPECT_FALSE(f.controller.productId());

    // With a base, once more without it.
    f.b.at(1).products = Json::array({retailProduct(1), retailProduct(2)});
    f.b.at(1).pages[0]["movements"] = Json::array(); // the base's location has none
    awaitTask(f.controller.reload());
    // A base names a product, a location and the instant of a count. Selecting it sets the product
    // filter, narrows the selection to the location and starts the period on the day of the count.
    const StockInventoryReference base{stockId('e', 2), stockId('c', 2),
                                       *Instant::parseIso8601(u"2026-03-10T07:00:00Z"_s)};
    awaitTask(f.controller.selectReference(base));
    // The journal starts one microsecond after the count, which leaves the count itself out.
    EXPECT_EQ(f.b.inner.lastCall().parameters.at("p_from"), "2026-03-10T07:00:00.000001Z");
    EXPECT_EQ(f.controller.from(), QDate(2026, 3, 10));
    EXPECT_EQ(f.controller.selection()->locationId, stockId('c', 2));
    const int before = f.b.inner.callCount(kHistory);
    f.b.at(1).products = Json::array({retailProduct(1)});
    awaitTask(f.controller.reload());
    // The first read still starts at the base. Since its product has vanished, the base goes too,
    // and a second read is needed from a start that no longer depends on it.
    EXPECT_EQ(f.b.inner.callCount(kHistory), before + 2);
    EXPECT_FALSE(f.controller.reference());
    EXPECT_FALSE(f.controller.productId());
    EXPECT_EQ(f.b.inner.lastCall().parameters.at("p_from"), "2026-03-09T23:00:00.000Z") << "the day's midnight";
    EXPECT_FALSE(f.controller.loading());

    // Product 9 is not among the shop's products, so the base is refused with an exception instead
    // of leading to an empty page.
    const StockInventoryReference elsewhere{stockId('e', 9), stockId('c', 2), base.effectiveAt};
    EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.controller.selectReference(elsewhere)); }),
              u"Cette base ne correspond pas au produit et à la boutique sélectionnés."_s);
}

TEST(StockRetailControllerTest, JournalPages) {
    ControllerFixture f;
    RetailShop &shop = f.b.at(1);
    // Both pages repeat the same summary, which is the condition for the second to be appended;
    // the cursor on the first is what loadMore sends.
    shop.pages = {Json{{"summary", Json::array({retailSummary(1, 1000)})},
                       {"movements", Json::array({retailMovement(1, "2026-03-20T10:00:00Z")})},
                       {"has_more", true},
                       {"next_cursor", Json{{"occurred_at", "2026-03-20T10:00:00Z"}, {"id", stockIdText('d', 1)}}}},
                  Json{{"summary", Json::array({retailSummary(1, 1000)})},
                       {"movements", Json::array({retailMovement(2, "2026-03-21T10:00:00Z")})}}};
    f.ready();
    awaitTask(f.controller.loadMore());
    EXPECT_EQ(f.controller.history()->movements().size(), 2);
    EXPECT_FALSE(f.controller.history()->nextCursor());
    EXPECT_EQ(f.b.inner.lastCall().parameters.at("p_after_id"), stockIdText('d', 1));

    // The figures moved between two pages.
    shop.pages[1]["summary"] = Json::array({retailSummary(1, 1001)});
    awaitTask(f.controller.reload());
    awaitTask(f.controller.loadMore());
    EXPECT_EQ(f.controller.error(), u"Le stock a changé. Actualisez la période avant de poursuivre."_s);
    EXPECT_TRUE(f.controller.history()->movements().isEmpty()) << "private figures are cleared";
    EXPECT_FALSE(f.controller.loadingMore());

    // The right to the summary was lost meanwhile: the journal goes and the view reloads.
    awaitTask(f.controller.reload());
    // The first page was loaded with the right and the next one says it is gone, so keeping the
    // journal already shown would expose it for longer.
    shop.pages[1]["can_view_summary"] = false;
    QList<std::pair<qsizetype, bool>> seen; // movements, cursor
    QObject::connect(&f.controller, &StockRetailController::changed, [&] {
        // Notifications sent while there is no history are left out, so the positions in seen
        // count only the states with something to show.
        if (f.controller.history()) {
            seen.append({f.controller.history()->movements().size(), f.controller.history()->nextCursor().has_value()});
        }
    });
    const int before = f.b.inner.callCount(kHistory);
    awaitTask(f.controller.loadMore());
    EXPECT_EQ(f.b.inner.callCount(kHistory), before + 2) << "the page, then the reload";
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen[1], (std::pair<qsizetype, bool>{0, false})) << "after the page, before the reload";
    EXPECT_EQ(seen.last(), (std::pair<qsizetype, bool>{1, true})) << "the reloaded first page";
    EXPECT_FALSE(f.controller.error());
    EXPECT_FALSE(f.controller.loadingMore());
}

TEST(StockRetailControllerTest, AWriteIsConfirmedOnlyByTheReload) {
    ControllerFixture f;
    f.ready();
    awaitTask(f.controller.mutate(f.track(1), u"Fait."_s));
    EXPECT_EQ(f.controller.success(), u"Fait."_s);
    EXPECT_FALSE(f.controller.writing());

    // Failing the history read breaks the confirming reload and not the write: the change may well
    // be stored, yet it must be reported as unconfirmed.
    f.b.inner.failOnce(kHistory, FakeLedgraTransport::restError(u"XX000"_s, u"panne"_s, 500));
    // The failure reaches the caller as an exception and the page through error(); both carry the
    // same text.
    EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.controller.mutate(f.track(2), u"Fait."_s)); }),
              kNotConfirmed);
    EXPECT_EQ(f.controller.error(), kNotConfirmed);
    EXPECT_FALSE(f.controller.success());
    EXPECT_FALSE(f.controller.writing());

    // A verification that refuses the reloaded context.
    awaitTask(f.controller.reload());
    const auto never = [](const StockRetailContext &) { return false; };
    EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.controller.mutate(f.track(2), std::nullopt, never)); }),
              kNotConfirmed);
}

TEST(StockRetailControllerTest, AWriteTimeOutClearsThePrivateHistory) {
    ControllerFixture f;
    f.ready();
    f.b.inner.hold(u"kelvro.enable_catalog_stock_v1"_s);
    // The write is started without waiting for it: its answer is held, so it stays open until the
    // clock passes the budget.
    SharedResult<void> writing = SharedResult<void>::start(f.controller.mutate(f.track(1)));
    EXPECT_TRUE(f.controller.writing());
    // Managing is switched off while a write runs, although the shop's right to it has not
    // changed.
    EXPECT_FALSE(f.controller.canManage());
    // Moving the clock is enough to end the write with a time-out; the backend has still not
    // answered.
    f.b.clock.advance(StockRetailController::kWriteBudget);
    ASSERT_TRUE(writing.isDone());
    EXPECT_FALSE(messageOf<TimeoutException>([&] { writing.get(); }).isEmpty());
    EXPECT_EQ(f.controller.error(),
              u"Délai dépassé. Résultat non confirmé : actualisez avant de réessayer la même opération."_s);
    ASSERT_TRUE(f.controller.history());
    // The write may or may not have taken place, so summary and journal can no longer be vouched
    // for and are emptied.
    EXPECT_TRUE(f.controller.history()->summary().isEmpty());
    EXPECT_TRUE(f.controller.history()->movements().isEmpty());
    EXPECT_EQ(f.controller.history()->availability().size(), 1) << "availability stays";
    const int histories = f.b.inner.callCount(kHistory);
    // The answer comes after the time-out has been reported. It must not start a reload behind the
    // user's back, so the number of history reads stays the same.
    f.b.inner.release(0);
    processEvents();
    EXPECT_EQ(f.b.inner.callCount(kHistory), histories) << "nothing is reloaded or sent again";
}

TEST(StockRetailControllerTest, ASalesLocationRetrySendsTheSameKeyAndRevision) {
    ControllerFixture f;
    f.ready();
    f.b.inner.hold(kSave);
    SharedResult<void> first =
        SharedResult<void>::start(f.controller.saveSalesLocation(stockId('c', 2), u"7a1b2c3d-0000-4e5f-8a6b-00000000000a"_s));
    // The first save ends without a known outcome, which is the case a retry has to cope with.
    f.b.clock.advance(StockRetailController::kWriteBudget);
    ASSERT_TRUE(first.isDone());
    // Later saves are answered at once; the first one stays held and is released further down.
    f.b.inner.hold(kSave, false);
    awaitTask(f.controller.reload());

    // A new key ending in b is offered, but the pending command for the same location wins: key a
    // and revision 3 go out again, so the backend can recognise a repeat instead of seeing a
    // second change.
    awaitTask(f.controller.saveSalesLocation(stockId('c', 2), u"7a1b2c3d-0000-4e5f-8a6b-00000000000b"_s));
    const std::vector<Json> saves = f.b.parametersOf(kSave);
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[1].at("p_idempotency_key"), "stock-sales:7a1b2c3d-0000-4e5f-8a6b-00000000000a");
    EXPECT_EQ(saves[1].at("p_expected_revision"), 3);
    EXPECT_EQ(f.controller.success(), u"Emplacement des ventes enregistré et vérifié."_s);
    EXPECT_FALSE(f.controller.salesCommands()->pending()) << "released once confirmed";
    // The late answer to the timed-out save arrives after the retry was confirmed; the reload then
    // brings the view up to date for the next case.
    f.b.inner.release(0);
    awaitTask(f.controller.reload());

    // The backend shows the location but the revision did not move.
    f.b.revisionStep = 0;
    EXPECT_EQ(messageOf<FormatException>([&] {
                  awaitTask(f.controller.saveSalesLocation(stockId('c', 1), u"7a1b2c3d-0000-4e5f-8a6b-00000000000c"_s));
              }),
              kNotConfirmed);
    EXPECT_TRUE(f.controller.salesCommands()->pending()) << "kept for a retry";
}

TEST(StockRetailControllerTest, AllShopsAreReadOnly) {
    ControllerFixture f;
    f.ready();
    awaitTask(f.controller.selectAllStores());
    ASSERT_TRUE(f.controller.context()) << f.controller.error().value_or(QString()).toStdString();
    EXPECT_TRUE(f.controller.allStores());
    EXPECT_FALSE(f.controller.canManage());
    EXPECT_EQ(f.controller.history()->summary()[0].openingMilliunits, 2000);
    // Tracking everything ends quietly without a single write, while mutate called directly
    // throws; both paths have to respect the read-only overview.
    awaitTask(f.controller.trackAllProducts());
    EXPECT_EQ(f.b.inner.callCount(u"kelvro.enable_catalog_stock_v1"_s), 0);
    EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.controller.mutate(f.track(1))); }),
              u"Gestion du stock indisponible."_s);
}

TEST(StockRetailControllerTest, TrackingRunsThroughTheController) {
    ControllerFixture f;
    f.ready();
    awaitTask(f.controller.trackAllProducts());
    // One call for each of the two products that are not tracked yet.
    EXPECT_EQ(f.b.inner.callCount(u"kelvro.enable_catalog_stock_v1"_s), 2);
    EXPECT_EQ(f.controller.success(), u"2 suivi(s) activé(s) et vérifié(s). Aucune quantité créée."_s);
    EXPECT_TRUE(f.controller.context()->products[0].trackStock) << "the re-read context is shown";
}

TEST(StockRetailControllerTest, DisposeDuringALoadCallsNoListener) {
    ControllerFixture f;
    f.ready();
    f.b.inner.hold(kHistory);
    QCoro::Task<void> loading = f.controller.reload();
    // Disposing comes while the read is held, so its answer finds a controller that must stay
    // silent.
    f.controller.dispose();
    const int notified = f.notifications;
    f.b.inner.release(0);
    awaitTask(std::move(loading));
    EXPECT_EQ(f.notifications, notified);
    // loading stays true because ending the load would itself be a change of state.
    EXPECT_TRUE(f.controller.loading()) << "nothing is applied any more";
}

} // namespace
} // namespace ledgra
