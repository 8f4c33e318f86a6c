/*
 * Checks how stock quantities are summed over a set of shops and how a filtered catalog is
 * gathered page by page. The quantity tests run the reader over the real repository, with a fake
 * transport serving stock per store, and look at both the totals and the number of stock calls
 * sent. The counter tests skip the repository: they hand the counter a lambda as page reader and a
 * fake clock, so caps, time budget and supersession can be reached without waiting.
 */
#include "features/catalog/application/catalog_quantity_reader.h"

#include "await_task.h"
#include "core/domain/exact_integer.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "features/catalog/application/catalog_filtered_counter.h"
#include "features/catalog/catalog_screen_rows.h"
#include "features/catalog/data/catalog_administration_codec.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace std::chrono_literals;
using test::articleId;
using test::StockLine;

// A service may not carry stock directly, so an untracked record changes its kind along with the
// flag; a service row still marked as tracking stock would be refused while decoding.
CatalogRecord record(int n, bool tracked = true) {
    const Json row = tracked ? test::catalogRow(n) : test::catalogRow(n, {{"kind", "service"}, {"track_stock", false}});
    return CatalogAdministrationCodec::decode(row, test::catalogWorkspace(), test::catalogBrand(), true);
}

// The shop's own number and its point of sale are independent: shop(2, 1) is shop 2 selling from
// store 1, and a ledgraStore of 0 leaves the shop unlinked.
CatalogShop shop(int n, int ledgraStore) {
    const QString id = test::shopStore(n);
    return CatalogShop(QStringLiteral("ledgra"), id, QStringLiteral("Boutique %1").arg(n), test::kCatalogBrand,
                       ledgraStore ? std::optional<QString>(test::posStore(ledgraStore)) : std::nullopt,
                       ShopStoreIdentity(QStringLiteral("ledgra"), id));
}

struct QuantityReaderTest : ::testing::Test {
    test::FakeLedgraTransport transport;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> repository =
        std::make_shared<SupabaseCatalogAdministrationRepository>(transport, false);

    QHash<QString, qint64> read(const std::vector<CatalogShop> &shops, std::vector<CatalogRecord> records = {}) {
        // An empty list selects the default mix, tracked articles 1 to 3 and untracked article 4,
        // so a test cannot ask for zero records through this helper.
        if (records.empty()) {
            records = {record(1), record(2), record(3), record(4, false)};
        }
        const CatalogQuantityReader reader(repository);
        // The reader is a local, so the task has to run to its end before this function returns.
        return test::awaitTask(reader.read(records, shops, test::catalogTarget()));
    }
};

