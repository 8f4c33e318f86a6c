// The sample backend on its own: what it enforces, in the hosted service's shapes.
#include "await_task.h"
#include "fake_clock.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>

namespace ledgra::test {
namespace {

using loopback::HttpRequest;
using loopback::HttpResponse;

// What a test sees of a response. The body stays null when the response had none, and contentRange
// stays empty when that header was absent.
struct Answer {
    int status = 0;
    Json body;
    QByteArray contentRange;
};

// Runs the backend inside the test process: send() builds a request and hands it straight to
// dispatch(), so no socket is needed and the fake clock decides when sessions expire. signIn()
// returns the session that bearer() and rpc() then take.
class Backend {
public:
    explicit Backend(std::function<void(sample::SampleRegistry &)> extra = {}) {
        sample::SampleBackendOptions options;
        options.seed = sampleSeed();
        options.publicKey = QString::fromLatin1(kSamplePublicKey);
        // The callback keeps a pointer to this object, so a Backend must stay where it was built.
        options.console = [this](const QString &line) { console << line; };
        options.extraHandlers = std::move(extra);
        backend = std::make_unique<sample::SampleBackend>(std::move(options), clock);
    }

    // Splits the target at the first question mark and leaves both parts encoded:
    // "/rest/v1/stores?select=id" gives the path "/rest/v1/stores" and the query "select=id".
    Answer send(const QByteArray &method, const QByteArray &target, const Json &body = Json(),
                QMap<QByteArray, QByteArray> headers = {}) {
        HttpRequest request;
        request.method = method;
        request.target = target;
        const qsizetype question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
        // The public key is added unless the caller names apikey. Naming it with a null QByteArray
        // leaves the header out altogether, since the loop below skips null values.
        if (!headers.contains("apikey")) {
            headers.insert("apikey", kSamplePublicKey);
        }
        for (auto it = headers.begin(); it != headers.end(); ++it) {
            if (!it.value().isNull()) {
                request.headers.insert(it.key(), it.value());
            }
        }
        // A null Json means no body. A caller that wants to send an empty object has to pass
        // Json::object().
        request.body = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        const HttpResponse response = backend->dispatch(request);
        Answer answer;
        answer.status = response.status;
        // Parsing empty input would throw, and some answers, such as a 204, carry no body.
        if (!response.body.isEmpty()) {
            answer.body = Json::parse(response.body.begin(), response.body.end());
        }
        for (const auto &[name, value] : response.headers) {
            if (name == "Content-Range") {
                answer.contentRange = value;
            }
        }
        return answer;
    }

    // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value.
    // After a failed sign-in the caller still gets the error body, and bearer() then throws on the
    // missing access token.
    Json signIn(const char *email, const char *password) {
        const Answer answer = send("POST", "/auth/v1/token?grant_type=password", {{"email", email}, {"password", password}});
        EXPECT_EQ(answer.status, 200);
        return answer.body;
    }

    // Sets both profile headers to the same schema, so one map serves reads, which go by
    // accept-profile, and writes and function calls, which go by content-profile.
    static QMap<QByteArray, QByteArray> bearer(const Json &session, const char *schema = "ledgra") {
        return {{"authorization", "Bearer " + QByteArray::fromStdString(session.at("access_token").get<std::string>())},
                {"accept-profile", schema},
                {"content-profile", schema}};
    }

    Answer rpc(const Json &session, const QByteArray &name, const Json &arguments) {
        return send("POST", "/rest/v1/rpc/" + name, arguments, bearer(session));
    }

