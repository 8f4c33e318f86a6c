/*
 * Follows a session through the client: saved at sign-in, restored at start, renewed ahead of its
 * expiry, and dropped on a refusal or a sign-out. Most tests seed the store before makeClient(),
 * because start() reads it, then move the fake clock to set off timers; real time passes only for
 * the loopback replies. They compare the events a listener saw, the current session and the stored
 * entry, which have to agree at the end.
 */
#include "supabase_client_fixture.h"

#include "integrations/supabase/backend_session_codec.h"

#include <QTcpServer>

using namespace ledgra;
using namespace ledgra::test;

namespace {

BackendSelectRequest storesRequest() {
    return {QStringLiteral("ledgra"), QStringLiteral("stores"), QStringLiteral("id"), {}, {}, std::nullopt, std::nullopt};
}

// Compares the whole target, query included, so a refresh is told apart from other requests to the
// token path.
int countTargets(const LoopbackHttpServer &server, const QByteArray &target) {
    int count = 0;
    for (const RecordedRequest &request : server.requests()) {
        count += request.target == target ? 1 : 0;
    }
    return count;
}

const QByteArray kRefreshTarget = "/auth/v1/token?grant_type=refresh_token";

} // namespace

TEST_F(SupabaseClientTest, ASignedInSessionIsStoredAndRestoredWithoutTheNetwork) {
    makeClient();
    const BackendSession signedIn = signIn();
    ASSERT_TRUE(store->stored());
    const Json stored = Json::parse(store->stored()->toStdString());
    EXPECT_EQ(stored["user_id"], kUserId.toStdString());
    EXPECT_EQ(stored["access_token"], "access-1");
    EXPECT_EQ(stored["refresh_token"], "refresh-1");
    EXPECT_EQ(stored["expires_at"], *signedIn.expiresAt);

    // Ends the first client before the next one starts, so the session can only come back through
    // the store.
    client.reset();
    makeClient();
    EXPECT_EQ(client->currentSession(), signedIn);
    QList<BackendAuthState> seen;
    QObject listener;
    client->subscribeAuthState(&listener, [&](const BackendAuthState &state) { seen.append(state); });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first(), (BackendAuthState{BackendAuthEvent::signedIn, signedIn}));
    // Gives a request sent in the background the chance to show up before the check that there was
    // none.
    processEvents();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SupabaseClientTest, AStartWithoutStoredSessionAnnouncesSignedOut) {
    store->setStored(QByteArray("{not a session"));
    makeClient();
    ASSERT_TRUE(client->latestAuthState());
    EXPECT_EQ(client->latestAuthState()->event, BackendAuthEvent::signedOut);
    EXPECT_FALSE(client->currentSession());
    // Lets the removal of the entry finish, as start() is not relied on to have waited for it.
    processEvents();
    EXPECT_FALSE(store->stored()); // an unreadable entry is dropped
}

