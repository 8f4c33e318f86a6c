/*
 * Checks how the catalog screen's controller loads records, counts the full set, reads stock
 * quantities and drops answers that come too late. The fixture scripts the transport's replies,
 * then records a row of flags at each changed signal, so a test can compare both the final state
 * and the steps that led to it. Tests about timing hold replies, then release them by position or
 * move the fake clock by hand. A page shows 50 records, which is why the scripted catalogs have
 * sizes such as 30, 70, 120 or 160. One more test covers the ordered map that merges records by
 * id.
 */
#include "features/catalog/application/catalog_administration_controller.h"

#include "await_task.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "features/catalog/application/catalog_record_map.h"
#include "features/catalog/catalog_screen_rows.h"
#include "features/catalog/data/catalog_administration_codec.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace std::chrono_literals;
using test::articleId;
using test::catalogRow;
using test::catalogTarget;
using test::kListCatalog;
using test::kListShopCatalog;
using test::kListShops;
using test::shopRow;
using test::shopsReply;

// The flags the list reads, as one row of the phase table.
struct Phase {
    bool loading;
    bool readingQuantities;
    bool counting;
    bool complete; // allRecords set

    // Member-wise equality is what lets a whole recorded sequence be compared with a table of
    // expected rows in one EXPECT_EQ.
    friend bool operator==(const Phase &, const Phase &) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Phase. Without it a failed comparison would print raw bytes instead of named flags.
void PrintTo(const Phase &phase, std::ostream *out) {
    *out << "{loading " << phase.loading << ", quantities " << phase.readingQuantities << ", counting "
         << phase.counting << ", complete " << phase.complete << "}";
}

// Order and repeats are kept, so comparing the result with articles() checks the sequence as well
// as the content.
std::vector<QString> idsOf(const std::vector<CatalogRecord> &records) {
    std::vector<QString> ids;
    for (const CatalogRecord &record : records) {
        ids.push_back(record.item().id().value());
    }
    return ids;
}

// Both ends are included: articles(7, 8) gives two ids, and a first above last gives an empty
// list.
std::vector<QString> articles(int first, int last) {
    std::vector<QString> ids;
    for (int n = first; n <= last; ++n) {
        ids.push_back(articleId(n));
    }
    return ids;
}

// The real catalog, shop and stock repositories over the scripted transport.
struct ControllerTest : ::testing::Test {
    // Members are destroyed in reverse order of declaration, so the controller goes before the
    // repository, transport and clock it was built on. Keep it declared after them.
    test::FakeClock clock;
    test::FakeLedgraTransport transport;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> repository =
        std::make_shared<SupabaseCatalogAdministrationRepository>(transport, false);
    std::unique_ptr<CatalogAdministrationController> controller;
    std::vector<Phase> phases;

    void SetUp() override {
        // This reply stands until a test scripts another one. The shop named Kora Akwa has the
        // extra last argument and the other has none; the phase table test replaces the reply to
        // change that.
        transport.answer(kListShops, shopsReply({shopRow("youcan", 1, QStringLiteral("Kora en ligne")),
                                                 shopRow("ledgra", 2, QStringLiteral("Kora Akwa"), 1)}));
        make({catalogTarget()});
    }

    // A null repository argument means the fixture's own one, so a controller without any
    // repository needs the separate flag, which wins over the argument.
    void make(const QList<InvoiceDraftTarget> &targets, std::shared_ptr<CatalogAdministrationRepository> with = nullptr,
              bool noRepository = false) {
        controller = std::make_unique<CatalogAdministrationController>(
            noRepository ? nullptr : (with ? with : repository), targets, clock);
        // SetUp has already called make once, and some tests call it again. Rows left by an
        // earlier controller would spoil the exact comparison of phases.
        phases.clear();
        // The flags are read inside the signal, so a row shows the state a listener would see at
        // that moment. The connection is made after construction, so nothing the constructor might
        // emit is recorded.
        QObject::connect(controller.get(), &CatalogAdministrationController::changed, [this] {
            phases.push_back(Phase{controller->isLoading(), controller->isReadingQuantities(), controller->isCounting(),
                                   controller->allRecords().has_value()});
        });
    }