    // Members are destroyed in reverse order, so the clock and the console lines outlive the
    // backend that was given them.
    FakeClock clock;
    QStringList console;
    std::unique_ptr<sample::SampleBackend> backend;
};

// Finds the error code in either shape of error body: a string under "code" is taken first, and a
// number there, or nothing, leads to "error_code". The body must be an object, as value() throws
// on null or an array, so callers ask for a code where they expect an error.
std::string code(const Answer &answer) {
    return answer.body.value("code", Json()).is_string() ? answer.body.at("code").get<std::string>()
                                                          : answer.body.value("error_code", std::string());
}

// Keeps the order of the rows, so comparing the result with a list checks the sorting as well as
// the content.
QStringList idsOf(const Json &rows) {
    QStringList ids;
    for (const Json &row : rows) {
        ids << QString::fromStdString(row.at("id").get<std::string>());
    }
    return ids;
}

TEST(SampleBackendTest, ListensOnLoopbackAddressesOnly) {
    Backend b;
    for (const QHostAddress &address : {QHostAddress(QHostAddress::Any), QHostAddress(QHostAddress::AnyIPv6),
                                        QHostAddress(QStringLiteral("192.168.1.20")), QHostAddress()}) {
        // A fresh string on each round, so a message left by the previous address cannot satisfy
        // the check.
        QString error;
        EXPECT_FALSE(b.backend->listen(address, 0, &error)) << address.toString().toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("bouclage"))) << error.toStdString();
        EXPECT_FALSE(b.backend->isListening());
    }
    // Port 0 lets the system pick a free port, which is why the test can check no more than that
    // port() is above zero.
    ASSERT_TRUE(b.backend->listen(QHostAddress::LocalHost, 0));
    EXPECT_EQ(b.backend->baseUrl().host(), QStringLiteral("127.0.0.1"));
    EXPECT_GT(b.backend->port(), 0);
}

// The executable that scripts/demo.sh runs: it refuses any other address and
// answers a call without a bearer with 401.
TEST(SampleBackendTest, TheExecutableRefusesOtherAddressesAndCallsWithoutBearer) {
    QProcess refused;
    refused.start(QStringLiteral(LEDGRA_SAMPLE_BACKEND_EXE),
                  {QStringLiteral("--host"), QStringLiteral("0.0.0.0"), QStringLiteral("--port"), QStringLiteral("0"),
                   QStringLiteral("--public-key"), QString::fromLatin1(kSamplePublicKey)});
    // The exit code means something only after the process has ended. A server that accepted the
    // address would keep running and fail here after 20 seconds.
    ASSERT_TRUE(refused.waitForFinished(20'000));
    EXPECT_EQ(refused.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(refused.readAllStandardError()).contains(QStringLiteral("bouclage")));

    QProcess running;
    running.start(QStringLiteral(LEDGRA_SAMPLE_BACKEND_EXE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--public-key"),
                   QString::fromLatin1(kSamplePublicKey)});
    QString url;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Gives the process up to 50 ms per round to write something, since its output may
            // arrive in several pieces.
            running.waitForReadyRead(50);
            static const QRegularExpression listening(QStringLiteral("(http://127\\.0\\.0\\.1:\\d+)"));
            // peek leaves the bytes in the buffer, so each round searches the output from its
            // start and the second wait below can still read the same text.
            const auto match = listening.match(QString::fromUtf8(running.peek(4096)));
            // Empty until the pattern matches. The port has to be read from the output because the
            // server was started on port 0.
            url = match.captured(1);
            return match.hasMatch();
        },
        std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] {
        running.waitForReadyRead(50);
        return QString::fromUtf8(running.peek(4096)).contains(QStringLiteral("awa.mballa@example.com"));
    }));

    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(url + QStringLiteral("/rest/v1/rpc/list_accessible_workspaces_v1")));
    request.setRawHeader("apikey", kSamplePublicKey);
    request.setRawHeader("Content-Profile", "ledgra");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // The request carries the key and the schema but no Authorization header, so the 401 comes
    // from the missing bearer and not from the key.
    QNetworkReply *reply = network.post(request, QByteArray(R"({"p_after":null,"p_limit":100})"));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
    EXPECT_EQ(Json::parse(reply->readAll().toStdString()).at("code"), "PGRST302");
    reply->deleteLater();
    // The server does not stop by itself. Waiting after the kill lets the process end before its
    // QProcess object is destroyed.
    running.kill();
    running.waitForFinished();
}