TEST_F(QuantityReaderTest, SumsKnownStockOverTheScopeStoresOnce) {
    struct Case {
        const char *name;
        std::vector<CatalogShop> shops;
        QHash<int, std::vector<StockLine>> stock;
        QHash<QString, qint64> expected;
        // Calls for stock lists only; the select on the stores table is not part of this number.
        int stockReads;
    };
    // One unlinked shop voids the whole result, even though shop 1 knows 5000. Lines at the same
    // location are one pool: 5000 at location 7 in both stores stays 5000, while 5000 at 7 and
    // 1500 at 8 give 6500. Lines without a location are never merged, so 250 and 250 give 500. An
    // unknown quantity removes that article alone; article 2, which store 2 does not list at all,
    // keeps its 100. Negative stock is kept as it is.
    const std::vector<Case> cases{
        {"a shop without point of sale gives none", {shop(1, 1), shop(2, 0)}, {{1, {{1, 5000}}}}, {}, 0},
        {"no shop gives none", {}, {}, {}, 0},
        {"one store", {shop(1, 1)}, {{1, {{1, 5000}, {2, 0}}}}, {{articleId(1), 5000}, {articleId(2), 0}}, 1},
        {"a shared pool counts once",
         {shop(1, 1), shop(2, 2)},
         {{1, {{1, 5000, 7}}}, {2, {{1, 5000, 7}}}},
         {{articleId(1), 5000}},
         2},
        {"two locations add up",
         {shop(1, 1), shop(2, 2)},
         {{1, {{1, 5000, 7}, {2, 250}}}, {2, {{1, 1500, 8}, {2, 250}}}},
         {{articleId(1), 6500}, {articleId(2), 500}},
         2},
        {"unknown in one tracking store gives none",
         {shop(1, 1), shop(2, 2)},
         {{1, {{1, 5000}, {2, 100}}}, {2, {{1, std::nullopt}}}},
         {{articleId(2), 100}},
         2},
        {"two shops of one store read it once",
         {shop(1, 1), shop(2, 1)},
         {{1, {{3, -2000}}}},
         {{articleId(3), -2000}},
         1},
        {"an untracked article is never asked for", {shop(1, 1)}, {{1, {{4, 3000}}}}, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The call counts below are per case, so the calls of the previous case must be dropped
        // first.
        transport.clearCalls();
        test::answerStock(transport, c.stock);
        EXPECT_EQ(read(c.shops), c.expected);
        EXPECT_EQ(transport.callCount(test::kStockProducts), c.stockReads);
        for (const auto &call : transport.callsTo(test::kStockProducts)) {
            EXPECT_EQ(call.parameters.at("p_workspace_id"), test::kCatalogWorkspace.toStdString());
        }
    }
}

// The shop is linked and has stock, yet without a tracked record not even the stores table is
// queried.
TEST_F(QuantityReaderTest, NoTrackedRecordReadsNothing) {
    test::answerStock(transport, {{1, {{4, 3000}}}});
    EXPECT_TRUE(read({shop(1, 1)}, {record(4, false)}).isEmpty());
    EXPECT_TRUE(transport.calls().isEmpty());
}

TEST_F(QuantityReaderTest, ATotalBeyondExactPrecisionFails) {
    // The locations must differ, or the two lines would count as one shared pool and the sum would
    // never pass the bound.
    test::answerStock(transport, {{1, {{1, kMaxExactInteger, 1}}}, {2, {{1, 1, 2}}}});
    EXPECT_EQ(test::messageOf<FormatException>([&] {
                  read({shop(1, 1), shop(2, 2)});
              }),
              QStringLiteral("Quantité totale hors précision exacte."));
    // Both extremes are accepted when the total fits, and a total of zero is still reported as an
    // entry rather than left out.
    test::answerStock(transport, {{1, {{1, -kMaxExactInteger, 1}}}, {2, {{1, kMaxExactInteger, 2}}}});
    EXPECT_EQ(read({shop(1, 1), shop(2, 2)}), (QHash<QString, qint64>{{articleId(1), 0}}));
}

// The counter on its own, with a page reader that answers as a test says.
struct CounterTest : ::testing::Test {
    test::FakeClock clock;
    bool current = true;

    // Built directly: the size cap needs ten thousand of them.
    static RepositoryPage<CatalogRecord> page(int first, int count, std::optional<QString> next) {
        std::vector<CatalogRecord> items;
        for (int n = first; n < first + count; ++n) {
            items.emplace_back(CatalogItem(CatalogItemId(articleId(n)), test::catalogWorkspace(), test::catalogBrand(),
                                           QStringLiteral("Article"), CatalogItemKind::service,
                                           Money(100, currencyForCode(QStringLiteral("XAF"))), std::nullopt, false,
                                           true),
                               1);
        }
        // The flag saying that more follows is derived from the cursor. A moved-from optional
        // still holds a value, so the order in which the arguments are evaluated does not matter.
        return RepositoryPage<CatalogRecord>(std::move(items), next.has_value(), std::move(next));
    }

    SharedResult<std::optional<std::vector<CatalogRecord>>> collect(CatalogFilteredCounter::PageReader reader) {
        // Each count starts as if a first page had been loaded: article 1 is already in hand and
        // is also the cursor of the first read.
        return SharedResult<std::optional<std::vector<CatalogRecord>>>::start(CatalogFilteredCounter::collect(
            {record(1)}, [this] { return current; }, std::move(reader), articleId(1), clock));
    }
};

// Takes the page by value so that the coroutine frame owns it.
QCoro::Task<RepositoryPage<CatalogRecord>> ready(RepositoryPage<CatalogRecord> page) {
    co_return page;
}

TEST_F(CounterTest, EachCapFailsTheCount) {
    struct Case {
        const char *name;
        std::function<RepositoryPage<CatalogRecord>(int read, const std::optional<QString> &cursor)> answer;
        QString failure;
    };
    // The repeated cursor is article 1, where the count began, so the starting cursor is
    // remembered too. For the size cap, the record in hand plus 200 pages of 50 make 10,001, and
    // the cursors all differ so that no other check fires first. The last case keeps returning
    // article 2 under new cursors: it stays far below the size cap, and only the number of reads
    // can stop it.
    const std::vector<Case> cases{
        {"a repeated cursor", [](int read, const auto &) { return page(2 + read, 1, articleId(read == 0 ? 5 : 1)); },
         QStringLiteral("Comptage du catalogue incomplet.")},
        {"a missing cursor",
         [](int read, const auto &) {
             // page() ties the flag to the cursor, so a page that announces more without a cursor
             // has to be rebuilt from its items.
             return RepositoryPage<CatalogRecord>(page(2 + read, 1, std::nullopt).items(), true, std::nullopt);
         },
         QStringLiteral("Comptage du catalogue incomplet.")},
        {"10,001 records", [](int read, const auto &) { return page(2 + read * 50, 50, articleId(9000 + read)); },
         QStringLiteral("Catalogue trop volumineux pour le comptage.")},
        {"201 reads", [](int read, const auto &) { return page(2, 1, articleId(100 + read)); },
         QStringLiteral("Pagination du catalogue non terminée.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int reads = 0;
        auto counting = collect([&](std::optional<QString> cursor) { return ready(c.answer(reads++, cursor)); });
        EXPECT_EQ(test::messageOf<FormatException>([&] { test::awaitTask(counting.task()); }), c.failure);
        // The reader must not be called again once the cap is reached, whichever check ends the
        // count.
        EXPECT_LE(reads, CatalogFilteredCounter::kMaxReads);
    }
}

TEST_F(CounterTest, TheBudgetIsFortyFiveSecondsOnTheClockAndEachReadGetsWhatIsLeft) {
    int reads = 0;
    // Every read costs 30 s on the clock: the second one is already past the budget.
    auto slow = collect([&](std::optional<QString>) {
        // The first read starts at 0 s and ends at 30 s, within budget; the second ends at 60 s,
        // past 45 s, and no third may start.
        ++reads;
        clock.advance(30s);
        return ready(page(1 + reads, 1, articleId(100 + reads)));
    });
    EXPECT_EQ(test::messageOf<FormatException>([&] { test::awaitTask(slow.task()); }),
              QStringLiteral("Comptage du catalogue incomplet."));
    EXPECT_EQ(reads, 2);

    // Left without a value, so only the clock can end this read. The clock already stands at 60 s
    // here, which shows that the budget runs from the start of each count.
    SharedResult<RepositoryPage<CatalogRecord>> waiting;
    auto stalled = collect([&](std::optional<QString>) { return waiting.task(); });
    clock.advance(44'999ms);
    EXPECT_FALSE(stalled.isDone());
    clock.advance(1ms);
    ASSERT_TRUE(stalled.isDone());
    // A read cut off while pending surfaces as a timeout, unlike the late but finished read above,
    // which gives a format failure.
    EXPECT_FALSE(test::messageOf<TimeoutException>([&] { stalled.get(); }).isEmpty());
    waiting.setValue(page(2, 1, std::nullopt)); // too late: dropped
}

TEST_F(CounterTest, ASupersededCountGivesNothingAndACompleteOneEverythingInOrder) {
    auto done = collect([&](std::optional<QString> cursor) {
        return ready(cursor == articleId(1) ? page(1, 3, articleId(3)) : page(4, 2, std::nullopt));
    });
    const auto all = test::awaitTask(done.task());
    ASSERT_TRUE(all);
    // Six records went in, article 1 in hand and then 1 to 3 and 4 to 5, so the article met twice
    // is kept once.
    ASSERT_EQ(all->size(), 5u);
    EXPECT_EQ(all->back().item().id().value(), articleId(5));

    auto superseded = collect([&](std::optional<QString>) {
        // The count goes stale during the read, so the page that arrives must be discarded without
        // an error. The flag stays false afterwards, which is why this part comes last.
        current = false;
        return ready(page(2, 1, articleId(2)));
    });
    EXPECT_EQ(test::awaitTask(superseded.task()), std::nullopt);
}

} // namespace
} // namespace ledgra
