/*
 * Fetches the public runtime configuration from a loopback server and checks which replies are
 * used and which give way to the built-in configuration. A scripted reply is routed first, then
 * the load runs against that server's port with a fake clock. Two outcomes are kept apart: a
 * well-formed reply whose values are refused keeps its own error code, while a failed or malformed
 * fetch compares equal to the built-in one. The tests also check that the network client is gone
 * once the load has answered.
 */
#include "app/runtime/ledgra_public_runtime_configuration.h"

#include "await_task.h"
#include "fake_clock.h"
#include "loopback_http_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>

using namespace ledgra;
using namespace ledgra::test;
using namespace std::chrono_literals;

namespace {

const auto policy = LedgraSupabaseConfiguration::Policy::builtIn();
// Built from the policy's own host, so replies carrying this address pass the address check and a
// case can fail for another reason.
const QByteArray origin = "https://" + policy.makerApiHost.toUtf8();
const QByteArray path = LedgraPublicRuntimeConfiguration::kPath;

// The policy's prefix followed by 32 characters, a form the configuration accepts.
QByteArray publishableKey() {
    return policy.publishableKeyPrefix.toUtf8() + QByteArray(32, 'K');
}

// Has the three dot-separated parts of a JWT, with header and payload in unpadded base64url. The
// last part is a fixed text, not a computed signature, so acceptance here does not depend on
// verifying one.
QByteArray anonToken() {
    const auto part = [](const QByteArray &json) {
        return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return part(R"({"alg":"HS256"})") + '.' + part(R"({"role":"anon"})") + ".c2ln";
}

// Takes raw JSON text instead of an object, so a case can give a member twice or with a wrong
// type. The result ends in two closing braces, which some cases cut off to add a member inside
// "config".
QByteArray configBody(const QByteArray &members) {
    return R"({"ok":true,"config":{)" + members + "}}";
}

class RuntimeConfigurationFetch : public ::testing::Test {
protected:
    // The fake clock stands still during this call, so a slow machine cannot trigger the time
    // limit.
    LedgraSupabaseConfiguration fetch() {
        LedgraPublicRuntimeConfiguration::Options options;
        options.endpoint = LedgraRuntimeConfigurationEndpoint::loopbackForTests(server.port());
        options.clock = &clock;
        return awaitTask(LedgraPublicRuntimeConfiguration::load(options));
    }

    LedgraSupabaseConfiguration fetchReply(ScriptedReply reply) {
        // The route has to be in place before the load starts, since the request goes out during
        // fetch().
        server.route("GET", path, std::move(reply));
        return fetch();
    }

    // The fetch's own client is closed once it has answered.
    static bool clientsClosed() {
        // An object released with deleteLater lives until its deferred delete event is delivered,
        // so those events are flushed before counting. The search covers clients that are children
        // of the application object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return QCoreApplication::instance()->findChildren<QNetworkAccessManager *>().isEmpty();
    }

    LoopbackHttpServer server;
    FakeClock clock;
    const LedgraSupabaseConfiguration builtIn = LedgraSupabaseConfiguration::builtIn();
};

} // namespace

TEST_F(RuntimeConfigurationFetch, TheDeliveredBuiltInConfigurationIsUnusable) {
    // Because the built-in configuration is unusable, a usable result in the other tests must have
    // come from the server.
    EXPECT_EQ(builtIn.errorCode(), QStringLiteral("supabase_url_invalid"));
}

TEST_F(RuntimeConfigurationFetch, SendsOnePlainGetAndChecksTheReply) {
    // "OTHER" is an unknown member with a number as its value; it must not spoil the reply.
    const auto configuration = fetchReply(ScriptedReply::json(
        200, configBody(R"("SUPABASE_URL":")" + origin + R"(","SUPABASE_PUBLISHABLE_KEY":")" + publishableKey() +
                        R"(","OTHER":1)")));
    ASSERT_TRUE(configuration.isUsable());
    EXPECT_EQ(configuration.publishableKey(), QString::fromUtf8(publishableKey()));
    EXPECT_EQ(configuration.address(), QUrl(QString::fromUtf8(origin)));

    // The request is public: exactly one GET with no body, and no credentials or cookie in its
    // headers.
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, path);
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_TRUE(request.header("authorization").isEmpty());
    EXPECT_TRUE(request.header("apikey").isEmpty());
    EXPECT_TRUE(request.header("cookie").isEmpty());
    EXPECT_TRUE(clientsClosed());
}

TEST_F(RuntimeConfigurationFetch, ChoosesTheKeyMember) {
    const QByteArray url = R"("SUPABASE_URL":")" + origin + R"(")";
    struct Case {
        const char *name;
        QByteArray members;
        // A case expects either a key or an error code, and the other stays empty. The key is
        // whichever was chosen, so an anonymous token also comes back through publishableKey().
        std::optional<QString> key;
        std::optional<QString> code;
    };
    // The anonymous key is used when the publishable one is null or absent. A publishable text
    // wins even if it is bad or blank: "bad" gives the invalid code and two spaces give the
    // missing code, with no fallback to the other key. A refused address also keeps the fetched
    // result's own code.
    const Case cases[] = {
        {"publishable null, anonymous used", url + R"(,"SUPABASE_PUBLISHABLE_KEY":null,"SUPABASE_ANON_KEY":")" +
                                                 anonToken() + '"',
         QString::fromUtf8(anonToken()), std::nullopt},
        {"publishable absent, anonymous used", url + R"(,"SUPABASE_ANON_KEY":")" + anonToken() + '"',
         QString::fromUtf8(anonToken()), std::nullopt},
        {"both present, publishable wins even when refused",
         url + R"(,"SUPABASE_PUBLISHABLE_KEY":"bad","SUPABASE_ANON_KEY":")" + anonToken() + '"', std::nullopt,
         QStringLiteral("supabase_publishable_key_invalid")},
        {"publishable empty keeps its own code", url + R"(,"SUPABASE_PUBLISHABLE_KEY":"  ")", std::nullopt,
         QStringLiteral("supabase_publishable_key_missing")},
        {"fetched address refused keeps its code",
         R"("SUPABASE_URL":"https://elsewhere.example","SUPABASE_PUBLISHABLE_KEY":")" + publishableKey() + '"',
         std::nullopt, QStringLiteral("supabase_url_invalid")},
    };
    for (const Case &c : cases) {
        const auto configuration = fetchReply(ScriptedReply::json(200, configBody(c.members)));
        EXPECT_EQ(configuration.publishableKey(), c.key) << c.name;
        EXPECT_EQ(configuration.errorCode(), c.code) << c.name;
    }
}