TEST(SampleBackendTest, EveryRestCallNeedsTheKeyAndTheBearerOfALiveSession) {
    Backend b;
    const Json session = b.signIn(kOwnerEmail, kOwnerPassword);
    const QByteArray token = "Bearer " + QByteArray::fromStdString(session.at("access_token").get<std::string>());
    const Json arguments = {{"p_after", nullptr}, {"p_limit", 10}};
    struct Case {
        const char *name;
        QMap<QByteArray, QByteArray> headers;
        int status;
        // An empty code means that the row checks the status alone.
        const char *code;
    };
    const Case cases[] = {
        {"no bearer", {{"content-profile", "ledgra"}}, 401, "PGRST302"},
        {"the public key as bearer", {{"content-profile", "ledgra"}, {"authorization", QByteArray("Bearer ") + kSamplePublicKey}}, 401, "PGRST302"},
        {"an unknown token", {{"content-profile", "ledgra"}, {"authorization", "Bearer forged"}}, 401, "PGRST301"},
        {"no public key", {{"content-profile", "ledgra"}, {"authorization", token}, {"apikey", QByteArray()}}, 401, ""},
        {"a live session", {{"content-profile", "ledgra"}, {"authorization", token}}, 200, ""},
    };
    for (const Case &c : cases) {
        QMap<QByteArray, QByteArray> headers = c.headers;
        // The row that names apikey ends up sending the value "wrong" beside a live token, so its
        // 401 is due to the key. The other rows leave the header to send(), which fills in the
        // right one.
        if (headers.contains("apikey")) {
            headers["apikey"] = "wrong";
        }
        const Answer answer = b.send("POST", "/rest/v1/rpc/list_accessible_workspaces_v1", arguments, headers);
        EXPECT_EQ(answer.status, c.status) << c.name;
        if (*c.code) {
            EXPECT_EQ(code(answer), c.code) << c.name;
        }
    }

    // The access token stops at its expiry; a table read says so too.
    b.clock.advance(std::chrono::seconds(3600));
    // The clock now stands 3600 seconds after the sign-in, exactly the lifetime of the token, so
    // the moment of expiry itself already counts as expired.
    EXPECT_EQ(code(b.rpc(session, "list_accessible_workspaces_v1", arguments)), "PGRST303");
    const Answer table = b.send("GET", "/rest/v1/stores?select=id", Json(), Backend::bearer(session));
    EXPECT_EQ(table.status, 401);
    EXPECT_EQ(code(table), "PGRST303");
}

TEST(SampleBackendTest, SignsInWithPasswordOrTheCodeItPrintsAndRefusesTheRest) {
    Backend b;
    EXPECT_EQ(code(b.send("POST", "/auth/v1/token?grant_type=password",
                          {{"email", kOwnerEmail}, {"password", "Kora-Demo-2025"}})),
              "invalid_credentials");
    EXPECT_EQ(code(b.send("POST", "/auth/v1/otp", {{"email", "inconnu@example.com"}, {"create_user", false}})),
              "otp_disabled");

    // The leading space and the capitals are deliberate: the code must still be printed under the
    // plain lowercase address, which is the form lastCodeFor() searches for on the next line.
    ASSERT_EQ(b.send("POST", "/auth/v1/otp", {{"email", " AWA.Mballa@example.com"}, {"create_user", false}}).status, 200);
    const QString issued = lastCodeFor(b.console, QString::fromLatin1(kOwnerEmail));
    ASSERT_EQ(issued.size(), 6);
    // Picks a code that is sure to differ from the issued one, even if the issued one happens to
    // be 000000.
    const QString wrong = issued == u"000000" ? QStringLiteral("111111") : QStringLiteral("000000");
    const Json attempt = {{"type", "email"}, {"email", kOwnerEmail}, {"token", wrong.toStdString()}};
    EXPECT_EQ(b.send("POST", "/auth/v1/verify", attempt).status, 403);
    // Follows a failed attempt with the right code, so the test also shows that one wrong try does
    // not use the code up.
    Json right = attempt;
    right["token"] = issued.toStdString();
    const Answer verified = b.send("POST", "/auth/v1/verify", right);
    ASSERT_EQ(verified.status, 200);
    EXPECT_EQ(verified.body.at("user").at("email"), kOwnerEmail);
    EXPECT_EQ(verified.body.at("expires_at"), b.clock.now().secondsSinceEpoch() + 3600);
    EXPECT_EQ(code(b.send("POST", "/auth/v1/verify", right)), "otp_expired"); // a code serves once

    // The session obtained with a code works like one obtained with a password: its access token
    // identifies the user.
    const Answer user = b.send("GET", "/auth/v1/user", Json(), Backend::bearer(verified.body));
    EXPECT_EQ(user.body.at("id"), "5e1c0a2b-7d3f-4a6e-9b10-2c4d6e8fa001");
}

