/*
 * Checks cursor paging at two levels: the collector that gathers successive pages into one list,
 * and the location repository that turns remote rows into a page. The collector tests run on
 * ScriptedPages, which hands out prepared pages and records the requests. The repository tests
 * queue answers on a fake transport, run the call to its end with awaitTask, then inspect the
 * request that was sent. Answers must be queued before the call that consumes them, and lastCall()
 * is read before the next call replaces it.
 */
#include "features/stock/data/stock_remote_paging.h"
#include "features/stock/data/supabase_stock_location_repository.h"

#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "features/stock/stock_test_rows.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;

// Pages handed out in order; every request is kept.
struct ScriptedPages {
    // The n-th request gets the n-th page, whatever cursor it carries, so a wrong cursor shows up
    // in the recorded requests and not in the items.
    std::vector<RepositoryPage<int>> pages;
    std::vector<RepositoryPageRequest> asked;

    QCoro::Task<RepositoryPage<int>> operator()(RepositoryPageRequest request) {
        // Recording comes first because the page index is derived from the count: after the first
        // push the size is 1 and page 0 is served. A request beyond the script is still recorded,
        // then at() throws std::out_of_range.
        asked.push_back(request);
        co_return pages.at(asked.size() - 1);
    }
};

// The script is held by reference, so the caller can read its requests afterwards. It must outlive
// the task, which holds here because awaitTask finishes before this function returns.
std::vector<int> collect(ScriptedPages &script, qint64 maxItems, int pageLimit = 200) {
    const auto fetch = [&script](RepositoryPageRequest request) { return script(std::move(request)); };
    return awaitTask(StockRepositoryPageCollector::collect(fetch, maxItems, pageLimit));
}

TEST(StockRepositoryPageCollectorTest, FollowsTheCursorsToTheLastPage) {
    ScriptedPages script{{RepositoryPage<int>({1, 2}, true, QStringLiteral(" c2 ")),
                          RepositoryPage<int>({3}, false, std::nullopt)}};
    // Three items against a maximum of 3: reaching the limit exactly is allowed. The page limit of
    // 2 is repeated in both requests, even though just one item is left to fetch.
    EXPECT_EQ(collect(script, 3, 2), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[0], (RepositoryPageRequest{2, std::nullopt}));
    EXPECT_EQ(script.asked[1], (RepositoryPageRequest{2, QStringLiteral("c2")})) << "the cursor trimmed";
}

TEST(StockRepositoryPageCollectorTest, RefusesBrokenPagingAndExcessVolume) {
    const QString broken = QStringLiteral("Pagination Kelvro distante incohérente.");
    struct Case {
        const char *what;
        std::vector<RepositoryPage<int>> pages;
        qint64 maxItems;
        QString message;
    };
    // A page that announces more rows must bring a usable cursor that has not been seen in this
    // run, otherwise collecting could loop without end. The sequence a, b, a needs the memory of
    // all earlier cursors, since comparing with the previous one alone would miss it. In the last
    // case 2 + 1 = 3 items exceed the maximum of 2, although no further page is announced.
    const std::vector<Case> cases{
        {"missing cursor", {RepositoryPage<int>({1}, true, std::nullopt)}, 10, broken},
        {"blank cursor", {RepositoryPage<int>({1}, true, QStringLiteral("  "))}, 10, broken},
        {"repeated cursor",
         {RepositoryPage<int>({1}, true, QStringLiteral("a")), RepositoryPage<int>({2}, true, QStringLiteral("a"))},
         10,
         broken},
        {"cursor seen before",
         {RepositoryPage<int>({1}, true, QStringLiteral("a")), RepositoryPage<int>({2}, true, QStringLiteral("b")),
          RepositoryPage<int>({3}, true, QStringLiteral("a"))},
         10,
         broken},
        {"maximum exceeded on the last page",
         {RepositoryPage<int>({1, 2}, true, QStringLiteral("a")), RepositoryPage<int>({3}, false, std::nullopt)},
         2,
         QStringLiteral("Volume Kelvro supérieur à la limite autorisée.")},
    };
    for (const Case &c : cases) {
        // Each case needs a fresh script, because the number of recorded requests selects the
        // page.
        ScriptedPages script{c.pages};
        EXPECT_EQ(messageOf<RepositoryValidationFailure>([&] { collect(script, c.maxItems); }), c.message) << c.what;
    }
    // A negative maximum and a page limit of zero are refused before anything is fetched. The
    // script has no pages, and its request list must still be empty after both calls.
    ScriptedPages none{{}};
    EXPECT_EQ(messageOf<RepositoryValidationFailure>([&] { collect(none, -1); }),
              QStringLiteral("Limite de collecte Kelvro invalide."));
    EXPECT_EQ(messageOf<RepositoryValidationFailure>([&] { collect(none, 10, 0); }),
              QStringLiteral("Limite de collecte Kelvro invalide."));
    EXPECT_TRUE(none.asked.empty());
}