TEST_F(RuntimeConfigurationFetch, EveryFailedFetchYieldsTheBuiltInConfiguration) {
    // A complete, acceptable reply. The cases that reuse it differ in one respect, so the fallback
    // can be put down to that difference.
    const QByteArray good = configBody(R"("SUPABASE_URL":")" + origin + R"(","SUPABASE_PUBLISHABLE_KEY":")" +
                                       publishableKey() + '"');
    // The body is acceptable on purpose: a load that ignored the status would return a usable
    // configuration and fail the case.
    ScriptedReply redirect = ScriptedReply::json(302, good);
    redirect.reason = "Found";
    redirect.headers.append(std::make_pair(QByteArray("Location"), QByteArray("/elsewhere")));
    // Cutting the last two characters reopens "config", and the padding goes in as one more member
    // before both braces are put back. The JSON stays valid; the 71680 padding bytes alone take it
    // over the cap.
    ScriptedReply oversized = ScriptedReply::json(200, good.left(good.size() - 2) + R"(,"pad":")" +
                                                          QByteArray(70 * 1024, 'x') + "\"}}");
    struct Case {
        const char *name;
        ScriptedReply reply;
    };
    // Several cases hide a usable value behind the defect. In the duplicate case the second
    // address is the good one, so a parser that keeps the last value would wrongly accept it. With
    // a number as the publishable key, a valid anonymous token follows and must not be used. The
    // nested case holds 20000 balanced brackets, so its depth is the problem, not its syntax.
    const Case cases[] = {
        {"status 204", ScriptedReply::json(204, {})},
        {"status 500", ScriptedReply::json(500, good)},
        {"redirect not followed", redirect},
        {"not JSON", ScriptedReply::json(200, "<html>ok</html>")},
        {"a JSON list", ScriptedReply::json(200, "[" + good + "]")},
        {"config a list", ScriptedReply::json(200, R"({"config":[]})")},
        {"no address", ScriptedReply::json(200, configBody(R"("SUPABASE_PUBLISHABLE_KEY":")" + publishableKey() + '"'))},
        {"address not a text", ScriptedReply::json(200, configBody(R"("SUPABASE_URL":1,"SUPABASE_ANON_KEY":"k")"))},
        {"publishable key not a text, anonymous not read",
         ScriptedReply::json(200, configBody(R"("SUPABASE_URL":")" + origin + R"(","SUPABASE_PUBLISHABLE_KEY":7,)" +
                                             R"("SUPABASE_ANON_KEY":")" + anonToken() + '"'))},
        {"no key at all", ScriptedReply::json(200, configBody(R"("SUPABASE_URL":")" + origin + '"'))},
        {"body over the cap", oversized},
        {"a member given twice", ScriptedReply::json(200, configBody(R"("SUPABASE_URL":"https://elsewhere.example",)"
                                                                     R"("SUPABASE_URL":")" + origin +
                                                                     R"(","SUPABASE_PUBLISHABLE_KEY":")" +
                                                                     publishableKey() + '"'))},
        {"nested past the limit", ScriptedReply::json(200, good.left(good.size() - 2) + R"(,"x":)" +
                                                               QByteArray(20'000, '[') + QByteArray(20'000, ']') +
                                                               "}}")},
        {"connection dropped", ScriptedReply::dropped()},
    };
    for (const Case &c : cases) {
        // Compares the whole configuration, which is stricter than an error code: a refused
        // address yields the same code as the built-in one without being a failed fetch.
        EXPECT_EQ(fetchReply(c.reply), builtIn) << c.name;
        EXPECT_TRUE(clientsClosed()) << c.name;
    }
}

TEST_F(RuntimeConfigurationFetch, GivesUpAfterTwelveSecondsForTheWholeResponse) {
    ScriptedReply slow = ScriptedReply::json(200, configBody(R"("SUPABASE_URL":")" + origin +
                                                             R"(","SUPABASE_PUBLISHABLE_KEY":")" + publishableKey() + '"'));
    // Well beyond the twelve seconds, so the time limit is reached before the reply.
    slow.delay = 60s;
    server.route("GET", path, slow);
    LedgraPublicRuntimeConfiguration::Options options;
    options.endpoint = LedgraRuntimeConfigurationEndpoint::loopbackForTests(server.port());
    options.clock = &clock;
    // Started without being awaited, which leaves the test free to move the clock while the load
    // is pending.
    SharedResult<LedgraSupabaseConfiguration> result =
        SharedResult<LedgraSupabaseConfiguration>::start(LedgraPublicRuntimeConfiguration::load(options));
    // The request must have arrived before the clock moves, so that the advance falls within a
    // fetch already under way.
    ASSERT_TRUE(server.waitForRequests(1));
    // One millisecond short of the limit the load must still be pending; 11999 ms plus the 1 ms
    // below makes exactly 12000.
    clock.advance(11'999ms);
    processEvents();
    EXPECT_FALSE(result.isDone());
    clock.advance(1ms);
    // The load finishes through the event loop, so the result is waited for instead of being read
    // straight after the advance.
    ASSERT_TRUE(waitUntil([&] { return result.isDone(); }));
    EXPECT_EQ(result.get(), builtIn);
    EXPECT_TRUE(clientsClosed());
}

// Pins the full production address, scheme and path included, with the host taken from the policy.
TEST(RuntimeConfigurationEndpoint, ProductionUsesHttpsOnTheMakerHost) {
    const QUrl url = LedgraRuntimeConfigurationEndpoint::production().url();
    EXPECT_EQ(url.toString(), QStringLiteral("https://") + policy.makerApiHost +
                                  QStringLiteral("/functions/v1/orvane-runtime-config"));
}

TEST(RuntimeConfigurationFetchUnreachable, NoServerYieldsTheBuiltInConfiguration) {
    // The port is borrowed from a server that is destroyed at the end of the inner scope, leaving
    // a port number on which this test no longer listens.
    quint16 closedPort = 0;
    {
        LoopbackHttpServer server;
        closedPort = server.port();
    }
    LedgraPublicRuntimeConfiguration::Options options;
    options.endpoint = LedgraRuntimeConfigurationEndpoint::loopbackForTests(closedPort);
    EXPECT_EQ(awaitTask(LedgraPublicRuntimeConfiguration::load(options)), LedgraSupabaseConfiguration::builtIn());
}
