/*
 * Checks how Tellura history pages are read, verified and cached, with a fake transport in place
 * of the network. A read first asks the backend for the caller's access, then answers from the
 * cache or fetches a page of up to 40 records. Tests change the backend's fields, read through the
 * repository and compare pages or error messages; the number of list calls tells a cache hit from
 * a fetch. Server time decides when an entry expires, while the local clock drives the timeouts.
 */
#include "await_task.h"
#include "failure_text.h"
#include "fake_clock.h"
#include "invoice_data_test_support.h"

#include "core/persistence/ledgra_write_generation.h"
#include "core/persistence/remote_rest_failure.h"
#include "features/invoices/data/supabase_tellura_repository.h"
#include "features/invoices/data/tellura_cache_storage_stub.h"
#include "features/invoices/data/tellura_history_cache.h"
#include "features/invoices/data/tellura_request_pool.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using test::awaitTask;
using test::FakeClock;
using test::messageOf;

const QString kAccess = u"ledgra.read_tellura_history_access_v2"_s;
const QString kList = u"ledgra.list_tellura_history_v2"_s;

// The ids must match those in HistoryBackend::access, because an access reply for another
// workspace or shop fails the read before a page is asked for.
InvoiceDraftTarget shop() {
    return InvoiceDraftTarget(WorkspaceId(idOf(1, 1)), BusinessProfileId(idOf(2, 1)), StoreId(idOf(3, 1)),
                              u"Maison Kora"_s, u"Kora"_s, u"Kora Akwa"_s, u"XAF"_s, std::nullopt);
}

// A row that the repository accepts for shop(). Without this workspace_id or the source_kind the
// whole page is refused, which some tests provoke by changing or erasing them.
Json recordRow(int n, const Json &answers = Json::object()) {
    return Json{{"id", "bill-" + std::to_string(n)},
                {"form_id", "tellura"},
                {"template_key", "training"},
                {"status", "imported"},
                {"answers", answers},
                {"workspace_id", idText(1, 1)},
                {"source_kind", "tellura"}};
}

// The backend's two functions behind the fake transport: the access check at
// a server time the test sets, and pages that echo what was asked.
struct HistoryBackend {
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    Instant serverTime = Instant::parseIso8601OrThrow(u"2026-03-10T10:00:00Z"_s, u"test"_s);
    Json access{{"version", 2},
                {"actor_id", idText(5, 1)},
                {"workspace_id", idText(1, 1)},
                {"business_profile_id", idText(2, 1)},
                {"store_id", idText(3, 1)},
                {"access_role", "owner"},
                {"quota_exceeded", false},
                {"can_view_summary", true},
                {"privacy_day", "2026-03-10"}};
    // Changes to every page (a key set to null is removed).
    Json pageChanges = Json::object();
    std::vector<Json> items{recordRow(1), recordRow(2)};
    int pagesServed = 0;

    // Both handlers capture this and read the fields when a call arrives, so a change made after
    // construction shows in the next reply. The object must stay where it was built: a copy would
    // share the transport, whose handlers still point at the first object.
    HistoryBackend() {
        transport->answerWith(kAccess, [this](const FakeLedgraTransport::Call &) {
            Json reply = access;
            // A server_time put in access wins, even when it is null, since contains looks at the
            // key and not its value. That lets a test send a time that does not parse.
            if (!reply.contains("server_time")) {
                reply["server_time"] = serverTime.toIso8601().toStdString();
            }
            return FakeLedgraTransport::Reply::text(jsonText(reply));
        });
        transport->answerWith(kList, [this](const FakeLedgraTransport::Call &call) {
            return FakeLedgraTransport::Reply::text(jsonText(page(call.parameters)));
        });
    }

