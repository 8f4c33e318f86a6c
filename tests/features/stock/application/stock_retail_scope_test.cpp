/*
 * Tests how a stock page's data is loaded for one shop or summed over all of them, and how it is
 * then filtered and paged. The loader first checks that the shops are bound, works out the period
 * in each shop's own time zone, and reads histories from the fake backend. For the overview it
 * merges products, summaries and availability in catalog order and gives up when a sum is too
 * large. filterPhysicalOverview and StockRetailPagination::append are tested on histories built by
 * hand, without a backend.
 */
#include "features/stock/application/stock_retail_scope.h"

#include "await_task.h"
#include "core/domain/exact_integer.h"
#include "failure_text.h"
#include "features/stock/stock_retail_backend.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ledgra {
namespace {

using namespace test;

const QString kHistory = QStringLiteral("kelvro.read_stock_history_v2");

// The loader is a local object, so the task is run to its end here, before the loader goes away.
StockRetailScopeSnapshot loadScope(RetailBackend &b, const StockContextCatalog &catalog, const StockPageSelection &selection,
                                   bool allStores = false, std::optional<QDate> from = std::nullopt,
                                   std::optional<QDate> to = std::nullopt, std::optional<Instant> start = std::nullopt) {
    const StockRetailScopeLoader loader(b.repository, catalog, b.clock);
    return awaitTask(loader.load(selection, from, to, allStores, start));
}

// Keeps the order of the list, since several checks are about order and not just about content.
QStringList ids(const QList<StockRetailProduct> &products) {
    QStringList all;
    for (const StockRetailProduct &product : products) {
        all << product.catalogItemId;
    }
    return all;
}

TEST(StockRetailScopeTest, TheDefaultPeriodIsThirtyDaysEndingOnTheShopsToday) {
    struct Case {
        const char *zone;
        QDate from;
        QDate to;
        const char *start;
        const char *end;
    };
    // The clock reads 23:30 UTC on 30 March: already 31 March in Douala.
    const std::vector<Case> cases{
        {"Africa/Douala", QDate(2026, 3, 2), QDate(2026, 3, 31), "2026-03-01T23:00:00.000Z", "2026-03-31T23:00:00.000Z"},
        {"UTC", QDate(2026, 3, 1), QDate(2026, 3, 30), "2026-03-01T00:00:00.000Z", "2026-03-31T00:00:00.000Z"},
        // Calendar days across the spring change: 23 hours on 29 March.
        {"Europe/Paris", QDate(2026, 3, 2), QDate(2026, 3, 31), "2026-03-01T23:00:00.000Z", "2026-03-31T22:00:00.000Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        RetailBackend b;
        b.at(1).timezone = c.zone;
        // No dates are passed, so the loader has to derive them from the clock and the shop's
        // zone.
        const StockRetailScopeSnapshot snapshot = loadScope(b, RetailBackend::catalog(1), RetailBackend::shop(1));
        EXPECT_EQ(snapshot.from, c.from);
        EXPECT_EQ(snapshot.to, c.to);
        ASSERT_EQ(b.inner.callCount(kHistory), 1);
        EXPECT_EQ(b.inner.lastCall().parameters.at("p_from"), c.start);
        // The end is the midnight after the last day. For Paris that is the start of 1 April at
        // UTC+2, so 22:00 UTC on 31 March, while the start on 2 March still falls at UTC+1, so
        // 23:00 UTC the day before.
        EXPECT_EQ(b.inner.lastCall().parameters.at("p_to"), c.end);
    }
}

TEST(StockRetailScopeTest, AnUnboundOnlineShopFailsBeforeAnyRead) {
    const StockStoreOption bound = RetailBackend::catalog(1).stores().front();
    const QString source = stockId('f', 1);
    // With no point of sale bound, the entry carries the shop's source id where a bound one has
    // its store id.
    StockStoreOption unbound{source, kStockWorkspace, QStringLiteral("En ligne"),
                             CatalogShop(QStringLiteral("youcan"), source, QStringLiteral("En ligne"), std::nullopt,
                                         std::nullopt, ShopStoreIdentity(QStringLiteral("youcan"), source))};
    const StockContextCatalog catalog({}, {bound, unbound}, {StockWorkspaceOption{kStockWorkspace, QStringLiteral("E")}});
    struct Case {
        StockPageSelection selection;
        bool allStores;
        QString message;
    };
    // The selected shop is unbound in the first case and not in the catalog in the second. In the
    // third it is fine itself, but the overview covers the unbound shop too, so no total can be
    // given.
    const std::vector<Case> cases{
        {StockPageSelection{kStockWorkspace, source, std::nullopt, QStringLiteral("youcan:") + source}, false,
         QStringLiteral("Boutique reconnue, mais raccordement stock non confirmé. Vérifiez son profil dans Produits ou "
                        "Vantro.")},
        {RetailBackend::shop(9), false,
         QStringLiteral("Boutique reconnue, mais raccordement stock non confirmé. Vérifiez son profil dans Produits ou "
                        "Vantro.")},
        {RetailBackend::shop(1), true,
         QStringLiteral("Certaines boutiques attendent leur raccordement. Le total de toutes les boutiques ne peut pas "
                        "être confirmé.")},
    };
    for (const Case &c : cases) {
        RetailBackend b;
        EXPECT_EQ(messageOf<FormatException>([&] { loadScope(b, catalog, c.selection, c.allStores); }), c.message);
        // The refusal rests on the catalog alone; not one call has gone out.
        EXPECT_TRUE(b.inner.calls().isEmpty());
    }
}

TEST(StockRetailScopeTest, AShopsLocationAndBase) {
    RetailBackend b;
    b.at(1).locations = {1, 2};
    b.at(1).products = Json::array({retailProduct(1), retailProduct(2)});
    // Article 7 is in the figures but not among the shop's two products, so its rows must be
    // dropped from summary and availability alike.
    b.at(1).pages = {Json{{"summary", Json::array({retailSummary(1, 1000), retailSummary(7, 50)})},
                          {"availability", Json::array({retailAvailability(1, 1000), retailAvailability(7, 50)})}}};
    const StockContextCatalog catalog = RetailBackend::catalog(1);

    const StockRetailScopeSnapshot atTwo = loadScope(b, catalog, RetailBackend::shop(1, stockId('c', 2)));
    EXPECT_EQ(b.inner.lastCall().parameters.at("p_location_id"), stockIdText('c', 2));
    ASSERT_EQ(atTwo.history.summary().size(), 1) << "only the context's products";
    EXPECT_EQ(atTwo.history.availability().size(), 1);

    // A base starts the journal at its own instant; the period's end stays.
    const Instant start = *Instant::parseIso8601(QStringLiteral("2026-03-10T08:15:00.000001Z"));
    loadScope(b, catalog, RetailBackend::shop(1), false, QDate(2026, 3, 10), std::nullopt, start);
    EXPECT_EQ(b.inner.lastCall().parameters.at("p_from"), "2026-03-10T08:15:00.000001Z");
    EXPECT_EQ(b.inner.lastCall().parameters.at("p_to"), "2026-03-31T23:00:00.000Z");

    // The member's right to the summary bounds what is kept.
    b.at(1).canViewSummary = false;
    b.at(1).pages[0]["can_view_summary"] = true;
    const StockRetailScopeSnapshot restricted = loadScope(b, catalog, RetailBackend::shop(1));
    EXPECT_TRUE(restricted.history.summary().isEmpty());
    EXPECT_FALSE(restricted.history.summaryVisible());

    // The location was valid in the first load and is now gone. The error comes before the history
    // is read, so the count does not move.
    b.at(1).locations = {1};
    const int before = b.inner.callCount(kHistory);
    EXPECT_EQ(messageOf<FormatException>([&] { loadScope(b, catalog, RetailBackend::shop(1, stockId('c', 2))); }),
              QStringLiteral("Cet emplacement n’est plus disponible. Sélectionnez toute la boutique."));
    EXPECT_EQ(b.inner.callCount(kHistory), before);
}

TEST(StockRetailScopeTest, TheOverviewSumsTwoShopsExactly) {
    RetailBackend b;
    b.at(1).products = Json::array({retailProduct(1), retailProduct(2)});
    // Article 2 exists in both shops under different names, which shows whose product entry
    // survives the merge.
    b.at(2).products = Json::array({retailProduct(2, {{"name", "Autre nom"}}), retailProduct(3)});
    // Different zones show which shop sets the period and that the same dates give each shop its
    // own instants.
    b.at(2).timezone = "UTC";
    b.at(1).pages = {Json{{"summary", Json::array({retailSummary(1, 1000, 500), retailSummary(2, 7)})},
                          {"availability", Json::array({retailAvailability(1, 1500)})},
                          {"read_at", "2026-03-30T09:00:00Z"}}};
    b.at(2).pages = {Json{{"summary", Json::array({retailSummary(1, 2500, 0, {{"name", "Savon Bastos"},
                                                                                 {"known_at_period_end", false}})})},
                          {"availability", Json::array({retailAvailability(1, 2500, {{"quantity_known", false}})})},
                          {"read_at", "2026-03-30T08:59:00Z"}}};
    const StockRetailScopeSnapshot all = loadScope(b, RetailBackend::catalog(2), RetailBackend::shop(2), true);

    // Shop 2 is selected and keeps UTC, where it is still 30 March. The dates 1 to 30 March then
    // apply to both shops, and in Douala they begin at 23:00 UTC on 28 February.
    EXPECT_EQ(all.to, QDate(2026, 3, 30)) << "the selected shop's today";
    const auto histories = b.parametersOf(kHistory);
    ASSERT_EQ(histories.size(), 2u);
    EXPECT_EQ(histories[0].at("p_from"), "2026-02-28T23:00:00.000Z") << "each shop in its own zone";
    EXPECT_EQ(histories[1].at("p_from"), "2026-03-01T00:00:00.000Z");

    // The products of both shops are joined without a repeat: 1 and 2 from the first, then 3 from
    // the second.
    EXPECT_EQ(ids(all.context.products), (QStringList{stockId('e', 1), stockId('e', 2), stockId('e', 3)}));
    EXPECT_EQ(all.context.products[1].name, QStringLiteral("Article 2")) << "the first shop's product";
    EXPECT_FALSE(all.context.capabilities.canManage);
    EXPECT_TRUE(all.context.capabilities.canViewSummary);
    // The merged context takes the first shop's zone, although the period followed the selected
    // one.
    EXPECT_EQ(all.context.capabilities.timezone, QStringLiteral("Africa/Douala"));
    // A location belongs to one shop, so the overview offers none.
    EXPECT_TRUE(all.context.locations.isEmpty());
    // The earlier of the two read times: the total is no fresher than its oldest part.
    EXPECT_EQ(all.history.readAt(), *Instant::parseIso8601(QStringLiteral("2026-03-30T08:59:00Z")));

    ASSERT_EQ(all.history.summary().size(), 2);
    const StockRetailSummary &soap = all.history.summary()[0];
    // Openings are 1000 + 2500 = 3500. Closings are 1500, which is 1000 plus 500 received, and
    // 2500, so 4000.
    EXPECT_EQ(soap.openingMilliunits, 3500);
    EXPECT_EQ(soap.closingMilliunits, 4000);
    EXPECT_EQ(soap.receiptsMilliunits, 500);
    // A flag holds for the total only if it holds in both shops: the second shop does not know its
    // closing quantity, so one flag turns false and the other stays true.
    EXPECT_TRUE(soap.quantityKnown);
    EXPECT_FALSE(soap.knownAtPeriodEnd);
    // Summary rows take the last name seen, unlike the product list above, which keeps the first
    // shop's entry.
    EXPECT_EQ(soap.name, QStringLiteral("Savon Bastos")) << "the last shop's name";
    ASSERT_EQ(all.history.availability().size(), 1);
    EXPECT_EQ(all.history.availability()[0].currentOnHandMilliunits, 4000);
    EXPECT_FALSE(all.history.availability()[0].quantityKnown);
}

TEST(StockRetailScopeTest, ConsolidatedSumsStayWithinWhatADoubleHolds) {
    const QString tooLarge =
        QStringLiteral("Quantité consolidée trop grande pour être affichée exactement. Sélectionnez une boutique.");
    struct Case {
        qint64 first;
        qint64 second;
        bool passes;
    };
    // The limit applies to the sum. Each quantity is acceptable alone; adding 5 lands exactly on
    // the maximum and passes, adding 6 goes one beyond and is refused.
    const std::vector<Case> cases{{kMaxExactInteger - 5, 5, true}, {kMaxExactInteger - 5, 6, false},
                                  {kMaxExactInteger, kMaxExactInteger, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.second);
        RetailBackend b;
        // The amount is entered as receipts over an opening of 0, so it appears again as the
        // closing quantity and both are summed.
        b.at(1).pages = {Json{{"summary", Json::array({retailSummary(1, 0, c.first)})}}};
        b.at(2).pages = {Json{{"summary", Json::array({retailSummary(1, 0, c.second)})}}};
        if (c.passes) {
            const StockRetailScopeSnapshot all = loadScope(b, RetailBackend::catalog(2), RetailBackend::shop(1), true);
            EXPECT_EQ(all.history.summary()[0].closingMilliunits, kMaxExactInteger);
        } else {
            EXPECT_EQ(messageOf<FormatException>(
                          [&] { loadScope(b, RetailBackend::catalog(2), RetailBackend::shop(1), true); }),
                      tooLarge);
        }
    }
}

TEST(StockRetailScopeTest, OneShopWithoutTheSummaryRightEmptiesTheConsolidatedSummary) {
    RetailBackend b;
    for (int n : {1, 2}) {
        b.at(n).pages = {Json{{"summary", Json::array({retailSummary(1, 1000)})},
                              {"availability", Json::array({retailAvailability(1, 1000)})}}};
    }
    // Without shop 2 the total would be wrong, so the whole summary is emptied instead of showing
    // shop 1 alone. Availability needs no such right and still adds up to 1000 + 1000.
    b.at(2).canViewSummary = false;
    const StockRetailScopeSnapshot all = loadScope(b, RetailBackend::catalog(2), RetailBackend::shop(1), true);
    EXPECT_TRUE(all.history.summary().isEmpty());
    EXPECT_FALSE(all.history.summaryVisible());
    EXPECT_FALSE(all.context.capabilities.canViewSummary);
    ASSERT_EQ(all.history.availability().size(), 1);
    EXPECT_EQ(all.history.availability()[0].currentOnHandMilliunits, 2000);
}

TEST(StockRetailScopeTest, SixShopsAreReadFourAtATimeAndSummedInTheirOrder) {
    RetailBackend b;
    QList<StockStoreOption> stores = RetailBackend::catalog(6).stores();
    // Shop 2 is listed a second time at the end; if it were read again there would be seven
    // history calls and a doubled quantity.
    stores.append(stores[1]); // a later duplicate keeps the earlier place
    for (int n = 1; n <= 6; ++n) {
        b.at(n).products = Json::array({retailProduct(n)});
        // Article and quantity both depend on n, so each result can be traced to its shop and a
        // wrong order shows at once.
        b.at(n).pages = {Json{{"availability", Json::array({retailAvailability(n, n * 1000)})}}};
    }
    const StockContextCatalog catalog({}, stores, {StockWorkspaceOption{kStockWorkspace, QStringLiteral("E")}});
    // Holding the answers makes the number of shops being read at one time visible as heldCount.
    b.inner.hold(kHistory);
    const StockRetailScopeLoader loader(b.repository, catalog, b.clock);
    SharedResult<StockRetailScopeSnapshot> loading =
        SharedResult<StockRetailScopeSnapshot>::start(loader.load(RetailBackend::shop(1), std::nullopt, std::nullopt, true));
    ASSERT_TRUE(waitUntil([&] { return b.inner.heldCount() == 4; }));
    // Four are already held at this point; the extra turns of the event loop give a fifth read the
    // chance to appear if the limit did not work.
    processEvents(5);
    EXPECT_EQ(b.inner.heldCount(), 4) << "at most four shops at once";
    // Going down from the highest index keeps the lower ones valid, because a released call leaves
    // the list.
    for (qsizetype i = 3; i >= 0; --i) {
        b.inner.release(i); // the last shop answers first
    }
    // The remaining two shops start once places are free, and they are answered in reverse as
    // well.
    ASSERT_TRUE(waitUntil([&] { return b.inner.heldCount() == 2; }));
    b.inner.release(1);
    b.inner.release(0);
    ASSERT_TRUE(waitUntil([&] { return loading.isDone(); }));
    const StockRetailScopeSnapshot all = loading.get();
    EXPECT_EQ(b.inner.callCount(kHistory), 6);
    QStringList expected;
    for (int n = 1; n <= 6; ++n) {
        expected << stockId('e', n);
    }
    // The answers came back out of order, so this holds only if results are stored by the shop's
    // place in the catalog.
    EXPECT_EQ(ids(all.context.products), expected);
    ASSERT_EQ(all.history.availability().size(), 6);
    EXPECT_EQ(all.history.availability()[5].currentOnHandMilliunits, 6000);
}

TEST(StockRetailScopeTest, ThePhysicalFilterDropsOnlyEmptyOutsideArticles) {
    StockRetailContext context;
    context.locations.append(StockLocation(StockLocationId(stockId('c', 1)), WorkspaceId(kStockWorkspace),
                                           StoreId(kStockStore), QStringLiteral("R1"), QStringLiteral("Rayon"),
                                           StockLocationKind::store, QStringLiteral("stock-location:1")));
    // Its physical location 9 is not among the context's locations, which hold number 1 alone;
    // that is what makes it an outside article.
    StockRetailProduct outside{stockId('e', 1), QStringLiteral("Dehors"), std::nullopt, true, QStringLiteral("XAF"),
                               std::nullopt, stockId('c', 9), true};
    StockRetailProduct inside = outside;
    inside.catalogItemId = stockId('e', 2);
    inside.physicalStockLocationId = stockId('c', 1);
    context.products = {outside, inside};

    struct Case {
        const char *what;
        QString id;
        StockRetailSummary row;
        bool kept;
    };
    // The quantities are left at zero and the known flags unset. This is the only kind of row the
    // filter may remove.
    const StockRetailSummary empty{stockId('e', 1), std::nullopt, QStringLiteral("Dehors")};
    StockRetailSummary known = empty;
    // A known quantity of zero is information, so such a row stays even though all its figures
    // equal those of the empty one.
    known.quantityKnown = true;
    // One milliunit reserved with none on hand leaves 0 - 1 = -1 available; a row with such a
    // figure must not disappear.
    StockRetailSummary reserved = empty;
    reserved.currentReservedMilliunits = 1;
    reserved.currentAvailableMilliunits = -1;
    StockRetailSummary insideEmpty = empty;
    insideEmpty.catalogItemId = stockId('e', 2);
    const std::vector<Case> cases{{"empty outside", stockId('e', 1), empty, false},
                                  {"known outside", stockId('e', 1), known, true},
                                  {"reserved outside", stockId('e', 1), reserved, true},
                                  {"empty inside", stockId('e', 2), insideEmpty, true}};
    for (const Case &c : cases) {
        // Takes its figures from the summary row, so that both lists have to reach the same
        // decision about the article.
        StockRetailAvailability availability{c.row.catalogItemId, c.row.name, std::nullopt,
                                             c.row.currentOnHandMilliunits, c.row.currentReservedMilliunits,
                                             c.row.currentAvailableMilliunits, c.row.quantityKnown};
        const StockRetailHistory history({c.row}, {}, Instant(), std::nullopt, true, {availability});
        const StockRetailHistory filtered = filterPhysicalOverview(context, history);
        EXPECT_EQ(filtered.summary().size(), c.kept ? 1 : 0) << c.what;
        EXPECT_EQ(filtered.availability().size(), c.kept ? 1 : 0) << c.what;
    }
}

// The figures agree with each other: 1000 opening + 200 received - 300 sold - 100 other = 800
// closing, and 800 on hand - 100 reserved = 700 available.
StockRetailSummary pagedRow() {
    return StockRetailSummary{stockId('e', 1), std::nullopt, QStringLiteral("Savon"), true, true,
                              1000,            200,          300,                    -100, 800, 800, 100, 700};
}

StockRetailMovement pagedMovement(int n) {
    StockRetailMovement movement;
    movement.id = stockId('d', n);
    movement.catalogItemId = stockId('e', 1);
    return movement;
}

TEST(StockRetailPaginationTest, APageIsAppendedOnlyWhileTheFiguresHold) {
    const QString changed = QStringLiteral("Le stock a changé. Actualisez la période avant de poursuivre.");
    const StockHistoryCursor first{Instant(), stockId('d', 2)};
    const StockHistoryCursor second{Instant(), stockId('d', 3)};
    // Its read time is 5 seconds while the pages below say 9, so the result shows which of the two
    // is kept.
    const StockRetailHistory current({pagedRow()}, {pagedMovement(1), pagedMovement(2)}, Instant::fromSecondsSinceEpoch(5),
                                     first, true, {});
    // Builds the next page with a summary row that can be varied and, unless told otherwise, the
    // one new movement 3.
    const auto page = [&](const StockRetailSummary &row, QList<StockRetailMovement> movements = {pagedMovement(3)}) {
        return StockRetailHistory({row}, std::move(movements), Instant::fromSecondsSinceEpoch(9), second, true, {});
    };
    // Pointers to members let one loop change each of these figures in turn, always from a fresh
    // row, so a comparison that skips one of them is found by its index.
    const std::vector<qint64 StockRetailSummary::*> seven{
        &StockRetailSummary::openingMilliunits,      &StockRetailSummary::receiptsMilliunits,
        &StockRetailSummary::soldMilliunits,         &StockRetailSummary::otherMilliunits,
        &StockRetailSummary::closingMilliunits,      &StockRetailSummary::currentOnHandMilliunits,
        &StockRetailSummary::currentReservedMilliunits};
    for (std::size_t i = 0; i < seven.size(); ++i) {
        StockRetailSummary row = pagedRow();
        // A difference of one milliunit must be enough for the page to be refused.
        row.*seven[i] += 1;
        EXPECT_EQ(messageOf<FormatException>([&] { StockRetailPagination::append(current, page(row), true); }), changed)
            << i;
        EXPECT_NO_THROW(StockRetailPagination::append(current, page(row), false)) << "nothing compared without summary";
    }
    // The two flags are not part of the comparison: a page that differs only in them is still
    // appended.
    StockRetailSummary flags = pagedRow();
    flags.quantityKnown = false;
    flags.knownAtPeriodEnd = false;
    const StockRetailHistory appended = StockRetailPagination::append(current, page(flags), true);
    // Summary and read time stay those of the first page, while the movements grow from two to
    // three and the cursor moves on to the new page's.
    EXPECT_EQ(appended.summary(), current.summary());
    EXPECT_EQ(appended.movements().size(), 3);
    EXPECT_EQ(appended.nextCursor(), second);
    EXPECT_EQ(appended.readAt(), current.readAt());

    const QString journal = QStringLiteral("Le journal a changé. Actualisez la période.");
    // Movement 2 is already loaded, so the page overlaps the journal. The next case repeats
    // movement 3 inside one page; both would show a movement twice.
    EXPECT_EQ(messageOf<FormatException>(
                  [&] { StockRetailPagination::append(current, page(pagedRow(), {pagedMovement(2)}), true); }),
              journal);
    EXPECT_EQ(messageOf<FormatException>([&] {
                  StockRetailPagination::append(current, page(pagedRow(), {pagedMovement(3), pagedMovement(3)}), true);
              }),
              journal);
}

} // namespace
} // namespace ledgra