TEST(SampleBackendTest, RefreshRotatesAndAUsedRefreshTokenEndsTheSession) {
    Backend b;
    const Json first = b.signIn(kOwnerEmail, kOwnerPassword);
    const Answer rotated =
        b.send("POST", "/auth/v1/token?grant_type=refresh_token", {{"refresh_token", first.at("refresh_token")}});
    ASSERT_EQ(rotated.status, 200);
    EXPECT_NE(rotated.body.at("refresh_token"), first.at("refresh_token"));
    // Checks that the new access token works before the reuse below, so that the 401 at the end
    // can be put down to the reuse.
    EXPECT_EQ(b.rpc(rotated.body, "list_accessible_workspaces_v1", {{"p_after", nullptr}, {"p_limit", 1}}).status, 200);

    // Sends the first refresh token a second time, after it was exchanged. That ends the whole
    // session: the replacement refresh token is no longer found, and the replacement access token
    // is refused although the clock has not moved.
    const Answer reused =
        b.send("POST", "/auth/v1/token?grant_type=refresh_token", {{"refresh_token", first.at("refresh_token")}});
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(code(reused), "refresh_token_already_used");
    EXPECT_EQ(code(b.send("POST", "/auth/v1/token?grant_type=refresh_token",
                          {{"refresh_token", rotated.body.at("refresh_token")}})),
              "refresh_token_not_found");
    EXPECT_EQ(b.rpc(rotated.body, "list_accessible_workspaces_v1", {{"p_after", nullptr}, {"p_limit", 1}}).status, 401);

    // A local sign-out ends that session only.
    const Json kept = b.signIn(kOwnerEmail, kOwnerPassword);
    // A second session of the same user, open beside the first. After the sign-out one gives 401
    // and the other still gives 200.
    const Json left = b.signIn(kOwnerEmail, kOwnerPassword);
    EXPECT_EQ(b.send("POST", "/auth/v1/logout?scope=local", Json(), Backend::bearer(left)).status, 204);
    EXPECT_EQ(b.send("GET", "/auth/v1/user", Json(), Backend::bearer(left)).status, 401);
    EXPECT_EQ(b.send("GET", "/auth/v1/user", Json(), Backend::bearer(kept)).status, 200);
}

TEST(SampleBackendTest, AccessibleWorkspacesComeInPagesOfTheMembersWorkspaces) {
    Backend b;
    const Json owner = b.signIn(kOwnerEmail, kOwnerPassword);
    // The owner has three workspaces. With a limit of 2 the first page holds Kora and Bissi and
    // its cursor is the last id on it; passing that cursor as p_after gives the page with Lumière
    // alone, whose cursor is null.
    const Answer first = b.rpc(owner, "list_accessible_workspaces_v1", {{"p_after", nullptr}, {"p_limit", 2}});
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body.at("contract_version"), 1);
    EXPECT_EQ(idsOf(first.body.at("items")), (QStringList{kKora, kBissi}));
    EXPECT_EQ(first.body.at("has_more"), true);
    EXPECT_EQ(first.body.at("next_cursor"), kBissi);
    const Answer second = b.rpc(owner, "list_accessible_workspaces_v1", {{"p_after", kBissi}, {"p_limit", 2}});
    EXPECT_EQ(idsOf(second.body.at("items")), QStringList{kLumiere});
    EXPECT_EQ(second.body.at("has_more"), false);
    EXPECT_TRUE(second.body.at("next_cursor").is_null());
    EXPECT_EQ(second.body.at("items").at(0).at("name"), "Boutique Lumière");

    const Json cashier = b.signIn(kCashierEmail, kCashierPassword);
    EXPECT_EQ(idsOf(b.rpc(cashier, "list_accessible_workspaces_v1", {{"p_after", nullptr}, {"p_limit", 100}})
                        .body.at("items")),
              QStringList{kKora});
    // 100 was accepted just above, so 101 is the first limit out of range. It is refused with an
    // error, not cut down to 100.
    EXPECT_EQ(code(b.rpc(owner, "list_accessible_workspaces_v1", {{"p_after", nullptr}, {"p_limit", 101}})), "22023");
    // The REST interface finds a function by its argument names.
    const Answer extra = b.rpc(owner, "list_accessible_workspaces_v1", {{"p_limit", 2}});
    EXPECT_EQ(extra.status, 404);
    EXPECT_EQ(code(extra), "PGRST202");
}

