/*
 * Exercises the cache that sits between callers and remote reads. A read is found by function and
 * parameters within one scope; on a miss it runs the given loader, and overlapping reads of the
 * same key wait for that one load. Entries leave by age, by count, by a change of scope or by a
 * move of the write generation, and a load overtaken by either of the last two reaches its caller
 * without being stored. Two loaders serve the tests: one stays open until settled by hand, the
 * other answers at once and counts its runs.
 */
#include "await_task.h"
#include "fake_clock.h"

#include "core/async/shared_result.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_read_cache.h"

#include <gtest/gtest.h>

#include <QList>

using namespace ledgra;
using namespace std::chrono_literals;

namespace {

const QString kSchema = QStringLiteral("ledgra");
const QString kName = QStringLiteral("list_catalog_admin_v1");
// The default function for the tests; they vary the parameters or the scope around it, so a
// changed outcome has one cause.
const RemoteFunction kFunction{kSchema, kName};
const QString kScope = QStringLiteral("user-1:token-1");

Json parsed(const char *text) {
    return parseJson(QByteArray(text), QStringLiteral("test"));
}

// A loader whose loads the test settles one by one.
struct ScriptedLoader {
    // One entry per load the cache really started, so its size tells hits and shared loads from
    // misses.
    QList<SharedResult<Json>> loads;

    // The function refers back to this object, so the loader must outlive the loads it starts.
    LedgraReadCache::Loader loader() {
        return [this] {
            SharedResult<Json> load;
            loads.append(load);
            return load.task();
        };
    }
};

// A loader that answers at once with a fresh copy of `reply`.
struct CountingLoader {
    Json reply;
    int loads = 0;

    LedgraReadCache::Loader loader() {
        return [this]() -> QCoro::Task<Json> {
            ++loads;
            co_return Json(reply); // a copy: co_return would move the member
        };
    }
};

using SharedJson = LedgraReadCache::SharedJson;

// The clock is declared before the cache because members are built in that order and the cache is
// constructed from it. Each test gets a new pair, so entries do not carry over.
struct ReadCacheTest : ::testing::Test {
    test::FakeClock clock;
    LedgraReadCache cache{clock};

    // Waits for the read to finish, so it suits loaders that answer at once or reads expected to
    // hit; a load left open would block it.
    SharedJson readShared(LedgraReadCache::Loader loader, const Json &parameters = Json::object(),
                          const QString &scope = kScope, const QString &name = kName) {
        SharedJson reply = test::awaitTask(cache.read(RemoteFunction{kSchema, name}, std::move(loader), parameters, scope));
        EXPECT_TRUE(reply != nullptr);
        return reply;
    }
    // Returns a copy of the shared value, which the caller may change freely.
    Json read(LedgraReadCache::Loader loader, const Json &parameters = Json::object(), const QString &scope = kScope,
              const QString &name = kName) {
        return *readShared(std::move(loader), parameters, scope, name);
    }
    // Leaves the read open, so that a test can act between the start of a load and its reply.
    SharedResult<SharedJson> start(LedgraReadCache::Loader loader, const Json &parameters = Json::object(),
                                   const QString &scope = kScope) {
        return SharedResult<SharedJson>::start(cache.read(kFunction, std::move(loader), parameters, scope));
    }
};

} // namespace

// Handed out values cannot be changed in place: a caller edits its own copy.
static_assert(std::is_const_v<SharedJson::element_type>);

TEST_F(ReadCacheTest, OverlappingCallsAndHitsShareOneImmutableReplyThatCallersCopyToChange) {
    ScriptedLoader backend;
    SharedResult<SharedJson> first = start(backend.loader());
    SharedResult<SharedJson> second = start(backend.loader());
    // The second read has the same key and scope, so it joins the open load instead of starting
    // its own.
    ASSERT_EQ(backend.loads.size(), 1);
    EXPECT_EQ(cache.inFlightCount(), 1);
    const Json reply = parsed(R"([{"id":"a","tags":["x"]}])");
    backend.loads[0].setValue(reply);
    ASSERT_TRUE(first.isDone() && second.isDone());
    EXPECT_EQ(cache.inFlightCount(), 0);
    // Compares addresses, not contents: both waiters must hold the same object.
    EXPECT_EQ(first.get().get(), second.get().get()) << "one value for both waiters";

    // A caller changes what it took from the cache: its copy, never the entry.
    Json mine = *first.get();
    mine[0]["tags"].push_back("changed");
    mine[0]["id"] = "z";
    const SharedJson hit = readShared(backend.loader());
    EXPECT_EQ(backend.loads.size(), 1);
    EXPECT_EQ(hit.get(), first.get().get()) << "a hit hands out the stored value itself";
    EXPECT_EQ(*hit, reply);
    EXPECT_EQ(*second.get(), reply);
}

