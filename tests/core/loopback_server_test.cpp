/*
 * Runs a real HTTP exchange between Qt's network client and the local test server. One scripted
 * route answers a POST, and the recorded request is compared with what was sent, then a queued
 * reply drops the next connection so that the client sees an error.
 */
#include "await_task.h"
#include "loopback_http_server.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace ledgra::test;

// The wire tests stand on this server: it must record exactly what was sent.
TEST(LoopbackHttpServer, RecordsRequestsAndAnswersFromTheScript) {
    LoopbackHttpServer server;
    server.route("POST", "/rest/v1/rpc/x", ScriptedReply::json(201, R"({"ok":true})"));
    QNetworkAccessManager manager;
    // The escapes %26 and %2B stand for & and +, which would split or alter the query if decoded
    // too early. The raw query must keep them, and queryItems must decode them.
    QNetworkRequest request(QUrl(server.baseUrl().toString() + QStringLiteral("/rest/v1/rpc/x?a=%26b&c=d%2Be")));
    request.setRawHeader("apikey", "k");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = manager.post(request, QByteArray(R"({"p":1})"));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
    EXPECT_EQ(reply->readAll(), QByteArray(R"({"ok":true})"));
    reply->deleteLater();
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &seen = server.requests().first();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/rest/v1/rpc/x");
    EXPECT_EQ(seen.rawQuery, "a=%26b&c=d%2Be");
    EXPECT_EQ(seen.queryItems().value(0).second, QStringLiteral("&b"));
    EXPECT_EQ(seen.queryItems().value(1).second, QStringLiteral("d+e"));
    // Sent in lower case and looked up in upper case, as HTTP header names ignore case.
    EXPECT_EQ(seen.header("APIKEY"), "k");
    EXPECT_EQ(seen.body, QByteArray(R"({"p":1})"));

    server.enqueue(ScriptedReply::dropped());
    QNetworkReply *dropped = manager.get(QNetworkRequest(server.baseUrl()));
    ASSERT_TRUE(waitUntil([&] { return dropped->isFinished(); }));
    // A dropped connection must still finish the reply, or the wait above would run out.
    EXPECT_NE(dropped->error(), QNetworkReply::NoError);
    dropped->deleteLater();
}