TEST(SampleBackendTest, OwnerCheckAnswersMembersAndRefusesOthersWith42501) {
    Backend b;
    const Json owner = b.signIn(kOwnerEmail, kOwnerPassword);
    const Json cashier = b.signIn(kCashierEmail, kCashierPassword);
    struct Case {
        const Json *session;
        const char *workspace;
        int status;
        // Read only for rows with status 200. There true means owner, and false means a member who
        // is not the owner, which is an answer and not a refusal.
        Json reply;
    };
    const Case cases[] = {
        {&owner, kKora, 200, true},
        {&owner, kLumiere, 200, false}, // billing manager
        {&cashier, kKora, 200, false},
        {&cashier, kBissi, 403, {{"code", "42501"}}},
    };
    for (const Case &c : cases) {
        // The 403 is kept for a caller outside the workspace: the cashier gets false for Kora,
        // where he is a member, and 42501 for Bissi, where he is not.
        const Answer answer = b.rpc(*c.session, "owner_financial_access_v1", {{"p_workspace_id", c.workspace}});
        EXPECT_EQ(answer.status, c.status) << c.workspace;
        if (c.status == 200) {
            EXPECT_EQ(answer.body, c.reply);
        } else {
            EXPECT_EQ(code(answer), "42501");
        }
    }
}

TEST(SampleBackendTest, TablesAnswerTheRestQueriesOfTheProgramWithinTheMembersReach) {
    Backend b;
    const Json owner = b.signIn(kOwnerEmail, kOwnerPassword);
    const Json cashier = b.signIn(kCashierEmail, kCashierPassword);

    // The keyset read of brands, as the organisation repository sends it.
    const Answer brands = b.send("GET",
                                 QByteArray("/rest/v1/business_profiles?select=id%2Cworkspace_id%2Cdisplay_name"
                                            "&workspace_id=eq.") + kKora +
                                     "&id=gt.8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0001&order=id.asc.nullslast&limit=51",
                                 Json(), Backend::bearer(owner));
    ASSERT_EQ(brands.status, 200);
    // Compares the whole body, so the row may hold nothing beyond the three selected columns. The
    // gt filter is strict, which keeps the brand ending in 0001 out of its own next page.
    EXPECT_EQ(brands.body, Json::parse(R"([{"id":"8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0002",
        "workspace_id":"1a0c6c8e-3f1b-4c2d-9e51-6b0d2a7c1001","display_name":"Kora Maison"}])"));

    struct Case {
        const char *name;
        const Json *session;
        QByteArray target;
        // Added to the bearer headers, or put in place of one that has the same name.
        QMap<QByteArray, QByteArray> extra;
        int status;
        QStringList ids;
        QByteArray contentRange;
        const char *code;
    };
    const Case cases[] = {
        {"a member sees the shops of the workspace", &owner,
         QByteArray("/rest/v1/stores?select=id&workspace_id=eq.") + kKora + "&is_active=is.true&order=code.desc",
         {}, 200, {"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4002", "9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"}, "0-1/*", ""},
        {"a member kept to one shop sees that shop only", &cashier, "/rest/v1/stores?select=id", {}, 200,
         {"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"}, "0-0/*", ""},
        {"rows of other workspaces stay hidden", &cashier,
         QByteArray("/rest/v1/business_profiles?select=id&workspace_id=eq.") + kBissi, {}, 200, {}, "*/*", ""},
        {"a range with the exact count", &owner, "/rest/v1/stores?select=id&order=id&workspace_id=eq." + QByteArray(kKora),
         {{"range", "1-1"}, {"prefer", "count=exact"}}, 206, {"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4002"}, "1-1/3", ""},
        {"in and not", &owner, "/rest/v1/stores?select=id&code=in.(BONAPRISO,%22YDE-CENTRE%22)&name=not.like.*Centre*",
         {}, 200, {"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4004"}, "0-0/*", ""},
        {"ilike with %", &owner, "/rest/v1/stores?select=id&name=ilike.KORA%25AKWA", {}, 200,
         {"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"}, "0-0/*", ""},
        {"an unknown column", &owner, "/rest/v1/stores?select=id,secret", {}, 400, {}, "", "42703"},
        {"an unknown relation", &owner, "/rest/v1/shipments?select=id", {}, 404, {}, "", "42P01"},
        {"an unknown schema", &owner, "/rest/v1/stores?select=id", {{"accept-profile", "auth"}}, 406, {}, "", "PGRST106"},
        {"one object asked, several found", &owner, "/rest/v1/stores?select=id",
         {{"accept", "application/vnd.pgrst.object+json"}}, 406, {}, "", "PGRST116"},
    };
    for (const Case &c : cases) {
        QMap<QByteArray, QByteArray> headers = Backend::bearer(*c.session);
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it) {
            // Assignment replaces an existing entry, which is how one row turns the accept-profile
            // set by bearer() into "auth".
            headers[it.key()] = it.value();
        }
        const Answer answer = b.send("GET", c.target, Json(), headers);
        EXPECT_EQ(answer.status, c.status) << c.name;
        // An error body is an object without rows, so these cases stop here, before idsOf() would
        // look for ids in it.
        if (*c.code) {
            EXPECT_EQ(code(answer), c.code) << c.name;
            continue;
        }
        EXPECT_EQ(idsOf(answer.body), c.ids) << c.name;
        EXPECT_EQ(answer.contentRange, c.contentRange) << c.name;
    }
}

