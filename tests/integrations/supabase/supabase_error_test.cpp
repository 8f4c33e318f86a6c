/*
 * Checks how refusals and transport problems become typed exceptions: REST errors keep the
 * backend's fields, differing authentication errors come out in one form, and time-outs,
 * unreachable hosts, redirects and oversized bodies are told apart by type or reason. A test
 * scripts a reply on the loopback server, runs a call through failureOf() and lets expectFailure()
 * demand the type. The deadline runs on the fake clock, so twenty seconds pass without a real
 * wait.
 */
#include "supabase_client_fixture.h"

#include <QTcpServer>

using namespace ledgra;
using namespace ledgra::test;

namespace {

BackendSelectRequest storesRequest(std::optional<std::chrono::milliseconds> timeout = std::nullopt) {
    return {QStringLiteral("ledgra"), QStringLiteral("stores"), QStringLiteral("id"), {}, {}, std::nullopt, timeout};
}

ScriptedReply reply(int status, QByteArray reason, QByteArray body, QByteArray type = "application/json") {
    ScriptedReply scripted;
    scripted.status = status;
    scripted.reason = std::move(reason);
    scripted.headers = {{"Content-Type", type}};
    scripted.body = std::move(body);
    return scripted;
}

// An address on which nothing listens.
QUrl closedAddress() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Must be read before close(), because a QTcpServer that is not listening reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

} // namespace

TEST_F(SupabaseClientTest, RestRefusalsKeepTheBackendFields) {
    makeClient();
    server.enqueue(reply(403, "Forbidden",
                         R"({"code":"42501","message":"permission denied for table stores","details":null,"hint":"Grant it"})"));
    const auto denied = expectFailure<BackendRestException>(failureOf(client->select(storesRequest())));
    EXPECT_EQ(denied.httpStatus(), 403);
    EXPECT_EQ(denied.code(), QStringLiteral("42501"));
    EXPECT_EQ(denied.backendMessage(), QStringLiteral("permission denied for table stores"));
    // A JSON null comes out as no value, not as empty text.
    EXPECT_EQ(denied.details(), std::nullopt);
    EXPECT_EQ(denied.hint(), QStringLiteral("Grant it"));
    EXPECT_EQ(denied.message(), QStringLiteral("Le serveur Ledgra a refusé la demande (HTTP 403)."));

    server.enqueue(reply(502, "Bad Gateway", "<html>upstream down</html>", "text/html"));
    const RemoteFunction pixel{QStringLiteral("public"), QStringLiteral("ledgra_pixel_read_v1")};
    const auto gateway = expectFailure<BackendRestException>(failureOf(client->rpc(pixel, Json::object())));
    EXPECT_EQ(gateway.httpStatus(), 502);
    // The HTML body offers no code, so the HTTP reason phrase takes its place.
    EXPECT_EQ(gateway.code(), QStringLiteral("Bad Gateway"));
    EXPECT_EQ(gateway.details(), std::nullopt);

    // A success status with an unreadable body is a format failure, not a backend refusal.
    server.enqueue(reply(200, "OK", "not json"));
    expectFailure<FormatException>(failureOf(client->select(storesRequest())));
}

TEST_F(SupabaseClientTest, BothAuthenticationErrorShapesAreNormalised) {
    makeClient();
    struct Case {
        QByteArray body;
        std::optional<QString> code;
        QString message;
    };
    // In the first shape the text in `error_code` wins over the numeric `code`. In the third,
    // `error` is not taken as a code and only the description is kept. The last body is not JSON,
    // so the message falls back to the reason phrase.
    const std::vector<Case> cases{
        {R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})",
         QStringLiteral("invalid_credentials"), QStringLiteral("Invalid login credentials")},
        {R"({"code":"over_request_rate_limit","message":"Too many requests"})",
         QStringLiteral("over_request_rate_limit"), QStringLiteral("Too many requests")},
        {R"({"error":"invalid_grant","error_description":"Invalid login credentials"})", std::nullopt,
         QStringLiteral("Invalid login credentials")},
        {"<html>oops</html>", std::nullopt, QStringLiteral("Bad Request")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        server.enqueue(reply(400, "Bad Request", c.body));
        const auto refused = expectFailure<BackendAuthException>(
            failureOf(client->signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("wrong"))));
        EXPECT_EQ(refused.httpStatus(), 400);
        EXPECT_EQ(refused.code(), c.code);
        EXPECT_EQ(refused.backendMessage(), c.message);
    }
    // A refused sign-in must leave no session behind, neither in memory nor in the store.
    EXPECT_FALSE(client->currentSession());
    EXPECT_FALSE(store->stored());
}

TEST_F(SupabaseClientTest, AWholeResponseDeadlineRaisesATimeOut) {
    makeClient();
    ScriptedReply slow = ScriptedReply::json(200, "[]");
    // Long enough that the real answer cannot overtake the deadline, which the test reaches by
    // moving the fake clock.
    slow.delay = std::chrono::seconds(3);
    server.enqueue(slow);
    SharedResult<Json> call = SharedResult<Json>::start(client->select(storesRequest(std::chrono::seconds(20))));
    ASSERT_TRUE(server.waitForRequests(1));
    // 19 of the 20 seconds leave the call pending; one more reaches the limit exactly, and the
    // call is done as soon as advance() returns.
    clock.advance(std::chrono::seconds(19));
    processEvents();
    EXPECT_FALSE(call.isDone());
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(call.isDone());
    const auto late = expectFailure<TimeoutException>(failureOf(call.task()));
    EXPECT_EQ(late.limit(), std::chrono::seconds(20));
}

TEST_F(SupabaseClientTest, NetworkFailuresAreTyped) {
    makeClient(closedAddress());
    const auto refused = expectFailure<BackendNetworkException>(failureOf(client->select(storesRequest())));
    EXPECT_EQ(refused.reason(), BackendNetworkException::Reason::unreachable);

    makeClient();
    // Set as the default reply so that the repeated request is dropped too; a queued reply would
    // cover only one of them.
    server.setDefaultReply(ScriptedReply::dropped()); // Qt sends a dropped GET once more
    EXPECT_EQ(expectFailure<BackendNetworkException>(failureOf(client->select(storesRequest()))).reason(),
              BackendNetworkException::Reason::unreachable);
    server.setDefaultReply(ScriptedReply::json(404, "{}"));
    // The dropped attempts would otherwise be counted in the redirect check below.
    server.clearRequests();

    ScriptedReply redirect = reply(302, "Found", "");
    redirect.headers.append({"Location", server.baseUrl().toEncoded() + "/elsewhere"});
    server.enqueue(redirect);
    EXPECT_EQ(expectFailure<BackendNetworkException>(failureOf(client->select(storesRequest()))).reason(),
              BackendNetworkException::Reason::redirect);
    EXPECT_EQ(server.requests().size(), 1); // the redirect was not followed

    options.restBodyCap = 1024;
    makeClient();
    // The body is 4098 bytes against a cap of 1024. It is still a valid empty JSON array, so only
    // its size can make the call fail.
    server.enqueue(ScriptedReply::json(200, "[" + QByteArray(4096, ' ') + "]"));
    EXPECT_EQ(expectFailure<BackendNetworkException>(failureOf(client->select(storesRequest()))).reason(),
              BackendNetworkException::Reason::tooLarge);
}