    Json page(const Json &parameters) {
        ++pagesServed;
        // Scope, clients filter and offset come from the request, role and quota from access, so
        // an unchanged page fits both. The next offset is 40 past the one asked: a request at 40
        // gets 80.
        Json reply{{"version", 2},
                   {"workspace_id", parameters["p_workspace_id"]},
                   {"business_profile_id", parameters["p_business_profile_id"]},
                   {"store_id", parameters["p_store_id"]},
                   {"clients", parameters["p_clients"]},
                   {"counts", {{"total", 120}, {"paid", 80}, {"open", 30}, {"suspended", 10}}},
                   {"search_required", false},
                   {"items", items},
                   {"total", 120},
                   {"next_offset", parameters["p_offset"].get<qint64>() + 40},
                   {"can_view_summary", true},
                   {"access_role", access["access_role"]},
                   {"admin_quota_exceeded", access["quota_exceeded"]},
                   {"served", pagesServed}};
        // Changes go on last, so they win over the echoed values. Because null erases, a case
        // cannot send a null field this way: a store_id of null gives a page with no store_id at
        // all.
        for (auto it = pageChanges.begin(); it != pageChanges.end(); ++it) {
            if (it->is_null()) {
                reply.erase(it.key());
            } else {
                reply[it.key()] = *it;
            }
        }
        return reply;
    }

    void later(std::chrono::seconds step) { serverTime = serverTime.plus(step); }
    int lists() const { return transport->callCount(kList); }
    int accesses() const { return transport->callCount(kAccess); }
};

class TelluraRepositoryTest : public ::testing::Test {
protected:
    // The cache is static and outlives the repository, so a page left by an earlier test could
    // answer this one and spoil the call counts.
    void SetUp() override { SupabaseTelluraRepository::invalidateCache(); }
    void TearDown() override { SupabaseTelluraRepository::invalidateCache(); }

    TelluraPage list(TelluraHistoryRequest request = {}) { return awaitTask(repository.list(shop(), request)); }
    QString failure(TelluraHistoryRequest request = {}) {
        return messageOf<FormatException>([&] { list(request); });
    }

    // Declaration order matters: repository is built from backend.transport and clock, so both
    // must come before it, and they are destroyed after it.
    HistoryBackend backend;
    FakeClock clock;
    SupabaseTelluraRepository repository{backend.transport, clock};
};

TEST_F(TelluraRepositoryTest, SendsTheAccessCheckThenThePageWithTheirExactParameters) {
    const TelluraPage page = list({.ascending = true,
                                   .clients = true,
                                   .dateField = u"payment"_s,
                                   .from = QDate(2026, 3, 4),
                                   .offset = 40,
                                   .query = u"Awa"_s,
                                   .sort = u"name"_s,
                                   .status = u"open"_s,
                                   .until = QDate(2026, 3, 11)});
    const QList<FakeLedgraTransport::Call> calls = backend.transport->calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].target(), kAccess);
    EXPECT_EQ(calls[0].parameters, (Json{{"p_workspace_id", idText(1, 1)},
                                         {"p_business_profile_id", idText(2, 1)},
                                         {"p_store_id", idText(3, 1)}}));
    EXPECT_EQ(calls[1].target(), kList);
    // The request does not set p_limit: the repository adds its page size of 40. The whole object
    // is compared, so an extra or missing parameter fails too.
    EXPECT_EQ(calls[1].parameters, (Json{{"p_workspace_id", idText(1, 1)},
                                         {"p_business_profile_id", idText(2, 1)},
                                         {"p_store_id", idText(3, 1)},
                                         {"p_query", "Awa"},
                                         {"p_from", "2026-03-04"},
                                         {"p_until", "2026-03-11"},
                                         {"p_status", "open"},
                                         {"p_clients", true},
                                         {"p_offset", 40},
                                         {"p_limit", 40},
                                         {"p_sort", "name"},
                                         {"p_ascending", true},
                                         {"p_date_field", "payment"}}));
    EXPECT_EQ(page.counts, (QMap<QString, qint64>{{u"total"_s, 120}, {u"paid"_s, 80}, {u"open"_s, 30},
                                                  {u"suspended"_s, 10}}));
    EXPECT_TRUE(page.canViewSummary);
    EXPECT_FALSE(page.searchRequired);
    EXPECT_EQ(page.total, 120);
    EXPECT_EQ(page.nextOffset, 80);
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].sourceReference(), u"tellura:bill-1"_s);
    EXPECT_TRUE(page.items[1].isHistorical());

    list();
    EXPECT_EQ(backend.transport->lastCall().parameters["p_from"], Json());
    EXPECT_EQ(backend.transport->lastCall().parameters["p_clients"], Json());
    EXPECT_EQ(backend.transport->lastCall().parameters["p_sort"], "payment");
    EXPECT_EQ(backend.transport->lastCall().parameters["p_status"], "all");
}