TEST_F(ReadCacheTest, KeyOrderDoesNotMatterAtAnyDepth) {
    // The two texts differ in key order at the top, one level down and inside a list element, so a
    // shallow sort would not make them equal.
    const Json a = parsed(R"({"p_b":1,"p_a":{"y":[{"k2":2,"k1":1}],"x":null}})");
    const Json b = parsed(R"({"p_a":{"x":null,"y":[{"k1":1,"k2":2}]},"p_b":1})");
    EXPECT_EQ(LedgraReadCache::keyOf(kFunction, a), LedgraReadCache::keyOf(kFunction, b));
    // The key is canonical JSON of schema, name and parameters in one list, so a name cannot run
    // into its neighbour.
    EXPECT_EQ(LedgraReadCache::keyOf(kFunction, a),
              QByteArray(R"(["ledgra","list_catalog_admin_v1",{"p_a":{"x":null,"y":[{"k1":1,"k2":2}]},"p_b":1}])"));
    CountingLoader backend{parsed("[1]")};
    read(backend.loader(), a);
    read(backend.loader(), b);
    EXPECT_EQ(backend.loads, 1);

    // List order, value types and the schema still count.
    read(backend.loader(), parsed(R"({"p_b":1,"p_a":{"y":[{"k1":1,"k2":2.0}],"x":null}})"));
    read(backend.loader(), parsed(R"({"p_list":[2,1]})"));
    read(backend.loader(), parsed(R"({"p_list":[1,2]})"));
    EXPECT_EQ(backend.loads, 4);
    EXPECT_NE(LedgraReadCache::keyOf(RemoteFunction{QStringLiteral("kelvro"), kName}, a),
              LedgraReadCache::keyOf(kFunction, a));
}