    // Gives back a handle while the load may still be waiting, which tests need in order to
    // release held replies or move the clock. Use load() below when nothing is held, as it waits
    // for the end.
    SharedResult<void> start(bool append = false, const QString &query = {}) {
        return SharedResult<void>::start(controller->load(append, query));
    }
    void load(bool append = false, const QString &query = {}) { test::awaitTask(controller->load(append, query)); }

    // Returns a reference and not a copy, so use it at once and don't keep it across another load.
    // Throwing on an unknown name makes the test fail here instead of going on with the wrong
    // shop.
    const CatalogShop &shopNamed(const QString &name) const {
        for (const CatalogShop &shop : controller->shops()) {
            if (shop.name() == name) {
                return shop;
            }
        }
        throw std::logic_error("no such shop");
    }
};

TEST_F(ControllerTest, WithoutBrandOrRepositoryALoadEmptiesTheRecordsAndReadsNothing) {
    // The first pass has a repository but no targets, the second a target but no repository.
    for (const bool noRepository : {false, true}) {
        make(noRepository ? QList<InvoiceDraftTarget>{catalogTarget()} : QList<InvoiceDraftTarget>{}, nullptr,
             noRepository);
        load();
        EXPECT_TRUE(controller->records().empty());
        EXPECT_FALSE(controller->hasMore());
        // A single notification with the loading flag down: the load ends before it begins any
        // phase, and the empty list is not presented as a complete set.
        EXPECT_EQ(phases, (std::vector<Phase>{{false, false, false, false}}));
    }
    // The transport is shared by both passes, so this covers the two controllers together, shop
    // list included.
    EXPECT_TRUE(transport.calls().isEmpty());
}

TEST_F(ControllerTest, TargetsOfOneBrandBecomeOneEntryWithTheLaterValuesInTheEarlierPlace) {
    const InvoiceDraftTarget first = catalogTarget(test::kCatalogBrand, 1);
    const InvoiceDraftTarget other = catalogTarget(test::kOtherBrand, 2, QStringLiteral("Autre"));
    const InvoiceDraftTarget later = catalogTarget(test::kCatalogBrand, 3, QStringLiteral("Kora renommée"));
    make({first, other, later});
    ASSERT_EQ(controller->targets().size(), 2);
    // The first and third targets share a brand and differ by store. The merged entry takes its
    // position from the first and its values from the third, giving the order later, other.
    EXPECT_EQ(controller->targets()[0].key(), later.key());
    EXPECT_EQ(controller->targets()[0].businessProfileName(), QStringLiteral("Kora renommée"));
    EXPECT_EQ(controller->targets()[1].key(), other.key());
    EXPECT_EQ(controller->selectedTarget()->key(), later.key());
    // The brand key joins workspace and brand and leaves the store out, which is why two stores of
    // one brand fall into one entry.
    EXPECT_EQ(CatalogAdministrationController::brandKey(later), test::kCatalogWorkspace + u':' + test::kCatalogBrand);

    controller->selectTarget(CatalogAdministrationController::brandKey(other));
    EXPECT_EQ(controller->selectedTarget()->key(), other.key());
}

TEST_F(ControllerTest, TheLastPageIsTheWholeSetAndNothingIsCounted) {
    transport.answerWith(kListCatalog, test::catalogOf(30));
    load();
    EXPECT_EQ(idsOf(controller->records()), articles(1, 30));
    ASSERT_TRUE(controller->allRecords());
    // With 30 records the first page is also the last, so the complete set is the page itself and
    // a single catalog read is enough.
    EXPECT_EQ(*controller->allRecords(), controller->records());
    EXPECT_FALSE(controller->hasMore());
    EXPECT_EQ(transport.callCount(kListCatalog), 1);
    // The last two rows hold the same flags, yet both are needed: comparing the vectors also
    // checks the number of notifications, so one signal more or less fails the test.
    EXPECT_EQ(phases, (std::vector<Phase>{{true, false, false, false},
                                          {false, true, false, true},
                                          {false, false, false, true},
                                          {false, false, false, true}}));
}

TEST_F(ControllerTest, ThePhaseFlagsOfALoadWithMorePagesFollowTheTable) {
    // A bound point of sale for every shop of the scope, so the quantities are read.
    transport.answer(kListShops, shopsReply({shopRow("ledgra", 2, QStringLiteral("Kora Akwa"), 1)}));
    // Article 1 is on the first page, while article 120 comes with the last read of the count. Its
    // quantity in the result therefore shows that the stock lookup covers more than the loaded
    // page.
    test::answerStock(transport, {{1, {{1, 4000}, {120, 1000}}}});
    transport.answerWith(kListCatalog, test::catalogOf(120));
    load(false, QStringLiteral("savon"));

    EXPECT_EQ(phases, (std::vector<Phase>{{true, false, false, false},    // shops and page
                                          {false, true, true, false},     // quantities of the loaded records
                                          {false, false, true, false},    // counting
                                          {false, true, false, true},     // quantities of the whole set
                                          {false, false, false, true}})); // ended
    // Counting fills the complete set without lengthening the shown list: 50 records stay loaded
    // while 120 are known.
    EXPECT_EQ(idsOf(controller->records()), articles(1, 50));
    EXPECT_EQ(idsOf(*controller->allRecords()), articles(1, 120));
    EXPECT_EQ(controller->quantities(), (QHash<QString, qint64>{{articleId(1), 4000}, {articleId(120), 1000}}))
        << "read again over the whole set";
    // 120 records take three reads: 50 for the page, then 50 and 20 for the count.
    EXPECT_EQ(transport.callCount(kListCatalog), 3);
    for (const auto &call : transport.callsTo(kListCatalog)) {
        EXPECT_EQ(call.parameters.at("p_query"), "savon") << "the count keeps the load's search";
    }
    EXPECT_EQ(controller->query(), QStringLiteral("savon"));
}

TEST_F(ControllerTest, ThePageOfAnOlderLoadReleasedAfterANewerOneChangesNothing) {
    transport.hold(kListCatalog);
    auto older = start(false, QStringLiteral("ancien"));
    auto newer = start(false, QStringLiteral("nouveau"));
    // Both page requests are now waiting, the older at position 0 and the newer at position 1. The
    // two loads on a fresh controller have brought the generation to 2.
    ASSERT_EQ(transport.heldCount(), 2);
    EXPECT_EQ(controller->generation(), 2u);

    // Two records starting at article 7, so they can't be confused with the older load's articles
    // 1 to 5.
    transport.release(1, test::pageReply(Json{}, 7, 2));
    ASSERT_TRUE(newer.isDone());
    const std::size_t notified = phases.size();
    transport.release(0, test::pageReply(Json{}, 1, 5));
    // Lets pending continuations run first; otherwise the checks below could pass merely because
    // the stale answer had not been handled yet.
    test::processEvents();
    ASSERT_TRUE(older.isDone());
    EXPECT_EQ(idsOf(controller->records()), articles(7, 8));
    EXPECT_EQ(controller->query(), QStringLiteral("nouveau"));
    EXPECT_EQ(phases.size(), notified) << "the stale answer was dropped whole";
}

TEST_F(ControllerTest, DisposingDuringAPageReadCallsNoListenerAndWritesNothing) {
    transport.hold(kListCatalog);
    auto loading = start();
    ASSERT_EQ(transport.heldCount(), 1);
    int notified = 0;
    // Connected after the load has sent its loading notification, so the counter sees just what
    // comes from dispose onwards.
    QObject::connect(controller.get(), &CatalogAdministrationController::changed, [&] { ++notified; });
    const quint64 generation = controller->generation();
    controller->dispose();
    // The raised generation is what marks the waiting page as out of date, the same rule that
    // drops an older load when a newer one starts.
    EXPECT_GT(controller->generation(), generation);
    transport.release(0, test::pageReply(Json{}, 1, 3));
    test::processEvents();
    // The abandoned load still runs to its end, so whoever awaits it is not left hanging.
    EXPECT_TRUE(loading.isDone());
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(controller->records().empty());
    EXPECT_TRUE(controller->isLoading()) << "left as the dispose found it";

    load();
    EXPECT_EQ(transport.callCount(kListCatalog), 1) << "a disposed controller does not load";
}

TEST_F(ControllerTest, AppendReadsNoShopListAndAddsTheNextPage) {
    transport.answerWith(kListCatalog, test::catalogOf(70));
    // The count fails (a cap, say): the records stay one page long.
    transport.answerOnce(kListCatalog, test::pageReply(Json{}, 1, 51));
    transport.failOnce(kListCatalog,
                       test::FakeLedgraTransport::restError(QStringLiteral("57014"), QStringLiteral("lent")));
    load(false, QStringLiteral("savon"));
    ASSERT_EQ(idsOf(controller->records()), articles(1, 50));
    EXPECT_FALSE(controller->allRecords());
    EXPECT_FALSE(controller->errorMessage()) << "a failed count shows nothing";
    EXPECT_EQ(controller->nextCursor(), articleId(50));
    const int shopReads = transport.callCount(kListShops);

    // The search text passed with an append has no effect. The next page must continue the list
    // already shown, so the request below still carries savon.
    load(true, QStringLiteral("ignorée"));
    EXPECT_EQ(transport.callCount(kListShops), shopReads) << "same brand: the shops are kept";
    EXPECT_EQ(idsOf(controller->records()), articles(1, 70));
    EXPECT_EQ(transport.callsTo(kListCatalog).last().parameters.at("p_after_id"), articleId(50).toStdString());
    EXPECT_EQ(transport.callsTo(kListCatalog).last().parameters.at("p_query"), "savon");
    // The appended page ends at article 70, the last one, so the set is now complete without a
    // count.
    EXPECT_TRUE(controller->allRecords());

    load();
    EXPECT_EQ(transport.callCount(kListShops), shopReads + 1) << "a fresh load reads the shops again";
}

TEST(CatalogRecordMapTest, ARepeatedIdReplacesTheEarlierRecordInPlace) {
    const auto record = [](int n, const char *name) {
        return CatalogAdministrationCodec::decode(catalogRow(n, {{"name", name}}), test::catalogWorkspace(),
                                                  test::catalogBrand(), true);
    };
    CatalogRecordMap map(std::vector<CatalogRecord>{record(1, "Un"), record(2, "Deux"), record(3, "Trois")});
    // Record 2 is overwritten at its index and record 4 goes to the end, so the size is 4 and not
    // 5, and the order stays 1, 2, 3, 4.
    map.insert(std::vector<CatalogRecord>{record(2, "Deux bis"), record(4, "Quatre")});
    ASSERT_EQ(map.size(), 4);
    EXPECT_EQ(idsOf(map.values()), articles(1, 4));
    EXPECT_EQ(map.values()[1].item().name(), QStringLiteral("Deux bis"));
}

TEST_F(ControllerTest, AReloadKeepsTheSelectedShopByKeyOrDropsItWhenGone) {
    // The two catalogs differ in size on purpose: three records mean the whole catalog was read,
    // two mean the shop's own.
    transport.answerWith(kListCatalog, test::catalogOf(3));
    transport.answerWith(kListShopCatalog, test::catalogOf(2));
    // The shop list is filled by a load, so one has to finish before shopNamed can find anything.
    load();
    controller->selectShop(shopNamed(QStringLiteral("Kora Akwa")));
    load();
    EXPECT_EQ(controller->selectedShop()->name(), QStringLiteral("Kora Akwa"));
    EXPECT_EQ(idsOf(controller->records()), articles(1, 2)) << "the shop's own catalog";
    EXPECT_EQ(transport.callsTo(kListShopCatalog).last().parameters.at("p_source"), "ledgra");

    // Renamed, same key: kept with its new values.
    transport.answer(kListShops, shopsReply({shopRow("ledgra", 2, QStringLiteral("Akwa centre"), 1)}));
    load();
    ASSERT_TRUE(controller->selectedShop());
    EXPECT_EQ(controller->selectedShop()->name(), QStringLiteral("Akwa centre"));

    // The selected shop is missing from this reply. The selection is dropped before the page is
    // requested, so the same load already reads the whole catalog.
    transport.answer(kListShops, shopsReply({shopRow("youcan", 1, QStringLiteral("Kora en ligne"))}));
    load();
    EXPECT_FALSE(controller->selectedShop());
    EXPECT_EQ(idsOf(controller->records()), articles(1, 3)) << "back to the whole catalog";
    EXPECT_EQ(controller->shopsKey(), CatalogAdministrationController::brandKey(catalogTarget()));
}

TEST_F(ControllerTest, AFailedOrTimedOutPageShowsTheMessageAndNoRecords) {
    transport.answerWith(kListCatalog, test::catalogOf(80));
    load();
    ASSERT_FALSE(controller->records().empty());

    transport.failOnce(kListCatalog,
                       test::FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("refus")));
    load();
    EXPECT_EQ(controller->errorMessage(), CatalogAdministrationController::unavailableMessage());
    // A failed fresh load does not leave the 50 earlier records on screen; the list, the cursor
    // and the has-more flag are all reset.
    EXPECT_TRUE(controller->records().empty());
    EXPECT_FALSE(controller->hasMore());
    EXPECT_FALSE(controller->nextCursor());
    EXPECT_EQ(phases.back(), (Phase{false, false, false, false}));