TEST_F(TelluraRepositoryTest, AnIdenticalRequestWithin120sOfServerTimeIsAnsweredFromTheCache) {
    const TelluraPage first = list();
    backend.later(119s);
    clock.advance(std::chrono::hours(5)); // the local clock plays no part
    EXPECT_EQ(list(), first);
    // Two access checks but one list call: access is checked again even when the page then comes
    // from the cache.
    EXPECT_EQ(backend.accesses(), 2);
    EXPECT_EQ(backend.lists(), 1);

    // A forced refresh reads again, and its page replaces the entry.
    backend.items = {recordRow(7)};
    const TelluraPage refreshed = list({.forceRefresh = true});
    EXPECT_EQ(backend.accesses(), 3);
    EXPECT_EQ(backend.lists(), 2);
    ASSERT_EQ(refreshed.items.size(), 1);
    backend.later(100s);
    // The entry is 100 s old here, counted from the refresh and not from the first read, which was
    // 219 s ago.
    EXPECT_EQ(list(), refreshed);
    EXPECT_EQ(backend.lists(), 2);

    // Another page, or the same page 120 s after it was stored, is read again.
    list({.offset = 40});
    EXPECT_EQ(backend.lists(), 3);
    // 100 s + 20 s makes the refreshed entry exactly 120 s old, which is already too old. The hit
    // at 100 s did not extend its life.
    backend.later(20s);
    list();
    EXPECT_EQ(backend.lists(), 4);
}