TEST(SampleBackendTest, WritesNeedTheRoleRightAndKeepUniqueKeys) {
    Backend b;
    const Json owner = b.signIn(kOwnerEmail, kOwnerPassword);
    const Json cashier = b.signIn(kCashierEmail, kCashierPassword);
    // The user is the one behind the cashier session, so adding this row changes what that session
    // can reach. No id is given, so the backend has to make one.
    const Json newMember = {{"workspace_id", kBissi},
                            {"user_id", "5e1c0a2b-7d3f-4a6e-9b10-2c4d6e8fa002"},
                            {"role", "accountant"},
                            {"is_active", true}};
    // With representation the written row comes back, cut down to id and role by the select; the
    // callers that pass false look at the status and the error code.
    auto insert = [&](const Json &session, const QByteArray &table, const Json &row, bool representation) {
        QMap<QByteArray, QByteArray> headers = Backend::bearer(session);
        if (representation) {
            headers["prefer"] = "return=representation";
        }
        return b.send("POST", "/rest/v1/" + table + (representation ? "?select=id,role" : ""), row, headers);
    };

    const Answer refused = insert(cashier, "workspace_members", newMember, false);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(code(refused), "42501"); // a cashier may not manage members, nor reach Bissi
    EXPECT_EQ(code(insert(owner, "stores", {{"workspace_id", kKora}, {"code", "X"}}, false)), "42501"); // read-only

    const Answer added = insert(owner, "workspace_members", newMember, true);
    ASSERT_EQ(added.status, 201);
    EXPECT_EQ(added.body.at(0).at("role"), "accountant");
    // 36 characters is the length of a UUID in text: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(added.body.at(0).at("id").get<std::string>().size(), 36u);
    // The cashier signed in before the row was added and now sees Bissi with the same token, so
    // membership is looked up at the time of the call and not fixed at sign-in.
    EXPECT_EQ(idsOf(b.rpc(cashier, "list_accessible_workspaces_v1", {{"p_after", nullptr}, {"p_limit", 100}})
                        .body.at("items")),
              (QStringList{kKora, kBissi}));

    // The same row again. What collides is the pair of workspace and user, which the details must
    // name in this exact wording.
    const Answer again = insert(owner, "workspace_members", newMember, false);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(code(again), "23505");
    EXPECT_EQ(again.body.at("details"),
              "Key (workspace_id, user_id)=(2b1d7d9f-4a2c-4d3e-8f62-7c1e3b8d2002, "
              "5e1c0a2b-7d3f-4a6e-9b10-2c4d6e8fa002) already exists.");
    // The row also lacks the user and the role, but the unknown column is what gets reported.
    EXPECT_EQ(code(insert(owner, "workspace_members", {{"workspace_id", kBissi}, {"secret", 1}}, false)), "PGRST204");

    // A change and a delete go through the same checks.
    QMap<QByteArray, QByteArray> headers = Backend::bearer(owner);
    headers["prefer"] = "return=representation";
    // The id was generated by the backend, so it has to be taken from the answer to the insert.
    const QByteArray added_id = QByteArray::fromStdString(added.body.at(0).at("id").get<std::string>());
    const Answer changed = b.send("PATCH", "/rest/v1/workspace_members?id=eq." + added_id, {{"role", "auditor"}}, headers);
    ASSERT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body.at(0).at("role"), "auditor");
    EXPECT_EQ(b.send("DELETE", "/rest/v1/workspace_members?id=eq." + added_id, Json(), Backend::bearer(owner)).status, 204);
    // Deleting the row takes the access away at once, again without a new sign-in.
    EXPECT_EQ(b.rpc(cashier, "owner_financial_access_v1", {{"p_workspace_id", kBissi}}).status, 403);
}