TEST_F(ReadCacheTest, EntriesExpireAfterThirtySecondsOfMonotonicTime) {
    CountingLoader backend{parsed("[1]")};
    read(backend.loader());
    // One millisecond short of the limit the entry still serves; the next millisecond makes
    // exactly 30 seconds, and that is already too old.
    clock.advance(29'999ms);
    // A wall clock set back or forward changes nothing.
    clock.setWall(clock.now().plus(-std::chrono::hours(2)));
    read(backend.loader());
    EXPECT_EQ(backend.loads, 1);
    clock.advance(1ms);
    read(backend.loader());
    EXPECT_EQ(backend.loads, 2);
    // A hit does not renew the entry.
    clock.advance(20s);
    read(backend.loader());
    // The entry was loaded 30 seconds ago but hit 10 seconds ago. A third load shows that age
    // counts from loading.
    clock.advance(10s);
    read(backend.loader());
    EXPECT_EQ(backend.loads, 3);
}

TEST_F(ReadCacheTest, TheEightyFirstEntryEvictsTheFirstStoredEvenWhenRecentlyHit) {
    CountingLoader backend{parsed("[1]")};
    const auto parameters = [](int i) { return Json{{"p_page", i}}; };
    for (int i = 0; i < 80; ++i) {
        read(backend.loader(), parameters(i));
    }
    EXPECT_EQ(cache.entryCount(), 80);
    read(backend.loader(), parameters(0)); // a hit: it stays the oldest
    EXPECT_EQ(backend.loads, 80);
    read(backend.loader(), parameters(80));
    EXPECT_EQ(cache.entryCount(), 80);
    // Page 1 has to be read before page 0: loading page 0 again would evict page 1, now the
    // oldest, and hide whether it had survived.
    read(backend.loader(), parameters(1));
    EXPECT_EQ(backend.loads, 81) << "the second entry is still there";
    read(backend.loader(), parameters(0));
    EXPECT_EQ(backend.loads, 82) << "the first entry was evicted";
}

TEST_F(ReadCacheTest, AWriteDuringALoadKeepsItsReplyOutOfTheCache) {
    ScriptedLoader backend;
    SharedResult<SharedJson> pending = start(backend.loader());
    // Moves the generation while the load is open, as a write elsewhere would; the reply may then
    // describe the state before that write.
    LedgraReadCache::invalidateAll();
    backend.loads[0].setValue(parsed(R"([{"stale":true}])"));
    ASSERT_TRUE(pending.isDone());
    // The caller that was already waiting still gets its reply.
    EXPECT_EQ(*pending.get(), parsed(R"([{"stale":true}])"));
    EXPECT_EQ(cache.entryCount(), 0);

    SharedResult<SharedJson> next = start(backend.loader());
    EXPECT_EQ(backend.loads.size(), 2) << "the next call goes to the backend";
    backend.loads[1].setValue(parsed("[2]"));
    // This load began after the change and nothing moved since, so its reply is stored.
    EXPECT_EQ(cache.entryCount(), 1);
}

TEST_F(ReadCacheTest, AGenerationChangeEmptiesTheCacheAtItsNextRead) {
    CountingLoader backend{parsed("[1]")};
    read(backend.loader());
    LedgraReadCache::invalidateAll();
    EXPECT_EQ(cache.entryCount(), 1) << "the cache reacts only when next used";
    // This read notices the new generation, drops the old entry and loads again.
    read(backend.loader());
    EXPECT_EQ(backend.loads, 2);
}

TEST_F(ReadCacheTest, AFailedLoadFailsEveryWaiterAndLeavesNothing) {
    ScriptedLoader backend;
    SharedResult<SharedJson> first = start(backend.loader());
    SharedResult<SharedJson> second = start(backend.loader());
    // Both readers share this single load, so one error must reach both.
    backend.loads[0].setError(std::make_exception_ptr(TimeoutException(QStringLiteral("trop long"))));
    ASSERT_TRUE(first.isDone() && second.isDone());
    EXPECT_THROW(first.get(), TimeoutException);
    EXPECT_THROW(second.get(), TimeoutException);
    EXPECT_EQ(cache.entryCount(), 0);
    EXPECT_EQ(cache.inFlightCount(), 0);
    // Left open on purpose: it proves that a failure is not remembered, and it is the one load
    // still counted further down.
    start(backend.loader());
    EXPECT_EQ(backend.loads.size(), 2);

    // A loader that throws while starting is a failed load too.
    int starts = 0;
    // Without a co_return this is a plain function, so it throws before it can return a task.
    const auto throwing = [&starts]() -> QCoro::Task<Json> {
        ++starts;
        throw StateException(QStringLiteral("x"));
    };
    const Json parameters{{"p", 1}};
    EXPECT_THROW(read(throwing, parameters), StateException);
    // The second attempt must run the loader again; a leftover in-flight mark would make it wait
    // for a load that does not exist.
    EXPECT_THROW(read(throwing, parameters), StateException);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(cache.inFlightCount(), 1) << "only the unsettled load of another key";
    backend.loads[1].setValue(Json::array());
    EXPECT_EQ(cache.inFlightCount(), 0);
}

TEST_F(ReadCacheTest, AnotherUserOrTokenNeverSeesThePreviousScope) {
    CountingLoader backend{parsed("[1]")};
    read(backend.loader(), Json::object(), QStringLiteral("user-1:token-1"));
    read(backend.loader(), Json::object(), QStringLiteral("user-2:token-9"));
    // Same user with another token: the scope is compared as a whole, so a new token alone empties
    // the cache.
    read(backend.loader(), Json::object(), QStringLiteral("user-2:token-10"));
    EXPECT_EQ(backend.loads, 3);
    // Three scopes were read but one entry remains, as the cache holds a single scope at a time.
    EXPECT_EQ(cache.entryCount(), 1);
    read(backend.loader(), Json::object(), QStringLiteral("user-1:token-1"));
    EXPECT_EQ(backend.loads, 4) << "going back to a scope starts from empty";
}

TEST_F(ReadCacheTest, AScopeChangeDuringALoadKeepsItsReplyOutAndStartsAFreshLoad) {
    ScriptedLoader backend;
    SharedResult<SharedJson> old = start(backend.loader(), Json::object(), QStringLiteral("user-1:token-1"));
    SharedResult<SharedJson> fresh = start(backend.loader(), Json::object(), QStringLiteral("user-1:token-2"));
    ASSERT_EQ(backend.loads.size(), 2) << "the new scope does not share the old scope's load";
    // The new scope's reply comes first and the old one last, the order in which a late reply
    // could overwrite the current entry.
    backend.loads[1].setValue(parsed(R"(["new"])"));
    backend.loads[0].setValue(parsed(R"(["old"])"));
    EXPECT_EQ(*old.get(), parsed(R"(["old"])"));
    EXPECT_EQ(*fresh.get(), parsed(R"(["new"])"));
    ASSERT_EQ(cache.entryCount(), 1);
    // Must be a hit: a miss would open a scripted load that nothing here settles.
    EXPECT_EQ(read(backend.loader(), Json::object(), QStringLiteral("user-1:token-2")), parsed(R"(["new"])"));
}

TEST(LedgraReadCacheAttachment, OneCachePerOwnerLivingWithIt) {
    auto owner = std::make_unique<QObject>();
    LedgraReadCache &first = LedgraReadCache::attachedTo(*owner);
    // A second request for the same owner finds the existing cache, so users of one owner share
    // entries.
    EXPECT_EQ(&LedgraReadCache::attachedTo(*owner), &first);
    QObject other;
    EXPECT_NE(&LedgraReadCache::attachedTo(other), &first);
    // A QPointer turns null when its object is destroyed, which makes the end of the cache visible
    // without touching it.
    QPointer<LedgraReadCache> watch(&first);
    // The cache dies with its owner, so the reference first must not be used after this step.
    owner.reset();
    EXPECT_TRUE(watch.isNull());
}
