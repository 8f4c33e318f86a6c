/*
 * Checks the transport that carries selects and remote functions over the backend client: what
 * goes on the wire, which calls move the write generation, which reads share a cached answer and
 * what ends that sharing. TransportWireTest runs the real client against the loopback server, and
 * startClient() has to come before `client`, `transport` or rpc() is used. The last test takes a
 * fake client instead, so that it can swap the session by hand. The session probe is covered too,
 * because its idea of a valid session is stricter than the client's own expiry test.
 */
#include "await_task.h"
#include "fake_backend_client.h"
#include "fake_clock.h"
#include "loopback_http_server.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_write_generation.h"
#include "core/persistence/postgrest_repository_error_mapper.h"
#include "integrations/supabase/backend_session_store.h"
#include "integrations/supabase/supabase_backend_client.h"
#include "integrations/supabase/supabase_ledgra_session_probe.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include <gtest/gtest.h>

using namespace ledgra;
using namespace std::chrono_literals;
using test::LoopbackHttpServer;
using test::ScriptedReply;

namespace {

const QString kUser = QStringLiteral("2c9d4e1f-7a3b-4c5d-8e6f-0a1b2c3d4e5f");

QByteArray storedSession(qint64 expiresAt, const QString &token = QStringLiteral("access-1")) {
    return QByteArray::fromStdString(Json{{"version", 1},
                                          {"user_id", kUser.toStdString()},
                                          {"access_token", token.toStdString()},
                                          {"refresh_token", "refresh-1"},
                                          {"expires_at", expiresAt}}
                                         .dump());
}

Json bodyOf(const test::RecordedRequest &request) {
    return parseJson(request.body, QStringLiteral("corps"));
}

// The real backend client against the loopback server, with time in the test's hands.
struct TransportWireTest : ::testing::Test {
    test::FakeClock clock;
    LoopbackHttpServer server;
    std::shared_ptr<InMemorySessionStore> store = std::make_shared<InMemorySessionStore>();
    std::unique_ptr<SupabaseBackendClient> client;
    // Declared after `client` so that it is destroyed before the client it works through.
    std::unique_ptr<SupabaseLedgraTransport> transport;

    // Without a stored session unless `expiresIn` is given.
    void startClient(std::optional<std::chrono::seconds> expiresIn) {
        // With no `expiresIn` an entry already in the store stays there, so a test that starts
        // several clients has to clear the store itself.
        if (expiresIn) {
            store->setStored(storedSession(clock.now().secondsSinceEpoch() + expiresIn->count()));
        }
        SupabaseClientOptions options;
        // Kept small so that the sessions of 20, 29 and 31 seconds used below lie outside the
        // margin and the client does not renew them mid-test.
        options.refreshMargin = 10s;
        client = std::make_unique<SupabaseBackendClient>(server.baseUrl(), QStringLiteral("public-key"), store, clock,
                                                         options);
        test::awaitTask(client->start());
        transport = std::make_unique<SupabaseLedgraTransport>(*client, clock);
    }

    Json rpc(const char *name, Json parameters, const char *schema = "ledgra") {
        return test::awaitTask(
            transport->rpc(RemoteFunction{QString::fromLatin1(schema), QString::fromLatin1(name)},
                           std::move(parameters)));
    }
};

} // namespace