    transport.hold(kListCatalog);
    auto stalled = start();
    EXPECT_FALSE(controller->errorMessage()) << "a new load clears the message";
    // The limit for a page is 25 seconds: the load is still waiting after 24 and ends with the
    // next one, showing the same message as a refused read.
    clock.advance(24s);
    EXPECT_FALSE(stalled.isDone());
    clock.advance(1s);
    ASSERT_TRUE(stalled.isDone());
    EXPECT_EQ(controller->errorMessage(), CatalogAdministrationController::unavailableMessage());
    EXPECT_TRUE(controller->records().empty());
    EXPECT_FALSE(controller->isLoading());
    const std::size_t notified = phases.size();
    transport.release(0, test::pageReply(Json{}, 1, 5));
    EXPECT_TRUE(controller->records().empty()) << "the late answer is dropped";
    EXPECT_EQ(phases.size(), notified);

    // The shop list fails the same way; the shops keep what was stored.
    transport.hold(kListCatalog, false);
    transport.failOnce(kListShops,
                       test::FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("refus")));
    load();
    EXPECT_EQ(controller->errorMessage(), CatalogAdministrationController::unavailableMessage());
    // Both shops from SetUp, stored by the earlier loads, are still there after the failed read.
    EXPECT_EQ(controller->shops().size(), 2u);
}