TEST(BackendStoredSession, IsReadAsStrictlyAsASessionFromAReply) {
    const BackendSession kept{kUserId, QStringLiteral("a"), QStringLiteral("r"), 1'767'229'200};
    EXPECT_EQ(decodeStoredBackendSession(encodeStoredBackendSession(kept)), kept);
    const BackendSession open{kUserId, QStringLiteral("a"), QStringLiteral("r"), std::nullopt};
    EXPECT_EQ(decodeStoredBackendSession(encodeStoredBackendSession(open)), open);

    const QByteArray user = "\"user_id\":\"6f1c2d3e-0000-4000-8000-00000000abcd\"";
    const QByteArray tokens = "\"access_token\":\"a\",\"refresh_token\":\"r\"";
    struct Case {
        const char *why;
        QByteArray secret;
    };
    // The entries are spoiled variants of a text that is otherwise accepted. Repeated keys are
    // refused because a lenient parser would quietly pick one of the two values.
    // 9223372036854775807 is the largest qint64, so it fits the type and must be refused for its
    // range.
    const std::vector<Case> refused{
        {"a decimal version", "{\"version\":1.0," + user + "," + tokens + "}"},
        {"a text version", "{\"version\":\"1\"," + user + "," + tokens + "}"},
        {"another version", "{\"version\":2," + user + "," + tokens + "}"},
        {"no version", "{" + user + "," + tokens + "}"},
        {"a blank user", "{\"version\":1,\"user_id\":\"  \"," + tokens + "}"},
        {"an empty token", "{\"version\":1," + user + ",\"access_token\":\"\",\"refresh_token\":\"r\"}"},
        {"an expiry in text", "{\"version\":1," + user + "," + tokens + ",\"expires_at\":\"1767229200\"}"},
        {"a fractional expiry", "{\"version\":1," + user + "," + tokens + ",\"expires_at\":1767229200.5}"},
        {"an expiry past any date", "{\"version\":1," + user + "," + tokens + ",\"expires_at\":9223372036854775807}"},
        {"a repeated user", "{\"version\":1," + user + ",\"user_id\":\"someone-else\"," + tokens + "}"},
        {"a repeated token", "{\"version\":1," + user + "," + tokens + ",\"access_token\":\"b\"}"},
        {"a list", "[{\"version\":1," + user + "," + tokens + "}]"},
        {"nesting past the limit", "{\"version\":1," + user + "," + tokens + ",\"x\":" +
                                        QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}"},
    };
    for (const Case &c : refused) {
        EXPECT_EQ(decodeStoredBackendSession(c.secret), std::nullopt) << c.why;
    }
    // The same building blocks without a flaw are accepted, so the refusals above come from the
    // flaws and not from the shared parts. A missing expiry reads as none.
    EXPECT_EQ(decodeStoredBackendSession("{\"version\":1," + user + "," + tokens + "}"), open);
}

TEST_F(SupabaseClientTest, AnExpiredStoredSessionIsRefreshedInTheBackground) {
    const BackendSession expired = session(QStringLiteral("old"), -60);
    const BackendSession renewed = session(QStringLiteral("new"));
    storeSession(expired);
    ScriptedReply answer = ScriptedReply::json(200, sessionReply(renewed));
    // Keeps the refresh open long enough to see the old session in place after the start.
    answer.delay = std::chrono::milliseconds(50);
    server.route("POST", "/auth/v1/token", answer);

    makeClient();
    EXPECT_EQ(client->currentSession(), expired); // the start did not wait for the refresh
    QList<BackendAuthEvent> events;
    QObject listener;
    client->subscribeAuthState(&listener, [&](const BackendAuthState &state) { events.append(state.event); });

    ASSERT_TRUE(waitUntil([&] { return client->currentSession() == renewed; }));
    // The first event is the replay of the restored session, which is announced as signed in
    // although it has expired.
    EXPECT_EQ(events, (QList<BackendAuthEvent>{BackendAuthEvent::signedIn, BackendAuthEvent::tokenRefreshed}));
    ASSERT_TRUE(store->stored());
    EXPECT_EQ(Json::parse(store->stored()->toStdString())["access_token"], "access-new");
}

TEST_F(SupabaseClientTest, AFarExpiryIsRefreshedWithinWhatATimerCanWait) {
    // Years away: past the int milliseconds of Qt's timers, once 24.8 days.
    storeSession(session(QStringLiteral("far"), 10LL * 365 * 24 * 3600));
    server.route("POST", "/auth/v1/token", ScriptedReply::json(200, sessionReply(session(QStringLiteral("new")))));
    makeClient();
    // One millisecond before the limit no refresh may have gone out; the next one fires the
    // shortened timer, which refreshes although the expiry is still years away.
    clock.advance(std::chrono::milliseconds(std::numeric_limits<int>::max() - 1));
    processEvents();
    EXPECT_EQ(countTargets(server, kRefreshTarget), 0);
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(countTargets(server, kRefreshTarget), 1);
}

TEST_F(SupabaseClientTest, CallsThatFindAnExpiringTokenShareOneRefresh) {
    storeSession(session(QStringLiteral("old"), 3600));
    makeClient();
    // Sets the wall time instead of calling advance(), so that the calls, and not the refresh
    // timer, are the first to find the token near its end.
    clock.setWall(clock.now().plus(std::chrono::seconds(3600 - 60))); // expires in one minute
    const BackendSession renewed = session(QStringLiteral("new"));
    ScriptedReply refreshed = ScriptedReply::json(200, sessionReply(renewed));
    // The refresh is still unanswered when the second select starts, so that call has to join it.
    refreshed.delay = std::chrono::milliseconds(100);
    server.route("POST", "/auth/v1/token", refreshed);
    server.route("GET", "/rest/v1/stores", ScriptedReply::json(200, "[]"));

    SharedResult<Json> first = SharedResult<Json>::start(client->select(storesRequest()));
    SharedResult<Json> second = SharedResult<Json>::start(client->select(storesRequest()));
    awaitTask(first.task());
    awaitTask(second.task());

    EXPECT_EQ(countTargets(server, kRefreshTarget), 1);
    int reads = 0;
    for (const RecordedRequest &request : server.requests()) {
        if (request.path == "/rest/v1/stores") {
            ++reads;
            // Neither read may go ahead with the old token while the refresh is under way.
            EXPECT_EQ(request.header("authorization"), "Bearer access-new");
        }
    }
    EXPECT_EQ(reads, 2);
}

TEST_F(SupabaseClientTest, ARefusedRefreshSignsOut) {
    storeSession(session(QStringLiteral("old"), 3600));
    makeClient();
    QList<BackendAuthState> seen;
    QObject listener;
    client->subscribeAuthState(&listener, [&](const BackendAuthState &state) { seen.append(state); });
    server.route("POST", "/auth/v1/token",
                 ScriptedReply::json(400, R"({"code":400,"error_code":"refresh_token_not_found","msg":"Invalid Refresh Token: Refresh Token Not Found"})"));

    const auto refused = expectFailure<BackendAuthException>(failureOf(client->refreshSession()));
    EXPECT_EQ(refused.code(), QStringLiteral("refresh_token_not_found"));
    EXPECT_FALSE(client->currentSession());
    // The replayed sign-in and one sign-out: the refusal is announced once.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.last(), (BackendAuthState{BackendAuthEvent::signedOut, std::nullopt}));
    processEvents();
    EXPECT_FALSE(store->stored());
}

TEST_F(SupabaseClientTest, ARefreshThatGetsNoAnswerKeepsTheSessionAndIsRetried) {
    const BackendSession current = session(QStringLiteral("old"), 3600);
    storeSession(current);
    makeClient();
    ScriptedReply unanswered = ScriptedReply::json(503, "{}");
    // Far longer in real time than the test takes, so the client's own deadline ends the attempt,
    // not the 503.
    unanswered.delay = std::chrono::seconds(5);
    server.enqueue(unanswered);
    // Counted from the start of the test. At least 3480 seconds have passed when the retry is
    // answered, so a 3600-second session would already be due for its next refresh.
    const BackendSession renewed = session(QStringLiteral("new"), 7200);
    server.enqueue(ScriptedReply::json(200, sessionReply(renewed)));

    // The refresh is due 120 seconds before the expiry, that is at 3480 seconds: at 3479 it is
    // still quiet, and the next second sends it.
    clock.advance(std::chrono::seconds(3600 - 121));
    processEvents();
    EXPECT_TRUE(server.requests().isEmpty());
    clock.advance(std::chrono::seconds(1)); // the refresh ahead of expiry
    ASSERT_TRUE(server.waitForRequests(1));
    // Running out of time is not a refusal: the session stays, and a retry is set for
    // `refreshRetry` later.
    clock.advance(options.authTimeout);
    EXPECT_EQ(client->currentSession(), current);
    clock.advance(options.refreshRetry);
    ASSERT_TRUE(waitUntil([&] { return client->currentSession() == renewed; }));
    EXPECT_EQ(countTargets(server, kRefreshTarget), 2);
}

TEST_F(SupabaseClientTest, SignOutWorksOfflineAndLeavesNothingStored) {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QUrl offline(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
    probe.close();
    storeSession(session(QStringLiteral("1")));
    makeClient(offline);
    ASSERT_TRUE(client->currentSession());
    QList<BackendAuthEvent> events;
    QObject listener;
    client->subscribeAuthState(&listener, [&](const BackendAuthState &state) { events.append(state.event); });

    // No server listens at this address, so the local session and its stored copy have to go
    // without the backend's answer.
    awaitTask(client->signOut());

    EXPECT_FALSE(client->currentSession());
    EXPECT_FALSE(store->stored());
    EXPECT_EQ(events, (QList<BackendAuthEvent>{BackendAuthEvent::signedIn, BackendAuthEvent::signedOut}));
    // A StateException and not a network failure: the call stops for want of a session before the
    // closed address matters.
    expectFailure<StateException>(failureOf(client->invokeFunction(QStringLiteral("ledgra-meta-connection"), Json::object())));
}

TEST_F(SupabaseClientTest, AClientEndedDuringABackgroundRefreshResumesNothing) {
    const BackendSession expired = session(QStringLiteral("old"), -60);
    storeSession(expired);
    ScriptedReply late = ScriptedReply::json(200, sessionReply(session(QStringLiteral("new"))));
    late.delay = std::chrono::milliseconds(100);
    server.route("POST", "/auth/v1/token", late);
    makeClient();
    // The refresh must be on the wire, so that the client is destroyed in the middle of it.
    ASSERT_TRUE(server.waitForRequests(1));
    const std::optional<QByteArray> kept = store->stored();

    client.reset();
    waitUntil([] { return false; }, std::chrono::milliseconds(300)); // past the late answer

    EXPECT_EQ(store->stored(), kept) << "the late answer is not stored";
    // A call left on the clock would later run against a client that no longer exists.
    EXPECT_EQ(clock.pendingCalls(), 0u) << "no deadline or retry is left behind";
}

namespace {

// The test's clock, whose timers can be refused.
class RefusingClock final : public LedgraClock {
public:
    explicit RefusingClock(LedgraClock &inner) : m_inner(inner) {}
    Instant now() const override { return m_inner.now(); }
    std::chrono::nanoseconds monotonic() const override { return m_inner.monotonic(); }
    // Throws before the inner clock is asked, so a refused timer leaves no call pending there.
    std::unique_ptr<ScheduledCall> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override {
        if (refusing) {
            throw StateException(QStringLiteral("Minuteur indisponible."));
        }
        return m_inner.schedule(delay, std::move(callback));
    }

    // Looked at on each schedule() call, so a test can switch it while a client already holds this
    // clock.
    bool refusing = false;

private:
    LedgraClock &m_inner;
};

} // namespace

TEST_F(SupabaseClientTest, ARestoreThatFailsPartWayStillEndsTheStart) {
    const BackendSession stored = session(QStringLiteral("1"));
    server.route("GET", "/rest/v1/stores", ScriptedReply::json(200, "[]"));
    const struct {
        const char *why;
        bool listenerFails;
        bool timersRefused;
        BackendAuthState state;
    } cases[] = {
        // The state was on the stream before its listener failed.
        {"a listener of the first state fails", true, false, {BackendAuthEvent::signedIn, stored}},
        {"before any state was announced", false, true, {BackendAuthEvent::signedOut, std::nullopt}},
    };
    for (const auto &c : cases) {
        storeSession(stored);
        // Declared before `restoring` so that it outlives the client using it.
        RefusingClock timers(clock);
        timers.refusing = c.timersRefused;
        SupabaseBackendClient restoring(server.baseUrl(), kPublicKey, store, timers, options);
        QObject listener;
        restoring.subscribeAuthState(&listener, [&](const BackendAuthState &) {
            if (c.listenerFails) {
                throw StateException(QStringLiteral("Écran indisponible."));
            }
        });

        // The two-second limit turns a start that never ends into a test failure instead of a
        // hang.
        ASSERT_NO_THROW(awaitTask(restoring.start(), std::chrono::seconds(2))) << c.why;
        // A failing listener costs nothing, as the restored session stays. A refused timer comes
        // before the announcement, so that start ends signed out.
        EXPECT_EQ(restoring.latestAuthState(), c.state) << c.why;
        EXPECT_EQ(restoring.currentSession(), c.state.session) << c.why;
        // Timers work again, so the select below tests the client and not the clock.
        timers.refusing = false;
        EXPECT_NO_THROW(awaitTask(restoring.select(storesRequest()))) << c.why << ": calls go on";
    }
}
