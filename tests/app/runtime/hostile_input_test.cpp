/*
 * Drives the Supabase client and transport against a loopback HTTP server whose replies are too
 * deep, too slow or cut short, and checks that each call ends in a known failure. A scripted reply
 * is queued, a call is started, and the exception it ends with is named twice: by a small
 * classifier and by the bootstrap diagnostics. Two kinds of time are involved, as the idle limit
 * runs in real time while the overall deadline follows a fake clock moved by hand. A second test
 * feeds text checks a good value and the same value with a newline added.
 */
#include "app/runtime/ledgra_bootstrap_diagnostics.h"
#include "app/runtime/ledgra_supabase_configuration.h"
#include "core/domain/instant.h"
#include "features/documents/domain/document_presentation.h"
#include "integrations/supabase/supabase_backend_client.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include "await_task.h"
#include "fake_clock.h"
#include "loopback_http_server.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ledgra;
using namespace ledgra::test;
using namespace std::chrono_literals;

namespace {

const QString kKey = QStringLiteral("sb_publishable_PUBLICKEY123");

// Well-formed JSON whatever the depth, so only the nesting can be the reason for a refusal. Two
// levels give [{"id":"a","x":[[]]}].
QByteArray nestedRows(int levels) {
    return R"([{"id":"a","x":)" + QByteArray(levels, '[') + QByteArray(levels, ']') + "}]";
}

// Drops the rows so that a table read has the same result type as a function call and both fit one
// SharedResult. An exception from the read passes through the co_await unchanged.
QCoro::Task<Json> withoutRows(QCoro::Task<RemoteRows> rows) {
    co_await std::move(rows);
    co_return Json();
}

// What a failure is, as the tables name it.
QString kindOf(const std::exception_ptr &error) {
    // An exception_ptr shows its type only when rethrown. Handlers are tried in order, so the
    // general std::exception has to stay last, or it would take the failures derived from it.
    try {
        std::rethrow_exception(error);
    } catch (const FormatException &) {
        return QStringLiteral("format");
    } catch (const TimeoutException &e) {
        // The limit is written in milliseconds, so a deadline of 60 seconds reads "timeout after
        // 60000 ms".
        return QStringLiteral("timeout after %1 ms").arg(e.limit().count());
    } catch (const BackendRestException &e) {
        return QStringLiteral("refusal %1 %2").arg(e.httpStatus()).arg(e.code());
    } catch (const BackendNetworkException &e) {
        return QStringLiteral("network %1").arg(int(e.reason()));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// Connects a real client and transport to the local server. Declaration order matters: the
// transport uses the client, and the client uses the clock, so members are destroyed in the
// reverse order, users first.
class HostileBackend : public ::testing::Test {
protected:
    HostileBackend() {
        SupabaseClientOptions options;
        options.idleTimeout = 1s; // real time: Qt's transfer limit
        client = std::make_unique<SupabaseBackendClient>(server.baseUrl(), kKey,
                                                         std::make_shared<InMemorySessionStore>(), clock, options);
        // The client is fully started before a test body runs, with an empty session store and so
        // without a signed-in user.
        awaitTask(client->start());
        transport = std::make_unique<SupabaseLedgraTransport>(*client, clock);
    }

    LoopbackHttpServer server;
    FakeClock clock;
    std::unique_ptr<SupabaseBackendClient> client;
    std::unique_ptr<SupabaseLedgraTransport> transport;
};

} // namespace

TEST_F(HostileBackend, NoReplyCrashesTheProgramOrKeepsItWaiting) {
    // The two ways into the transport are kept apart because their deadlines differ: 20 seconds
    // for a table read, 60 for a remote function.
    enum class Door { tableRead, remoteFunction };
    struct Case {
        const char *name;
        Door door;
        ScriptedReply reply;
        std::optional<std::chrono::seconds> deadline; // on the fake clock; none: settles by itself
        QString failure;
        QString diagnostic;
    };
    // The body names a code, P0001, which would appear in the failure if the body were read. The
    // expected text shows the reason phrase in its place, which is why that phrase is set
    // explicitly below.
    ScriptedReply deepRefusal = ScriptedReply::json(
        400, R"({"code":"P0001","message":"m","details":)" + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}");
    deepRefusal.reason = "Bad Request";
    // At one byte each 50 ms, 1000 bytes take about 50 seconds of real time. The gaps stay far
    // below the idle limit of 1 second, and the reply is nowhere near complete when the test moves
    // the clock.
    const QByteArray body(1000, ' ');
    const Case cases[] = {
        {"a 2xx table read nested 100,000 deep", Door::tableRead, ScriptedReply::json(200, nestedRows(100'000)),
         std::nullopt, QStringLiteral("format"), QStringLiteral("bootstrap.session.format")},
        {"a 2xx function reply nested 100,000 deep", Door::remoteFunction,
         ScriptedReply::json(200, nestedRows(100'000)), std::nullopt, QStringLiteral("format"),
         QStringLiteral("bootstrap.session.format")},
        // An error body past the limit reads like any body that is not JSON: its status stands in.
        {"a 4xx body nested 100,000 deep", Door::remoteFunction, deepRefusal, std::nullopt,
         QStringLiteral("refusal 400 Bad Request"), QStringLiteral("bootstrap.session.postgrest")},
        {"a function reply dripping a byte at a time", Door::remoteFunction, ScriptedReply::dripping(body, 50ms),
         60s, QStringLiteral("timeout after 60000 ms"), QStringLiteral("bootstrap.session.timeout")},
        {"a table read dripping a byte at a time", Door::tableRead, ScriptedReply::dripping(body, 50ms), 20s,
         QStringLiteral("timeout after 20000 ms"), QStringLiteral("bootstrap.session.timeout")},
        {"headers, 10 of 1000 bytes, then silence", Door::remoteFunction, ScriptedReply::silentAfter(body, 10),
         std::nullopt, QStringLiteral("timeout after 1000 ms"), QStringLiteral("bootstrap.session.timeout")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the previous case's requests, so that the wait for one request below can only be
        // met by this case's own call.
        server.clearRequests();
        server.enqueue(c.reply);
        const RemoteFunction function{QStringLiteral("ledgra"), QStringLiteral("read_workspace_v1")};
        SharedResult<Json> call;
        if (c.door == Door::tableRead) {
            const RemoteSelectRequest read{QStringLiteral("ledgra"), QStringLiteral("stores"), QStringLiteral("id"),
                                           QString(), 10, {}};
            call = SharedResult<Json>::start(withoutRows(transport->select(read)));
        } else {
            call = SharedResult<Json>::start(transport->rpc(function, Json::object()));
        }
        ASSERT_TRUE(server.waitForRequests(1));
        // The condition in the wait is never true, so it simply processes events for its full 2
        // seconds, twice the idle limit.
        if (c.deadline) {
            // Bytes keep arriving well past the idle limit; only the deadline ends the call.
            waitUntil([] { return false; }, 2s);
            ASSERT_FALSE(call.isDone());
            // Stops one second short of the deadline and checks that the call is still open, then
            // takes the last second. For 60 seconds that is 59 and then 1, which pins the limit
            // from both sides.
            clock.advance(*c.deadline - 1s);
            processEvents();
            ASSERT_FALSE(call.isDone());
            clock.advance(1s);
        }
        // A cap in real time: a call that never settles fails the test here and does not hang it.
        ASSERT_TRUE(waitUntil([&] { return call.isDone(); }, 10s));
        std::exception_ptr failure;
        try {
            call.get();
        } catch (...) {
            failure = std::current_exception();
        }
        // If get() returned normally the pointer would still be null, and rethrowing a null
        // exception_ptr is undefined, so the test stops before kindOf.
        ASSERT_TRUE(failure);
        EXPECT_EQ(kindOf(failure), c.failure);
        EXPECT_EQ(LedgraBootstrapFailure::fromError(LedgraBootstrapPhase::session, failure).diagnosticCode(),
                  c.diagnostic);
    }
}

TEST_F(HostileBackend, WholeTextChecksRefuseATrailingNewline) {
    // Only an ArgumentException counts as a refusal. No reply is queued on the server, so a call
    // that passes the check may still fail in some other way, and that counts as accepted. The
    // call is made outside the try, so the refusal has to come out of the awaited task.
    const auto argumentRefused = [](auto task) {
        try {
            awaitTask(std::move(task));
        } catch (const ArgumentException &) {
            return true;
        } catch (...) {
        }
        return false;
    };
    // Builds a full request from three texts, of which each table row varies one and keeps the
    // other two valid.
    const auto select = [&](const QString &relation, const QString &columns, const QString &column) {
        BackendSelectRequest request{QStringLiteral("ledgra"), relation, columns, {}, {}, std::nullopt, std::nullopt};
        request.filters.append({column, BackendFilterOperator::equal, QStringLiteral("1")});
        return !argumentRefused(client->select(request));
    };
    // Changes one colour in the default presentation, so that a refusal can only be due to that
    // colour.
    const auto presentation = [](const QString &color) {
        Json value = DocumentPresentation::defaults().toJson();
        value["brand"]["border_color"] = color.toStdString();
        try {
            DocumentPresentation::fromJson(value);
            return true;
        } catch (const FormatException &) {
            return false;
        }
    };
    // Encodes one segment of a token the way JSON Web Tokens do: URL-safe Base64 without the
    // trailing padding.
    const auto part = [](const QByteArray &json) {
        return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    // Header, payload and a fixed third segment, joined by dots. Nothing is signed here; the check
    // under test only reads the role from the payload.
    const QString anon = part(R"({"alg":"HS256"})") + u'.' + part(R"({"role":"anon"})") + QStringLiteral(".c2ln");
    struct Case {
        const char *what;
        QString text;
        // True when the text gets through. This common shape lets parsers, constructors and remote
        // calls share one loop.
        std::function<bool(const QString &)> accepts;
    };
    const Case cases[] = {
        {"an ISO instant", QStringLiteral("2024-03-01T08:05:09Z"),
         [](const QString &t) { return Instant::parseIso8601(t).has_value(); }},
        {"a presentation colour", QStringLiteral("#A0B0C0"), presentation},
        {"a relation name", QStringLiteral("stores"),
         [&](const QString &t) { return select(t, QStringLiteral("id"), QStringLiteral("id")); }},
        {"a column list", QStringLiteral("id,name"),
         [&](const QString &t) { return select(QStringLiteral("stores"), t, QStringLiteral("id")); }},
        {"a filter column", QStringLiteral("id"),
         [&](const QString &t) { return select(QStringLiteral("stores"), QStringLiteral("id"), t); }},
        {"a remote function name", QStringLiteral("read_x_v1"),
         [&](const QString &t) {
             return !argumentRefused(client->rpc(RemoteFunction{QStringLiteral("ledgra"), t}, Json::object()));
         }},
        {"an edge function name", QStringLiteral("send-receipt"),
         [&](const QString &t) { return !argumentRefused(client->invokeFunction(t, Json::object())); }},
        {"the client's public key", kKey,
         [&](const QString &t) {
             try {
                 SupabaseBackendClient other(server.baseUrl(), t, std::make_shared<InMemorySessionStore>(), clock);
                 return true;
             } catch (const ArgumentException &) {
                 return false;
             }
         }},
        {"a publishable key", QStringLiteral("sb_publishable_") + QString(32, u'X'),
         [](const QString &t) { return LedgraSupabaseConfiguration::isPublishableKey(t); }},
        {"a legacy token", anon,
         [](const QString &t) { return LedgraSupabaseConfiguration::legacyTokenRole(t) == QStringLiteral("anon"); }},
    };
    // The plain text must pass first, which shows that the newline alone causes the second result.
    // In a QRegularExpression, $ also matches just before a final newline, a difference that this
    // pair of checks brings out.
    for (const Case &c : cases) {
        EXPECT_TRUE(c.accepts(c.text)) << c.what;
        EXPECT_FALSE(c.accepts(c.text + u'\n')) << c.what << " with a trailing newline";
    }
}