TEST_F(TransportWireTest, SelectSendsFiltersInOrderTheOrderAndTheLimit) {
    startClient(1h);
    server.route("GET", "/rest/v1/stores", ScriptedReply::json(200, R"([{"id":"b","n":1.0},{"id":"a","n":null}])"));
    // The counter is compared with a reading taken beforehand; the tests assume no starting value.
    const qint64 generation = ledgraWriteGeneration();
    const RemoteRows rows = test::awaitTask(transport->select(RemoteSelectRequest{
        QStringLiteral("ledgra"),
        QStringLiteral("stores"),
        QStringLiteral("id,workspace_id,name"),
        QStringLiteral("id"),
        11,
        {{QStringLiteral("workspace_id"), QStringLiteral("w&1"), RemoteFilterOperator::equal},
         {QStringLiteral("id"), QStringLiteral("a b"), RemoteFilterOperator::greaterThan},
         {QStringLiteral("id"), QStringLiteral("é+"), RemoteFilterOperator::greaterThan}}}));

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["id"], "b");
    // The 1.0 in the reply has to stay a float and not turn into an integer on the way.
    EXPECT_TRUE(rows[0]["n"].is_number_float());
    EXPECT_EQ(ledgraWriteGeneration(), generation) << "a select never moves the generation";

    ASSERT_EQ(server.requests().size(), 1);
    const auto &request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/rest/v1/stores");
    using Item = std::pair<QString, QString>;
    // Compared as a list, so order counts: the filters follow `select` as given, and both
    // conditions on `id` survive instead of one replacing the other. The values hold characters
    // that need encoding: a bare `&` in `eq.w&1` would split it into two items.
    EXPECT_EQ(request.queryItems(), (QList<Item>{{QStringLiteral("select"), QStringLiteral("id,workspace_id,name")},
                                                 {QStringLiteral("workspace_id"), QStringLiteral("eq.w&1")},
                                                 {QStringLiteral("id"), QStringLiteral("gt.a b")},
                                                 {QStringLiteral("id"), QStringLiteral("gt.é+")},
                                                 {QStringLiteral("order"), QStringLiteral("id.asc.nullslast")},
                                                 {QStringLiteral("limit"), QStringLiteral("11")}}));
    EXPECT_EQ(request.header("Accept-Profile"), "ledgra");
    EXPECT_EQ(request.header("Authorization"), "Bearer access-1");
}