const QString kLocations = QStringLiteral("kelvro.locations");

// Built with parentheses on purpose: braces could wrap the list in a further array.
Json rows(std::vector<Json> list) {
    return Json(std::move(list));
}

TEST(StockRemotePageLoaderTest, OneRowMoreThanThePageTellsThatMoreFollow) {
    FakeLedgraTransport transport;
    SupabaseStockLocationRepository repository(transport);
    const QList<RemoteFilter> scope{
        {QStringLiteral("workspace_id"), kStockWorkspace, RemoteFilterOperator::equal},
        {QStringLiteral("store_id"), kStockStore, RemoteFilterOperator::equal},
    };

    // The page asks for 2 rows and the request for 3. Two rows coming back means the extra one
    // does not exist, hence no further page and no cursor.
    transport.answerOnce(kLocations, jsonBytes(rows({locationRow(1), locationRow(2)})));
    const RepositoryPage<StockLocation> exact = awaitTask(repository.list(
        RepositoryPageRequest{2, std::nullopt}, StoreId(kStockStore.toUpper()), WorkspaceId(kStockWorkspace)));
    EXPECT_EQ(exact.items().size(), 2u);
    EXPECT_FALSE(exact.hasMore());
    EXPECT_FALSE(exact.nextCursor());
    EXPECT_EQ(*transport.lastCall().request,
              (RemoteSelectRequest{QStringLiteral("kelvro"), QStringLiteral("locations"),
                                   QStringLiteral("id,workspace_id,store_id,code,name,kind,allow_negative_stock,"
                                                  "is_active,created_at,updated_at"),
                                   QStringLiteral("id"), 3, scope}))
        << "filters in lower case";

    // Now the third row does come back. It is dropped from the page and just proves that more
    // follow; the cursor is the id of row 4, so row 5 will open the next page.
    transport.answerOnce(kLocations, jsonBytes(rows({locationRow(3), locationRow(4), locationRow(5)})));
    const RepositoryPage<StockLocation> more =
        awaitTask(repository.list(RepositoryPageRequest{2, stockId('c', 2)}, StoreId(kStockStore),
                                  WorkspaceId(kStockWorkspace)));
    ASSERT_EQ(more.items().size(), 2u);
    EXPECT_TRUE(more.hasMore());
    EXPECT_EQ(more.nextCursor(), stockId('c', 4)) << "the last kept row";
    // The cursor becomes an "id greater than" filter placed after the scope filters. The lists are
    // compared in order, so the position counts.
    QList<RemoteFilter> after = scope;
    after.append({QStringLiteral("id"), stockId('c', 2), RemoteFilterOperator::greaterThan});
    EXPECT_EQ(transport.lastCall().request->filters, after);
}