TEST_F(ControllerTest, AskingForTheNextPageDuringACountAbandonsItAndCountsFromTheNewCursor) {
    transport.answerWith(kListCatalog, test::catalogOf(160));
    transport.hold(kListCatalog);
    auto first = start();
    // Answers the page, articles 1 to 50. More follow, so the load goes on to count and its next
    // read is held in turn.
    transport.release(0);
    ASSERT_TRUE(controller->isCounting());
    ASSERT_EQ(transport.heldCount(), 1) << "the count's first read";
    EXPECT_EQ(transport.callsTo(kListCatalog).last().parameters.at("p_after_id"), articleId(50).toStdString());

    auto next = start(true);
    // The abandoned count's read sits at position 0 and the appended page at position 1. Releasing
    // one moves the others down, which is why position 0 is released again and again below.
    ASSERT_EQ(transport.heldCount(), 2);
    transport.release(0); // the abandoned count's page
    ASSERT_TRUE(first.isDone()) << "superseded: it ends without a word";
    EXPECT_EQ(idsOf(controller->records()), articles(1, 50));
    EXPECT_FALSE(controller->allRecords());

    transport.release(0); // the appended page: 51 to 100, more to come
    EXPECT_EQ(idsOf(controller->records()), articles(1, 100));
    ASSERT_EQ(transport.heldCount(), 1);
    EXPECT_EQ(transport.callsTo(kListCatalog).last().parameters.at("p_after_id"), articleId(100).toStdString())
        << "counted again from the new cursor";
    // These two releases answer the count's reads, articles 101 to 150 and then 151 to 160.
    transport.release(0);
    transport.release(0);
    ASSERT_TRUE(next.isDone());
    EXPECT_EQ(idsOf(*controller->allRecords()), articles(1, 160));
    EXPECT_EQ(idsOf(controller->records()), articles(1, 100));
    // The first page, the abandoned count read, the appended page and two reads of the new count.
    EXPECT_EQ(transport.callCount(kListCatalog), 5);
}