// What a later area's idempotent function gets from the registry: one answer
// per key, the same again, a refusal for another request, a count per key.
TEST(SampleBackendTest, IdempotentFunctionsAnswerOnceAndTheSameWayAgain) {
    // Counts the runs of the handler body, as opposed to the calls that the backend counts per
    // key. Declared before the backend because the registered handler refers to it.
    int ran = 0;
    Backend b([&](sample::SampleRegistry &registry) {
        // The last argument names the parameter that holds the idempotency key; the handler itself
        // does nothing about repeats.
        registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("sample_void_v1"),
                         {QStringLiteral("p_workspace_id"), QStringLiteral("p_amount"), QStringLiteral("p_idempotency_key")},
                         [&](sample::SampleCall &call, const Json &arguments) -> Json {
                             // Comes before the count, so a refused caller does not add to ran.
                             call.requirePermission(sample::uuidArgument(arguments, "p_workspace_id"),
                                                    QStringLiteral("voidInvoice"));
                             ++ran;
                             // Makes a new id on each run, so getting the same id back proves that
                             // the stored answer was used. The handler says false here; the true
                             // in a repeated answer is set by the registry.
                             return Json::array({{{"voided_id", sample::newUuid().toStdString()}, {"was_replayed", false}}});
                         },
                         QStringLiteral("p_idempotency_key")});
    });
    const Json owner = b.signIn(kOwnerEmail, kOwnerPassword);
    const Json cashier = b.signIn(kCashierEmail, kCashierPassword);
    const Json request = {{"p_workspace_id", kKora}, {"p_amount", 1500}, {"p_idempotency_key", "k-1"}};

    const Answer first = b.rpc(owner, "sample_void_v1", request);
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body.at(0).at("was_replayed"), false);
    const Answer again = b.rpc(owner, "sample_void_v1", request);
    EXPECT_EQ(again.body.at(0).at("voided_id"), first.body.at(0).at("voided_id"));
    EXPECT_EQ(again.body.at(0).at("was_replayed"), true);
    // Same key, different amount, 1501 for 1500. The key is tied to the request it first served,
    // so this is an error and not a replay.
    Json other = request;
    other["p_amount"] = 1501;
    const Answer collision = b.rpc(owner, "sample_void_v1", other);
    EXPECT_EQ(collision.status, 400);
    EXPECT_EQ(collision.body.at("message"), "ledgra_idempotency_collision");
    EXPECT_EQ(ran, 1);
    // Three calls with k-1, the first, the repeat and the collision, against a single run. The
    // function is named by its schema and name joined with a dot.
    EXPECT_EQ(b.backend->idempotentCalls(QStringLiteral("ledgra.sample_void_v1"), QStringLiteral("k-1")), 3);

    // A refusal is counted but not kept: the right caller may still use the key.
    Json cashierRequest = request;
    cashierRequest["p_idempotency_key"] = "k-2";
    // The refusal must leave nothing stored under k-2. If it did, the owner's call with the same
    // key would get the refusal or a replay instead of a fresh answer.
    EXPECT_EQ(code(b.rpc(cashier, "sample_void_v1", cashierRequest)), "42501");
    EXPECT_EQ(b.rpc(owner, "sample_void_v1", cashierRequest).body.at(0).at("was_replayed"), false);
    EXPECT_EQ(b.backend->idempotentCalls(QStringLiteral("ledgra.sample_void_v1"), QStringLiteral("k-2")), 2);
    // One run for k-1 and one for k-2; the cashier's call stopped at the permission check.
    EXPECT_EQ(ran, 2);
}