TEST(SupabaseStockLocationRepositoryTest, ListRefusesAnotherShopsRow) {
    FakeLedgraTransport transport;
    SupabaseStockLocationRepository repository(transport);
    // Row 1 belongs to the requested store and row 2 does not: one foreign row refuses the whole
    // page instead of being filtered out.
    transport.answer(kLocations, jsonBytes(rows({locationRow(1), locationRow(2, {{"store_id", stockIdText('b', 2)}})})));
    EXPECT_EQ(messageOf<RepositoryValidationFailure>([&] {
                  awaitTask(repository.list(RepositoryPageRequest{200, std::nullopt}, StoreId(kStockStore),
                                            WorkspaceId(kStockWorkspace)));
              }),
              QStringLiteral("Réponse distante invalide pour liste des emplacements."));
    // 42501 is the PostgreSQL code for insufficient privilege. It is reported as a scope
    // violation, a different type from the malformed answer above.
    transport.failOnce(kLocations, FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied")));
    EXPECT_EQ(messageOf<RepositoryScopeViolation>([&] {
                  awaitTask(repository.list(RepositoryPageRequest{200, std::nullopt}, StoreId(kStockStore),
                                            WorkspaceId(kStockWorkspace)));
              }),
              QStringLiteral("Accès refusé pour liste des emplacements."));
}

TEST(SupabaseStockLocationRepositoryTest, FindByIdReadsOneRowOfTheWorkspace) {
    FakeLedgraTransport transport;
    SupabaseStockLocationRepository repository(transport);
    transport.answerOnce(kLocations, "[]");
    // No row is an ordinary result, an empty optional, not a failure.
    EXPECT_FALSE(awaitTask(repository.findById(StockLocationId(kStockLocation), WorkspaceId(kStockWorkspace))));
    const RemoteSelectRequest &asked = *transport.lastCall().request;
    EXPECT_EQ(asked.limit, 1);
    EXPECT_EQ(asked.filters, (QList<RemoteFilter>{
                                 {QStringLiteral("workspace_id"), kStockWorkspace, RemoteFilterOperator::equal},
                                 {QStringLiteral("id"), kStockLocation, RemoteFilterOperator::equal}}));
    // The request filters on the id, yet the answer holds another location. The repository
    // compares the ids itself and does not rely on the remote filter.
    transport.answerOnce(kLocations, jsonBytes(rows({locationRow(2)})));
    EXPECT_EQ(messageOf<RepositoryValidationFailure>([&] {
                  awaitTask(repository.findById(StockLocationId(kStockLocation), WorkspaceId(kStockWorkspace)));
              }),
              QStringLiteral("Réponse distante invalide pour lecture emplacement."));
}

// Upper-case id and padded code, name and key: the parameters checked in the next test must come
// out in lower case and trimmed.
StockLocation newLocation() {
    return StockLocation(StockLocationId(kStockLocation.toUpper()), WorkspaceId(kStockWorkspace),
                         StoreId(kStockStore), QStringLiteral(" R1 "), QStringLiteral(" Rayon 1 "),
                         StockLocationKind::store, QStringLiteral(" stock-location:") + kStockLocation + u' ');
}

TEST(SupabaseStockLocationRepositoryTest, UpsertChecksTheAnsweredIdBeforeReadingBack) {
    const QString upsert = QStringLiteral("kelvro.upsert_stock_location_v1");
    FakeLedgraTransport transport;
    SupabaseStockLocationRepository repository(transport);
    // The write is answered with the id of location 9 instead of the one sent, which must end the
    // operation before any read.
    transport.answer(upsert, jsonBytes(Json::array({Json{{"upsert_stock_location_v1", stockIdText('c', 9)}}})));
    EXPECT_EQ(messageOf<RepositoryValidationFailure>([&] { awaitTask(repository.upsertIdempotently(newLocation())); }),
              QStringLiteral("Réponse distante invalide pour écriture emplacement."));
    EXPECT_EQ(transport.callCount(kLocations), 0) << "no read after a foreign id";
    EXPECT_EQ(transport.lastCall().parameters,
              (Json{{"p_workspace_id", kStockWorkspace.toStdString()},
                    {"p_location_id", kStockLocation.toStdString()},
                    {"p_store_id", kStockStore.toStdString()},
                    {"p_code", "R1"},
                    {"p_name", "Rayon 1"},
                    {"p_kind", "store"},
                    {"p_allow_negative_stock", false},
                    {"p_is_active", true},
                    {"p_idempotency_key", "stock-location:" + kStockLocation.toStdString()}}));

    // From here the write is answered with the right id, and this answer serves both upserts
    // below. The read that follows is queued anew each time.
    transport.answer(upsert, jsonBytes(Json(kStockLocation.toStdString())));
    transport.answerOnce(kLocations, "[]");
    EXPECT_EQ(messageOf<RepositoryValidationFailure>([&] { awaitTask(repository.upsertIdempotently(newLocation())); }),
              QStringLiteral("Réponse distante invalide pour écriture emplacement."))
        << "written but absent";

    transport.answerOnce(kLocations, jsonBytes(rows({locationRow(1)})));
    const StockLocation written = awaitTask(repository.upsertIdempotently(newLocation()));
    // The location sent had a key starting with "stock-location:", so the "remote:" prefix proves
    // that the result comes from the row that was read and is not the argument handed back.
    EXPECT_EQ(written.idempotencyKey(), QStringLiteral("remote:") + kStockLocation) << "the location read back";
}

} // namespace
} // namespace ledgra