TEST_F(TransportWireTest, SelectGivesUpAfterTwentySecondsAndDropsTheLateAnswer) {
    startClient(1h);
    ScriptedReply late = ScriptedReply::json(200, R"([{"id":"late"}])");
    // Real time, while the deadline runs on the fake clock: the time-out comes first and the
    // answer arrives while the test is still running.
    late.delay = 300ms;
    server.route("GET", "/rest/v1/stores", late);
    auto pending = SharedResult<RemoteRows>::start(transport->select(
        RemoteSelectRequest{QStringLiteral("ledgra"), QStringLiteral("stores"), QStringLiteral("id"),
                            QStringLiteral("id"), 1, {}}));
    ASSERT_TRUE(server.waitForRequests(1));
    // The request itself names no time limit, yet one of twenty seconds applies: at 19'999 ms the
    // call is pending, and one more millisecond ends it.
    clock.advance(19'999ms);
    EXPECT_FALSE(pending.isDone());
    clock.advance(1ms);
    ASSERT_TRUE(pending.isDone());
    EXPECT_THROW(pending.get(), TimeoutException);
    // Inside a repository guard the time-out is the unavailable failure.
    try {
        // The guard is handed a task of the same shared result, so it meets the failure already
        // held and no second select is sent.
        test::awaitTask(PostgrestRepositoryErrorMapper::guard(QStringLiteral("lecture des boutiques"),
                                                              [pending] { return pending.task(); }));
        ADD_FAILURE();
    } catch (const RepositoryUnavailable &e) {
        EXPECT_EQ(e.message(), QStringLiteral("lecture des boutiques est temporairement indisponible."));
    }
    test::processEvents();
    // The condition is never true, so this waits the full 500 ms, well past the 300 ms answer. If
    // the abandoned call were resumed, it would happen here and not after the test.
    test::waitUntil([] { return false; }, 500ms); // the late answer arrives and reaches nobody
}

TEST_F(TransportWireTest, WritesAndFreshReadsMoveTheGenerationOnTheWire) {
    startClient(1h);
    server.route("POST", "/rest/v1/rpc/issue_invoice_v1", ScriptedReply::json(200, R"({"ok":true})"));
    server.route("POST", "/rest/v1/rpc/read_invoice_v1", ScriptedReply::json(200, "[]"));
    server.route("POST", "/rest/v1/rpc/void_invoice_v1",
                 ScriptedReply::json(409, R"({"code":"40001","message":"invoice_revision_conflict"})"));
    server.route("POST", "/rest/v1/rpc/read_missing_v1", ScriptedReply::json(404, R"({"code":"PGRST202","message":"x"})"));

    struct Case {
        const char *name;
        bool fails;
        // How far one call moves the write generation.
        qint64 delta;
    };
    // The name decides what counts as a read: `read_` leaves the counter alone on success, while
    // the two other names are treated as writes and move it by 2. In these cases a failure adds
    // one more, so the write goes from 2 to 3 and the read from 0 to 1.
    for (const Case &c : std::vector<Case>{{"issue_invoice_v1", false, 2},
                                           {"read_invoice_v1", false, 0},
                                           {"void_invoice_v1", true, 3},
                                           {"read_missing_v1", true, 1}}) {
        const qint64 before = ledgraWriteGeneration();
        Json parameters{{"p_invoice_id", "i-1"}, {"p_amount", 12.0}};
        const RemoteFunction function{QStringLiteral("ledgra"), QString::fromLatin1(c.name)};
        auto call = SharedResult<Json>::start(transport->rpc(function, parameters));
        parameters["p_amount"] = 99; // later changes of the caller's map do not reach the request
        ASSERT_TRUE(test::waitUntil([&] { return call.isDone(); }));
        EXPECT_EQ(ledgraWriteGeneration() - before, c.delta) << c.name;
        if (c.fails) {
            try {
                call.get();
                ADD_FAILURE() << c.name;
            } catch (const BackendRestException &e) {
                // Still the client's failure, and readable by the error mapper.
                EXPECT_NE(dynamic_cast<const RemoteRestFailure *>(&e), nullptr);
            }
        }
        // The body must still show 12.0, the amount at the time of the call, and not the 99 set
        // afterwards.
        const auto &request = server.requests().last();
        EXPECT_EQ(request.path, "/rest/v1/rpc/" + QByteArray(c.name));
        EXPECT_EQ(bodyOf(request), Json({{"p_invoice_id", "i-1"}, {"p_amount", 12.0}}));
        EXPECT_EQ(request.header("Content-Profile"), "ledgra");
    }

    try {
        // Through the guard, the 409 with code 40001 becomes a write conflict whose text names the
        // operation passed in.
        test::awaitTask(PostgrestRepositoryErrorMapper::guard(QStringLiteral("annulation de facture"), [this] {
            const RemoteFunction voiding{QStringLiteral("ledgra"), QStringLiteral("void_invoice_v1")};
            return transport->rpc(voiding, Json::object());
        }));
        ADD_FAILURE();
    } catch (const RepositoryWriteConflict &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Conflit détecté pour annulation de facture."));
    }
}

TEST_F(TransportWireTest, CachedNamesShareOneRequestPerScopeWhileTheSessionHolds) {
    startClient(1h);
    server.route("POST", "/rest/v1/rpc/list_catalog_admin_v1", ScriptedReply::json(200, R"([{"id":1}])"));
    server.route("POST", "/rest/v1/rpc/ledgra_pixel_read_v1", ScriptedReply::json(200, R"({"pixel":null})"));
    const qint64 before = ledgraWriteGeneration();
    const Json parameters{{"p_workspace_id", "w"}, {"p_filter", {{"b", 1}, {"a", 2}}}};
    const RemoteFunction catalog{QStringLiteral("ledgra"), QStringLiteral("list_catalog_admin_v1")};
    // Both calls start before either is awaited, so the second finds the first still under way and
    // has to join it instead of sending its own request.
    auto first = SharedResult<Json>::start(transport->rpc(catalog, parameters));
    auto second = SharedResult<Json>::start(transport->rpc(catalog, parameters));
    ASSERT_TRUE(test::waitUntil([&] { return first.isDone() && second.isDone(); }));
    EXPECT_EQ(first.get(), Json::parse(R"([{"id":1}])"));
    EXPECT_EQ(second.get(), first.get());
    // Another transport over the same client shares the cache.
    SupabaseLedgraTransport other(*client, clock);
    EXPECT_EQ(test::awaitTask(other.rpc(catalog, parameters)),
              first.get());
    // Same address, so the cache goes with the client and not with the transport built on it.
    EXPECT_EQ(&other.readCache(), &transport->readCache());
    EXPECT_EQ(server.requests().size(), 1);
    // The same name in another schema is not cached.
    server.route("POST", "/rest/v1/rpc/list_catalog_admin_v1", ScriptedReply::json(200, "[]"));
    rpc("list_catalog_admin_v1", parameters, "kelvro");
    rpc("list_catalog_admin_v1", parameters, "kelvro");
    // One request from the cached part plus two here: caching depends on the schema as well as on
    // the name.
    EXPECT_EQ(server.requests().size(), 3);
    // A cached name without a read prefix is no write on the cached path.
    rpc("ledgra_pixel_read_v1", Json::object(), "public");
    rpc("ledgra_pixel_read_v1", Json::object(), "public");
    // Two calls but only one more request, 3 + 1, so this name is cached under `public`.
    EXPECT_EQ(server.requests().size(), 4);
    // None of the calls so far moved the counter, neither the uncached `list_` reads nor the
    // cached name that lacks a read prefix.
    EXPECT_EQ(ledgraWriteGeneration(), before);

    // A write empties it: the next read goes to the backend again.
    server.route("POST", "/rest/v1/rpc/issue_invoice_v1", ScriptedReply::json(200, "null"));
    rpc("issue_invoice_v1", Json::object());
    rpc("ledgra_pixel_read_v1", Json::object(), "public");
    // The write and the repeated read both reach the server: 4 + 2. Served from the old cache, the
    // read would have left the count at 5.
    EXPECT_EQ(server.requests().size(), 6);
}

TEST_F(TransportWireTest, CachedNamesGoTheUncachedWayWithoutAGoodSession) {
    struct Case {
        std::optional<std::chrono::seconds> expiresIn;
        const char *name;
        const char *schema;
        qint64 delta;
    };
    // No session, or one with less than the 30-second margin left, means no caching. The call then
    // falls back to being judged by its name: `list_` and `read_` leave the counter alone, while
    // the other two move it by 2 like a write.
    for (const Case &c : std::vector<Case>{{std::nullopt, "shop_store_catalog_workspace_v1", "public", 2},
                                           {std::nullopt, "list_catalog_admin_v1", "ledgra", 0},
                                           {20s, "catalog_public_product_sources_v1", "ledgra", 2},
                                           {29s, "read_stock_summary_v2", "kelvro", 0}}) {
        // Whatever the previous case's client left in the store must not give this one a session.
        store->setStored(std::nullopt);
        startClient(c.expiresIn);
        // Requests of the previous case, if kept, would spoil the count of two below.
        server.clearRequests();
        server.setDefaultReply(ScriptedReply::json(200, "[]"));
        const qint64 before = ledgraWriteGeneration();
        rpc(c.name, Json::object(), c.schema);
        rpc(c.name, Json::object(), c.schema);
        EXPECT_EQ(server.requests().size(), 2) << c.name << " is not cached";
        // Two calls were made, so the counter moves by twice the delta: 4 for the names treated as
        // writes, 0 for the others.
        EXPECT_EQ(ledgraWriteGeneration() - before, 2 * c.delta) << c.name;
    }
}

TEST_F(TransportWireTest, SessionProbeReadsTheClientSession) {
    // One second more than the probe's limit, so that a single tick of the clock makes the session
    // invalid.
    startClient(31s);
    SupabaseLedgraSessionProbe probe(*client, clock);
    LedgraSessionSnapshot snapshot = test::awaitTask(probe.snapshot());
    EXPECT_TRUE(snapshot.isValid());
    EXPECT_EQ(snapshot.userId(), kUser);
    test::awaitTask(probe.requireValidSession());

    QObject context;
    QList<LedgraSessionSnapshot> seen;
    probe.changes(&context, [&seen](const LedgraSessionSnapshot &s) { seen.append(s); });
    // The first snapshot is delivered inside changes() itself, with no turn of the event loop in
    // between.
    ASSERT_EQ(seen.size(), 1) << "the latest state first";
    EXPECT_TRUE(seen[0].isValid());

    clock.advance(1s); // now 30 s before the end: no longer valid
    snapshot = test::awaitTask(probe.snapshot());
    EXPECT_FALSE(snapshot.isValid());
    // A session too close to its end still names its user; only the sign-out further down clears
    // that.
    EXPECT_EQ(snapshot.userId(), kUser);
    try {
        test::awaitTask(probe.requireValidSession());
        ADD_FAILURE();
    } catch (const StateException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Session Ledgra indisponible."));
    }

    server.route("POST", "/auth/v1/logout", ScriptedReply::json(204, ""));
    test::awaitTask(client->signOut());
    // A lower bound, because only the last snapshot matters here, not how many led to it.
    ASSERT_GE(seen.size(), 2);
    EXPECT_FALSE(seen.last().isValid());
    EXPECT_EQ(seen.last().userId(), std::nullopt);
    EXPECT_EQ(test::awaitTask(probe.snapshot()), LedgraSessionSnapshot());
}

TEST(SupabaseLedgraSessionProbe, SnapshotOfASession) {
    const Instant now = Instant::fromSecondsSinceEpoch(1'800'000'000);
    const auto session = [&](std::optional<qint64> expiresIn, QString user) {
        std::optional<qint64> expiresAt;
        if (expiresIn) {
            expiresAt = now.secondsSinceEpoch() + *expiresIn;
        }
        return std::optional<BackendSession>(BackendSession{std::move(user), QStringLiteral("a"), QStringLiteral("r"), expiresAt});
    };
    // The probe wants strictly more than 30 seconds: 31 is valid and 30 is not, whereas the
    // client's own expiry test still accepts exactly 30.
    EXPECT_TRUE(SupabaseLedgraSessionProbe::snapshotOf(session(31, kUser), now).isValid());
    EXPECT_FALSE(SupabaseLedgraSessionProbe::snapshotOf(session(30, kUser), now).isValid());
    EXPECT_FALSE(SupabaseLedgraSessionProbe::snapshotOf(session(std::nullopt, kUser), now).isValid())
        << "unlike the client's own expiry test";
    // A blank user id makes the snapshot invalid even with an hour left.
    EXPECT_FALSE(SupabaseLedgraSessionProbe::snapshotOf(session(3600, QStringLiteral(" ")), now).isValid());
    EXPECT_EQ(SupabaseLedgraSessionProbe::snapshotOf(std::nullopt, now), LedgraSessionSnapshot());
}

TEST(SupabaseLedgraTransport, ARefreshedTokenOrAnotherUserStartsFromAnEmptyCache) {
    test::FakeClock clock;
    test::FakeBackendClient client;
    const qint64 expiry = clock.now().secondsSinceEpoch() + 3600;
    client.signInAs(BackendSession{kUser, QStringLiteral("token-1"), QStringLiteral("r"), expiry});
    client.onRpc = [](const test::FakeBackendClient::RpcCall &) { return Json::array({1}); };
    SupabaseLedgraTransport transport(client, clock);
    const auto read = [&] {
        const RemoteFunction summary{QStringLiteral("kelvro"), QStringLiteral("read_stock_summary_v2")};
        return test::awaitTask(transport.rpc(summary, Json{{"p_workspace_id", "w"}}));
    };
    read();
    read();
    EXPECT_EQ(client.rpcCalls.size(), 1);
    // Same user and same expiry, so the new token alone must be enough to drop the cached answer.
    client.refreshTo(BackendSession{kUser, QStringLiteral("token-2"), QStringLiteral("r"), expiry});
    read();
    EXPECT_EQ(client.rpcCalls.size(), 2);
    // The token stays `token-2` here, so only the user differs; the cache has to look at both.
    client.signInAs(BackendSession{QStringLiteral("another-user"), QStringLiteral("token-2"), QStringLiteral("r"), expiry});
    read();
    read();
    // One call for each of the three sessions; the repeated reads were answered from the cache.
    EXPECT_EQ(client.rpcCalls.size(), 3);
    EXPECT_EQ(client.rpcCalls.last().arguments, Json({{"p_workspace_id", "w"}}));
    EXPECT_EQ(client.rpcCalls.last().timeout, std::nullopt) << "an rpc has no limit of its own";
}