TEST(SampleBackendTest, StartupReadsNeedNoHeaderAndNameTheBackend) {
    Backend b;
    // Listening comes first so that baseUrl() has a real port to compare with the configuration.
    // The requests themselves still go through dispatch().
    ASSERT_TRUE(b.backend->listen(QHostAddress::LocalHost, 0));
    const Answer configuration =
        b.send("GET", "/functions/v1/orvane-runtime-config", Json(), {{"apikey", QByteArray()}});
    ASSERT_EQ(configuration.status, 200);
    EXPECT_EQ(configuration.body.at("config").at("SUPABASE_URL"), b.backend->baseUrl().toString().toStdString());
    EXPECT_EQ(configuration.body.at("config").at("SUPABASE_PUBLISHABLE_KEY"), kSamplePublicKey);
    const Answer releases = b.send("GET", "/ledgra-releases/android.json");
    EXPECT_EQ(releases.body.at("package"), "com.orvane.ledgra");
    EXPECT_EQ(releases.body.at("releases").size(), 3u);
    EXPECT_EQ(b.send("POST", "/functions/v1/unknown", Json::object()).status, 404);
}

// The reader under both servers: requests split or pipelined, and the streams it
// refuses to read on.
TEST(LoopbackHttpReader, ReadsWholeRequestsAndRefusesWhatItCannotFrame) {
    loopback::HttpRequestReader reader;
    // Declares 5 bytes of body but delivers the 3 of "hel", so next() must hold the request back.
    reader.feed("POST /a?x=1 HTTP/1.1\r\nContent-Length: 5\r\nApiKey: k\r\n\r\nhel");
    EXPECT_FALSE(reader.next());
    // The first two bytes finish "hello" and the rest is a second request in the same chunk. The
    // reader has to cut at the declared length and keep the remainder for the following next().
    reader.feed("loGET /b HTTP/1.1\r\n\r\n");
    const auto first = reader.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, "/a");
    EXPECT_EQ(first->rawQuery, "x=1");
    // Sent as "ApiKey" and asked for as "apikey": header names are matched without regard to case.
    EXPECT_EQ(first->header("apikey"), "k");
    EXPECT_EQ(first->body, "hello");
    const auto second = reader.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->method, "GET");
    EXPECT_TRUE(second->body.isEmpty());
    EXPECT_FALSE(reader.next());
    // No request and no failure means that the reader is waiting for more bytes, which callers
    // must tell apart from a stream that is refused.
    EXPECT_FALSE(reader.failure());

    // The first entry is 70 KiB of header without an end, so the limit has to act before the
    // header is complete. The oversized length is likewise refused on the declared number, with no
    // body received.
    const std::pair<QByteArray, int> refused[] = {
        {"GET /a HTTP/1.1\r\nX: " + QByteArray(70 * 1024, 'a'), 431},
        {"POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
        {"POST /a HTTP/1.1\r\nContent-Length: -3\r\n\r\n", 400},
        {"POST /a HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", 413},
        {"GET http://elsewhere/ HTTP/1.1\r\n\r\n", 400},
        {"garbage\r\n\r\n", 400},
    };
    for (const auto &[bytes, status] : refused) {
        // A new reader per case, so no bytes or failure carry over from the one before.
        loopback::HttpRequestReader broken;
        broken.feed(bytes);
        EXPECT_FALSE(broken.next()) << bytes.left(40).toStdString();
        EXPECT_EQ(broken.failure(), status) << bytes.left(40).toStdString();
    }
}

TEST(SampleBackendTest, RefusesASeedThatDoesNotFitTheTables) {
    // Each seed breaks one rule: a table that does not exist, a column that does not exist, a slug
    // used twice, and a user id that is not a UUID.
    const std::pair<const char *, const char *> cases[] = {
        {R"({"tables":{"ledgra.shipments":[]}})", "Table inconnue"},
        {R"({"tables":{"ledgra.stores":[{"id":"a","secret":1}]}})", "Colonne inconnue"},
        {R"({"tables":{"ledgra.workspaces":[{"id":"a","slug":"x"},{"id":"b","slug":"x"}]}})", "Clé en double (slug)"},
        {R"({"users":[{"id":"not-a-uuid","email":"a@b.c","password":"x"}]})", "sans UUID"},
    };
    for (const auto &[seed, message] : cases) {
        sample::SampleBackendOptions options;
        options.seed = Json::parse(seed);
        // The seed is checked in the constructor, so a bad one must throw there. Reaching
        // ADD_FAILURE means that it was accepted.
        try {
            sample::SampleBackend backend(options);
            ADD_FAILURE() << seed;
        } catch (const std::runtime_error &error) {
            // Both sides are decoded from UTF-8 because one of the expected messages contains an
            // accent.
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromUtf8(message))) << error.what();
        }
    }
}

} // namespace
} // namespace ledgra::test