TEST_F(TelluraRepositoryTest, AnEntryNeverOutlivesItsRecordsPaidTimeNor23UtcOfTheServersDay) {
    // The life is the shortest of 120 s, the time left until a record's paid time and the time
    // left until 23:00 UTC. 11:00:30+01:00 is 10:00:30Z, hence 30 s. At 23:30 the 23:00 limit has
    // passed and no longer counts, so the full 120 s apply.
    const struct {
        const char *name;
        const char *serverTime;
        std::optional<const char *> paidValidUntil;
        std::chrono::seconds life;
    } cases[] = {
        {"paid until 30 s later", "2026-03-10T10:00:00Z", "2026-03-10T10:00:30Z", 30s},
        {"paid until a local time 30 s later", "2026-03-10T10:00:00Z", "2026-03-10T11:00:30+01:00", 30s},
        {"paid until long after", "2026-03-10T10:00:00Z", "2026-03-11T10:00:00Z", 120s},
        {"a minute before 23:00 UTC", "2026-03-10T22:59:00Z", std::nullopt, 60s},
        {"at 23:30 UTC", "2026-03-10T23:30:00Z", std::nullopt, 120s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SupabaseTelluraRepository::invalidateCache();
        backend.transport->clearCalls();
        backend.serverTime = Instant::parseIso8601OrThrow(QString::fromLatin1(c.serverTime), u"test"_s);
        backend.items = {recordRow(1), recordRow(2)};
        if (c.paidValidUntil) {
            // One record out of two carries the limit, and that is enough to shorten the life of
            // the whole page.
            backend.items[1]["answers"]["history.paid_valid_until"] = *c.paidValidUntil;
        }
        list();
        // One second before the end the entry still answers; at the exact second it does not. For
        // a life of 30 s that is a hit at 29 s and a fetch at 30 s.
        backend.later(c.life - 1s);
        list();
        EXPECT_EQ(backend.lists(), 1);
        backend.later(1s);
        list();
        EXPECT_EQ(backend.lists(), 2);
    }
}

TEST_F(TelluraRepositoryTest, KeepsThe24MostRecentlyUsedPages) {
    // The thirty requests of this test span 30 s of server time, so no page reaches its 120 s and
    // a repeated fetch points to eviction.
    const auto ask = [this](int n) {
        backend.later(1s);
        list({.query = u"client %1"_s.arg(n)});
    };
    for (int n = 1; n <= 24; ++n) {
        ask(n);
    }
    ask(1); // used again: page 2 is now the least recently used
    EXPECT_EQ(backend.lists(), 24);
    ask(25);
    EXPECT_EQ(backend.lists(), 25);
    ask(1);
    ask(25);
    ask(3);
    EXPECT_EQ(backend.lists(), 25);
    // Fetched again because page 25 took its place. Storing it pushes out page 4, by now the least
    // recently used, so 24 entries remain.
    ask(2);
    EXPECT_EQ(backend.lists(), 26);
    const QStringList entries = TelluraCacheStorage::shared().keys().filter(TelluraHistoryCache::kEntryPrefix);
    EXPECT_EQ(entries.size(), 24);
}

TEST_F(TelluraRepositoryTest, WithoutTheSummaryRightCountsAreEmptyAndTheTotalCountsWhatWasSeen) {
    backend.access["access_role"] = "intern";
    backend.access["can_view_summary"] = false;
    backend.items = {recordRow(1), recordRow(2), recordRow(3)};
    TelluraPage page = list({.offset = 40});
    EXPECT_TRUE(page.counts.isEmpty());
    EXPECT_FALSE(page.canViewSummary);
    // The reply says 120, but that figure is withheld. The total is offset plus items, plus 1 when
    // a next offset shows that more follow: 40 + 3 + 1 = 44.
    EXPECT_EQ(page.total, 40 + 3 + 1);

    // Null removes next_offset, which marks the last page: no extra 1, so the total is 80 + 3 =
    // 83.
    backend.pageChanges = {{"next_offset", nullptr}};
    page = list({.offset = 80});
    EXPECT_EQ(page.total, 80 + 3);
    EXPECT_EQ(page.nextOffset, std::nullopt);

    // The page's own refusal of the summary counts too.
    backend.access["can_view_summary"] = true;
    // A total of -1 would fail the read if the summary were visible; here the counts are dropped
    // and the read succeeds.
    backend.pageChanges = {{"can_view_summary", false}, {"counts", {{"total", -1}}}, {"next_offset", nullptr}};
    page = list();
    EXPECT_TRUE(page.counts.isEmpty());
    EXPECT_EQ(page.total, 3);
}

TEST_F(TelluraRepositoryTest, CountersMustBeWholeAndPositiveWhileTheSummaryMayBeSeen) {
    // In turn: a counter missing, one negative, one written as a float and one as text. 1.0 is
    // refused although its value is whole, so the JSON type matters too.
    for (const Json &counts : {Json{{"total", 1}, {"paid", 1}, {"open", 0}},
                               Json{{"total", 1}, {"paid", 1}, {"open", 0}, {"suspended", -1}},
                               Json{{"total", 1.0}, {"paid", 1}, {"open", 0}, {"suspended", 0}},
                               Json{{"total", "1"}, {"paid", 1}, {"open", 0}, {"suspended", 0}}}) {
        SCOPED_TRACE(counts.dump());
        backend.pageChanges = {{"counts", counts}};
        EXPECT_EQ(failure({.forceRefresh = true}), u"Compteurs historiques invalides"_s);
    }
}

TEST_F(TelluraRepositoryTest, PagesOutOfScopeOrShapeFailTheRead) {
    std::vector<Json> fortyOne(41, recordRow(1));
    // These requests have offset 40 and no clients filter. A next offset must go past 40, or a
    // caller paging on would read the same records again; 41 items exceed the limit of 40; and
    // false differs from the null that was asked.
    const std::vector<std::pair<const char *, Json>> cases{
        {"a next offset equal to the offset", {{"next_offset", 40}}},
        {"a next offset below it", {{"next_offset", 0}}},
        {"a next offset of 80.0", {{"next_offset", 80.0}}},
        {"version 1", {{"version", 1}}},
        {"version \"2\"", {{"version", "2"}}},
        {"another workspace", {{"workspace_id", idText(1, 2)}}},
        {"another brand", {{"business_profile_id", idText(2, 2)}}},
        {"another shop", {{"store_id", nullptr}}},
        {"another clients filter", {{"clients", false}}},
        {"counts that are no object", {{"counts", Json::array()}}},
        {"a search flag that is no boolean", {{"search_required", "false"}}},
        {"items that are no list", {{"items", Json::object()}}},
        {"41 items", {{"items", fortyOne}}},
        {"a negative total", {{"total", -1}}},
        {"a total of 3.0", {{"total", 3.0}}},
    };
    for (const auto &[name, changes] : cases) {
        SCOPED_TRACE(name);
        backend.pageChanges = changes;
        EXPECT_EQ(failure({.offset = 40}), u"Historique Tellura hors périmètre"_s);
    }
    backend.pageChanges = Json::object();
    Json otherWorkspace = recordRow(3);
    otherWorkspace["workspace_id"] = idText(1, 2);
    Json formSubmission = recordRow(4);
    formSubmission.erase("source_kind");
    Json noWorkspace = recordRow(5);
    noWorkspace.erase("workspace_id");
    // One bad row next to a good one fails the whole page instead of being left out. A missing
    // workspace_id or source_kind is refused like a wrong workspace.
    for (const Json &row : {otherWorkspace, formSubmission, noWorkspace}) {
        backend.items = {recordRow(1), row};
        EXPECT_EQ(failure(), u"Source Tellura hors workspace"_s);
    }
    // This row lacks the workspace too, yet the message names form_id: the record's fields are
    // read before its scope is checked.
    backend.items = {recordRow(1), Json{{"id", "x"}}};
    EXPECT_EQ(failure(), u"Champ Quorel absent: form_id"_s);
}

TEST_F(TelluraRepositoryTest, AnAccessCheckThatDoesNotFitClearsTheCacheAndFails) {
    const std::vector<std::pair<const char *, Json>> cases{
        {"version 1", {{"version", 1}}},
        {"version 2.0", {{"version", 2.0}}},
        {"no actor", {{"actor_id", nullptr}}},
        {"a numeric actor", {{"actor_id", 12}}},
        {"another shop", {{"store_id", idText(3, 2)}}},
        {"another workspace", {{"workspace_id", idText(1, 2)}}},
        {"an unknown role", {{"access_role", "guest"}}},
        {"a quota that is no boolean", {{"quota_exceeded", "false"}}},
    };
    const Json good = backend.access;
    for (const auto &[name, changes] : cases) {
        SCOPED_TRACE(name);
        backend.access = good;
        // Puts a page in the cache under good access, so the end of the loop can tell whether the
        // failure cleared it. The count is taken after this read, which may itself be a fetch or a
        // hit.
        list();
        const int before = backend.lists();
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (it->is_null()) {
                backend.access.erase(it.key());
            } else {
                backend.access[it.key()] = *it;
            }
        }
        EXPECT_EQ(failure(), u"Accès historique non vérifié"_s);
        EXPECT_EQ(backend.lists(), before);
        backend.access = good;
        list();
        EXPECT_EQ(backend.lists(), before + 1) << "the cache was not cleared";
    }
}

