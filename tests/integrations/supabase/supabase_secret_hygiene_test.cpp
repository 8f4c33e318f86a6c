/*
 * Takes a client through failing and succeeding calls whose passwords, keys and tokens carry
 * recognisable marks, then searches the captured log lines and error texts for them. Some replies
 * echo a secret back, so an error text that copied the backend's message would be caught.
 * Capturing begins before the first client is made, so its start is covered as well.
 */
#include "supabase_client_fixture.h"

#include "captured_messages.h"

using namespace ledgra;
using namespace ledgra::test;

TEST_F(SupabaseClientTest, NoTokenKeyOrPasswordReachesALogOrAnErrorText) {
    CapturedMessages messages;
    QStringList errorTexts;
    // Needs a call that failed, since rethrowing a null pointer is undefined.
    auto keepText = [&](const std::exception_ptr &error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            errorTexts.append(QString::fromUtf8(e.what()));
        }
    };
    const QString password = QStringLiteral("Pa55-word-SECRET");
    const QString capiKey = QStringLiteral("CAPI-SECRET-KEY");
    // With one minute left, the next call renews this session first and so uses up the queued
    // reply holding `second`; the rpc itself then meets the 403.
    const BackendSession first = session(QStringLiteral("SECRET-A"), 60);
    const BackendSession second = session(QStringLiteral("SECRET-B"));

    makeClient();
    server.enqueue(ScriptedReply::json(400, R"({"error_code":"invalid_credentials","msg":"Invalid login credentials"})"));
    keepText(failureOf(client->signInWithPassword(QStringLiteral("ada@example.com"), password)));
    server.enqueue(ScriptedReply::json(200, sessionReply(first)));
    awaitTask(client->signInWithPassword(QStringLiteral("ada@example.com"), password));
    server.enqueue(ScriptedReply::json(200, sessionReply(second))); // the refresh ahead of the call
    server.enqueue(ScriptedReply::json(403, R"({"code":"42501","message":"denied access-SECRET-B"})"));
    const RemoteFunction read{QStringLiteral("ledgra"), QStringLiteral("read_x_v1")};
    keepText(failureOf(client->rpc(read, Json::object())));
    server.enqueue(ScriptedReply::json(500, R"({"message":"echo CAPI-SECRET-KEY"})"));
    keepText(failureOf(client->invokeFunction(QStringLiteral("ledgra-meta-connection"),
                                              {{"access_token", capiKey.toStdString()}})));
    server.enqueue(ScriptedReply::dropped());
    // As a filter value the password becomes part of the request URL, which a network error might
    // quote.
    keepText(failureOf(client->select({QStringLiteral("ledgra"), QStringLiteral("stores"), QStringLiteral("id"),
                                       {{QStringLiteral("id"), BackendFilterOperator::equal, password}},
                                       {}, std::nullopt, std::nullopt})));
    server.enqueue(ScriptedReply::json(400, R"({"error_code":"refresh_token_not_found","msg":"refresh-SECRET-B"})"));
    keepText(failureOf(client->refreshSession()));
    storeSession(second);
    makeClient();
    awaitTask(client->signOut());
    processEvents();

    // Sign-in, rpc, function call, select and refresh: a missing text would leave a failure
    // unsearched.
    ASSERT_EQ(errorTexts.size(), 5);
    // The marked values share the word SECRET, so the last entry also catches a shortened one.
    const QStringList secrets{password,           capiKey,           kPublicKey,
                              first.accessToken,  first.refreshToken, second.accessToken,
                              second.refreshToken, QStringLiteral("SECRET")};
    for (const QString &secret : secrets) {
        for (const QString &line : messages.all() + errorTexts) {
            EXPECT_FALSE(line.contains(secret, Qt::CaseInsensitive)) << line.toStdString();
        }
    }
}