// Every cap of the counter fails it the same way (CounterTest has them all);
// the screen then only says that the total is not verified.
TEST_F(ControllerTest, ACountThatMeetsACapLeavesTheTotalUnverifiedWithoutMessage) {
    struct Case {
        const char *name;
        // The lambdas capture nothing and reach the fixture through this parameter, so the table
        // can be built before any case runs.
        std::function<void(ControllerTest &)> arrange;
        std::function<void(ControllerTest &, SharedResult<void> &)> drive;
    };
    const std::vector<Case> cases{
        {"45 s spent",
         [](ControllerTest &t) {
             t.transport.answerWith(kListCatalog, test::catalogOf(500));
             t.transport.hold(kListCatalog);
         },
         [](ControllerTest &t, SharedResult<void> &) {
             t.transport.release(0); // the page
             // The count has 45 seconds in all, not per read: 20 pass during its first read, so
             // the next 25 use up the rest.
             t.clock.advance(20s);
             t.transport.release(0); // a slow first count read
             t.clock.advance(25s);   // the second read gets only what is left
             t.transport.release(0); // too late: dropped
         }},
        {"a failed read",
         [](ControllerTest &t) {
             t.transport.answerWith(kListCatalog, test::catalogOf(500));
             t.transport.answerOnce(kListCatalog, test::pageReply(Json{}, 1, 51));
             t.transport.failOnce(
                 kListCatalog, test::FakeLedgraTransport::restError(QStringLiteral("57014"), QStringLiteral("lent")));
         },
         [](ControllerTest &, SharedResult<void> &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, and the first leaves the catalog on hold. Without this
        // reset the second would wait for a release that never comes.
        transport.hold(kListCatalog, false);
        c.arrange(*this);
        auto loading = start();
        c.drive(*this, loading);
        test::awaitTask(loading.task());
        EXPECT_FALSE(controller->allRecords());
        EXPECT_FALSE(controller->errorMessage());
        // The loaded page survives the failed count and can still be extended; what is missing is
        // the complete set.
        EXPECT_EQ(controller->records().size(), 50u);
        EXPECT_TRUE(controller->hasMore());
        EXPECT_EQ(phases.back(), (Phase{false, false, false, false}));
    }
}

} // namespace
} // namespace ledgra