TEST_F(TelluraRepositoryTest, AServerTimeThatDoesNotReadFailsAndLeavesTheCache) {
    list();
    // The third value is a well-formed date and time but has no zone, so it names no single
    // instant.
    for (const Json &time : {Json(1773136800), Json("mardi"), Json("2026-03-10T10:00:00"), Json(nullptr)}) {
        SCOPED_TRACE(time.dump());
        backend.access["server_time"] = time;
        EXPECT_EQ(failure(), u"Heure du serveur invalide"_s);
    }
    // Without the key the backend sends its own serverTime again, which has not moved, so the page
    // from the first read still answers.
    backend.access.erase("server_time");
    list();
    EXPECT_EQ(backend.lists(), 1);
}

TEST_F(TelluraRepositoryTest, AChangeOfScopeEmptiesTheCache) {
    const std::vector<std::pair<const char *, Json>> changes{
        {"another user", {{"actor_id", idText(5, 2)}}},
        {"another role", {{"access_role", "admin"}}},
        {"the quota reached", {{"quota_exceeded", true}}},
        {"another privacy day", {{"privacy_day", "2026-03-11"}}},
        {"the summary right lost", {{"can_view_summary", false}}},
    };
    // The changes add up, as access is not reset: by the third round it is already another user
    // and an admin. What counts is the one field that differs from the list() just before.
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        list();
        const int before = backend.lists();
        backend.access.update(change);
        list();
        EXPECT_EQ(backend.lists(), before + 1);
    }
    // A write anywhere empties it too.
    list();
    raiseLedgraWriteGeneration();
    const int before = backend.lists();
    list();
    EXPECT_EQ(backend.lists(), before + 1);
}

TEST_F(TelluraRepositoryTest, TwoIdenticalRequestsInFlightShareOneCall) {
    backend.transport->hold(kList);
    auto first = SharedResult<TelluraPage>::start(repository.list(shop()));
    auto second = SharedResult<TelluraPage>::start(repository.list(shop()));
    auto other = SharedResult<TelluraPage>::start(repository.list(shop(), {.offset = 40}));
    // Three reads but two held calls: the identical pair waits on one fetch, and the other offset
    // has its own.
    EXPECT_EQ(backend.transport->heldCount(), 2);
    EXPECT_EQ(TelluraRequestPool::shared().pendingCount(), 2);
    // Held calls move up once one is released, so index 0 is first the shared call and then the
    // one at offset 40.
    backend.transport->release(0);
    backend.transport->release(0);
    EXPECT_EQ(awaitTask(first.task()), awaitTask(second.task()));
    EXPECT_EQ(awaitTask(other.task()).nextOffset, 80);
    EXPECT_EQ(backend.lists(), 2);
    EXPECT_EQ(TelluraRequestPool::shared().pendingCount(), 0);
}

TEST_F(TelluraRepositoryTest, AFailedFetchReachesEveryWaitingCallerAndIsNotRemembered) {
    backend.transport->hold(kList);
    auto first = SharedResult<TelluraPage>::start(repository.list(shop()));
    auto second = SharedResult<TelluraPage>::start(repository.list(shop()));
    backend.transport->releaseFailure(0, FakeLedgraTransport::restError(u"42501"_s, u"permission denied"_s, 403));
    for (auto *waiting : {&first, &second}) {
        const QString code = test::failureOf<RemoteRestFailure>(
            [&] { awaitTask(waiting->task()); }, [](const RemoteRestFailure &e) { return e.restCode(); });
        EXPECT_EQ(code, u"42501"_s);
    }
    backend.transport->hold(kList, false);
    // The failed call was the first; a second one shows that the failure left no stored result to
    // answer from.
    list();
    EXPECT_EQ(backend.lists(), 2);
}

TEST_F(TelluraRepositoryTest, APageWhoseFetchOverlappedAWriteIsNotKept) {
    backend.transport->hold(kList);
    auto pending = SharedResult<TelluraPage>::start(repository.list(shop()));
    // The write falls between the request and its answer, so the page may predate it. The waiting
    // caller still gets the page, but the next read fetches anew.
    raiseLedgraWriteGeneration();
    backend.transport->release(0);
    EXPECT_EQ(awaitTask(pending.task()).items.size(), 2);
    backend.transport->hold(kList, false);
    list();
    EXPECT_EQ(backend.lists(), 2);

    // Nor one that answers another role or quota than the access check.
    for (const Json &change : {Json{{"access_role", "admin"}}, Json{{"admin_quota_exceeded", true}}}) {
        backend.pageChanges = change;
        const int before = backend.lists();
        const QString query = QString::fromStdString(change.dump());
        list({.query = query});
        list({.query = query});
        EXPECT_EQ(backend.lists(), before + 2);
    }
}

TEST_F(TelluraRepositoryTest, BothCallsGiveUpAfter20Seconds) {
    for (const QString &target : {kAccess, kList}) {
        SCOPED_TRACE(target.toStdString());
        backend.transport->hold(target);
        auto pending = SharedResult<TelluraPage>::start(repository.list(shop()));
        // The limit runs on the local clock: still waiting at 19 s, failed at 19 + 1 = 20 s.
        // Server time does not move here.
        clock.advance(19s);
        EXPECT_FALSE(pending.isDone());
        clock.advance(1s);
        ASSERT_TRUE(pending.isDone());
        EXPECT_TRUE(test::failureOf<TimeoutException>([&] { pending.get(); },
                                                      [](const TimeoutException &) { return true; }));
        backend.transport->release(0); // the late answer is dropped
        backend.transport->hold(target, false);
    }
    // A request that timed out must leave the pool, or a later identical read could join a fetch
    // that has already failed.
    EXPECT_EQ(TelluraRequestPool::shared().pendingCount(), 0);
}

} // namespace
} // namespace ledgra::invoice_testing
