/*
 * Drives the backend client against a scripted HTTP server and compares the recorded requests with
 * exact paths, queries, headers and bodies, so a change in what goes over the wire fails here. The
 * fixture tests build the client with makeClient(), script replies by route or queue, run calls
 * through awaitTask or failureOf, and then read server.requests(). Queued replies are used up in
 * order, so the enqueue lines must follow the order of the calls. Refusals are checked by
 * exception type, in several tests together with an empty request list. The last test needs no
 * server, because it only constructs clients.
 */
#include "supabase_client_fixture.h"

using namespace ledgra;
using namespace ledgra::test;

namespace {

// Bodies are compared as parsed values, so spacing does not matter. Parsing an empty body throws,
// so a request without a body has to be checked with isEmpty() instead.
Json bodyOf(const RecordedRequest &request) {
    return Json::parse(request.body.toStdString());
}

} // namespace

TEST_F(SupabaseClientTest, SelectEncodesEveryNameAndValueAndSendsTheProfile) {
    makeClient();
    server.route("GET", "/rest/v1/stores", ScriptedReply::json(200, R"([{"id":"a","n":1.0}])"));
    BackendSelectRequest request;
    request.schema = QStringLiteral("kelvro");
    request.relation = QStringLiteral("stores");
    request.columns = QStringLiteral("id,workspace_id,name");
    // The values hold characters that mean something in a query string (&, #, +, =, ?) besides a
    // comma, spaces and a two-byte letter. Two filters share the column name on purpose: both must
    // arrive as separate parameters, in the order given, so filters cannot be folded into a map.
    request.filters = {{QStringLiteral("name"), BackendFilterOperator::equal, QStringLiteral("a&b#c+d,e f é")},
                       {QStringLiteral("name"), BackendFilterOperator::equal, QStringLiteral("x=y?")},
                       {QStringLiteral("id"), BackendFilterOperator::greaterThan, QStringLiteral("42")}};
    request.orderBy = QStringLiteral("id");
    request.limit = 51;

    const Json rows = awaitTask(client->select(request));

    EXPECT_EQ(rows, Json::parse(R"([{"id":"a","n":1.0}])"));
    // JSON equality treats 1.0 and 1 as the same number, so the comparison above would still pass
    // if the client turned the value into an integer. Only this type check catches that.
    EXPECT_TRUE(rows[0]["n"].is_number_float());
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &sent = server.requests().first();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, "/rest/v1/stores");
    // The raw query is compared so that escaping stays visible. A space becomes %20 and a real
    // plus %2B, é becomes its UTF-8 bytes %C3%A9, and the commas between columns are escaped too.
    // The operator prefix stays outside the escaped value, as in eq.a%26b. A plain orderBy expands
    // to id.asc.nullslast.
    EXPECT_EQ(sent.rawQuery, "select=id%2Cworkspace_id%2Cname"
                             "&name=eq.a%26b%23c%2Bd%2Ce%20f%20%C3%A9"
                             "&name=eq.x%3Dy%3F"
                             "&id=gt.42"
                             "&order=id.asc.nullslast"
                             "&limit=51");
    EXPECT_EQ(sent.header("apikey"), kPublicKey.toUtf8());
    EXPECT_EQ(sent.header("authorization"), "Bearer " + kPublicKey.toUtf8());
    EXPECT_EQ(sent.header("accept-profile"), "kelvro");
    // A read names its schema in accept-profile alone; content-profile goes with calls that send a
    // body, as the rpc test below expects.
    EXPECT_FALSE(sent.headers.contains("content-profile"));
    EXPECT_TRUE(sent.body.isEmpty());
}

TEST_F(SupabaseClientTest, SignedInCallsCarryTheAccessToken) {
    makeClient();
    const BackendSession signedIn = signIn();
    server.route("GET", "/rest/v1/business_profiles", ScriptedReply::json(200, "[]"));
    // Filters, order and limits are left empty, and each must then vanish from the query
    // altogether: the expected string is just select=id, with no blank parameters.
    BackendSelectRequest request{QStringLiteral("ledgra"), QStringLiteral("business_profiles"), QStringLiteral("id"),
                                 {}, {}, std::nullopt, std::nullopt};

    awaitTask(client->select(request));

    // The first recorded request has to be the select, so this relies on signIn() leaving nothing
    // in the server's list.
    const RecordedRequest &sent = server.requests().first();
    EXPECT_EQ(sent.rawQuery, "select=id");
    EXPECT_EQ(sent.header("apikey"), kPublicKey.toUtf8());
    // After sign-in the bearer token changes to the session's access token, while apikey keeps the
    // public key.
    EXPECT_EQ(sent.header("authorization"), "Bearer " + signedIn.accessToken.toUtf8());
}

TEST_F(SupabaseClientTest, RpcPostsNamedArgumentsInTheSchemaAndDecodesEachReplyShape) {
    makeClient();
    struct Case {
        ScriptedReply reply;
        Json expected;
    };
    // A 204 reply has no body, and it must decode to JSON null just like the 200 reply with an
    // empty body in the table below.
    ScriptedReply noContent = ScriptedReply::json(204, "");
    noContent.reason = "No Content";
    const std::vector<Case> cases{
        {ScriptedReply::json(200, R"([{"id":"w1"}])"), Json::parse(R"([{"id":"w1"}])")},
        {ScriptedReply::json(200, "12.0"), Json::parse("12.0")},
        {ScriptedReply::json(200, ""), Json()},
        {noContent, Json()},
    };
    // The null argument must be sent as an explicit null. Dropping it would make the parsed body
    // differ from these arguments and fail the comparison at the end of the loop.
    const Json arguments = {{"p_after", nullptr}, {"p_limit", 51}, {"p_label", "Café & co"}};
    for (const Case &c : cases) {
        // Without this the list would grow with every case, and both the size check and first()
        // would look at earlier requests.
        server.clearRequests();
        server.enqueue(c.reply);
        const RemoteFunction list{QStringLiteral("ledgra"), QStringLiteral("list_accessible_workspaces_v1")};
        const Json reply = awaitTask(client->rpc(list, arguments));
        EXPECT_EQ(reply, c.expected);
        // Guards the 12.0 case, where an integer 12 would compare equal. For the other replies
        // both sides are false.
        EXPECT_EQ(reply.is_number_float(), c.expected.is_number_float());
        ASSERT_EQ(server.requests().size(), 1);
        const RecordedRequest &sent = server.requests().first();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.target, "/rest/v1/rpc/list_accessible_workspaces_v1");
        EXPECT_EQ(sent.header("content-profile"), "ledgra");
        EXPECT_EQ(sent.header("accept-profile"), "ledgra");
        EXPECT_EQ(sent.header("content-type"), "application/json");
        EXPECT_EQ(sent.header("apikey"), kPublicKey.toUtf8());
        EXPECT_EQ(bodyOf(sent), arguments);
    }
}

TEST_F(SupabaseClientTest, AnIssueReplyWithARepeatedKeyIsRefused) {
    makeClient();
    // One object gives issued_invoice_id twice, ending in 1 and then in 2. A parser that quietly
    // keeps one of them would hand on an id with no sign that the reply contradicted itself, so
    // the three issuing functions must fail with a FormatException.
    const QByteArray twice = R"([{"issued_invoice_id":"6f1c2d3e-0000-4000-8000-000000000001","invoice_number":"F-1",)"
                             R"("issued_invoice_id":"6f1c2d3e-0000-4000-8000-000000000002","invoice_revision":1,)"
                             R"("was_replayed":false}])";
    for (const char *name : {"create_and_issue_invoice_v5", "create_and_issue_shop_order_v1",
                             "create_and_issue_veyra_invoice_v6"}) {
        server.enqueue(ScriptedReply::json(200, twice));
        const RemoteFunction issue{QStringLiteral("ledgra"), QString::fromLatin1(name)};
        expectFailure<FormatException>(failureOf(client->rpc(issue, Json::object())));
    }
    // Elsewhere the backend's own reading stands: the last one wins.
    server.enqueue(ScriptedReply::json(200, twice));
    const RemoteFunction read{QStringLiteral("ledgra"), QStringLiteral("read_invoice_v1")};
    const Json reply = awaitTask(client->rpc(read, Json::object()));
    EXPECT_EQ(reply[0]["issued_invoice_id"], "6f1c2d3e-0000-4000-8000-000000000002");
}

TEST_F(SupabaseClientTest, AuthenticationCallsSpeakTheServiceProtocol) {
    makeClient();
    // Three distinct sessions make it visible which one the client holds at each step: verifying
    // the code yields the first, the password sign-in the second and the refresh the third.
    const BackendSession first = session(QStringLiteral("1"));
    const BackendSession second = session(QStringLiteral("2"));
    const BackendSession third = session(QStringLiteral("3"));
    server.enqueue(ScriptedReply::json(200, "{}"));
    server.enqueue(ScriptedReply::json(200, sessionReply(first)));
    server.enqueue(ScriptedReply::json(200, sessionReply(second)));
    server.enqueue(ScriptedReply::json(200, sessionReply(third)));
    server.enqueue(ScriptedReply::json(204, ""));

    awaitTask(client->sendEmailCode(QStringLiteral("ada@example.com")));
    EXPECT_EQ(awaitTask(client->verifyEmailCode(QStringLiteral("ada@example.com"), QStringLiteral("123456"))), first);
    EXPECT_EQ(awaitTask(client->signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral(" p w "))), second);
    EXPECT_EQ(awaitTask(client->refreshSession()), third);
    awaitTask(client->signOut());

    const QList<RecordedRequest> &sent = server.requests();
    ASSERT_EQ(sent.size(), 5);
    // Targets include the query string, and a null body stands for a request that must be sent
    // empty. The refresh sends refresh-2, which shows that the password sign-in replaced the
    // session from the code. The spaces around the password must survive untrimmed.
    const std::vector<std::pair<QByteArray, Json>> expected{
        {"/auth/v1/otp", {{"email", "ada@example.com"}, {"create_user", false}}},
        {"/auth/v1/verify", {{"type", "email"}, {"email", "ada@example.com"}, {"token", "123456"}}},
        {"/auth/v1/token?grant_type=password", {{"email", "ada@example.com"}, {"password", " p w "}}},
        {"/auth/v1/token?grant_type=refresh_token", {{"refresh_token", "refresh-2"}}},
        {"/auth/v1/logout?scope=local", Json()},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].first.toStdString());
        EXPECT_EQ(sent[i].method, "POST");
        EXPECT_EQ(sent[i].target, expected[i].first);
        EXPECT_EQ(sent[i].header("apikey"), kPublicKey.toUtf8());
        EXPECT_EQ(sent[i].header("content-type"), "application/json");
        if (expected[i].second.is_null()) {
            EXPECT_TRUE(sent[i].body.isEmpty());
        } else {
            EXPECT_EQ(bodyOf(sent[i]), expected[i].second);
        }
    }
    // The calls that obtain or renew a session use the public key as bearer, even once a session
    // exists. Only sign-out speaks for the user, with access-3 from the refresh just before it.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sent[i].header("authorization"), "Bearer " + kPublicKey.toUtf8());
    }
    EXPECT_EQ(sent[4].header("authorization"), "Bearer access-3");
}

TEST_F(SupabaseClientTest, EdgeFunctionNeedsASessionAndCarriesItsToken) {
    makeClient();
    // The access_token here is ordinary payload. It must reach the function unchanged in the body
    // and must not be mixed up with the session's token, which travels in the authorization
    // header.
    const Json body = {{"workspace_id", "w1"}, {"expected_revision", 3}, {"access_token", "CAPI-KEY"}};
    const auto withoutSession =
        failureOf(client->invokeFunction(QStringLiteral("ledgra-meta-connection"), body));
    // With nobody signed in the call fails locally, so the server must not have seen a request.
    // This has to run before signIn() below.
    expectFailure<StateException>(withoutSession);
    EXPECT_TRUE(server.requests().isEmpty());

    const BackendSession signedIn = signIn();
    server.enqueue(ScriptedReply::json(200, R"({"workspace_id":"w1","revision":4})"));
    ScriptedReply noContent = ScriptedReply::json(204, "");
    server.enqueue(noContent);
    server.enqueue(ScriptedReply::json(409, R"({"code":"stale_revision","message":"Stale"})"));

    // Three replies, three outcomes: 200 gives status and body, 204 gives the status with a null
    // body, and 409 surfaces as an exception that carries both the HTTP status and the code field
    // of the reply.
    const BackendFunctionReply ok = awaitTask(client->invokeFunction(QStringLiteral("ledgra-meta-connection"), body));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, Json::parse(R"({"workspace_id":"w1","revision":4})"));
    EXPECT_EQ(awaitTask(client->invokeFunction(QStringLiteral("ledgra-meta-connection"), body)),
              (BackendFunctionReply{204, Json()}));
    const auto conflict = expectFailure<BackendRestException>(
        failureOf(client->invokeFunction(QStringLiteral("ledgra-meta-connection"), body)));
    EXPECT_EQ(conflict.httpStatus(), 409);
    EXPECT_EQ(conflict.code(), QStringLiteral("stale_revision"));

    const RecordedRequest &sent = server.requests().first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/functions/v1/ledgra-meta-connection");
    EXPECT_EQ(sent.header("authorization"), "Bearer " + signedIn.accessToken.toUtf8());
    EXPECT_EQ(sent.header("apikey"), kPublicKey.toUtf8());
    EXPECT_EQ(sent.header("content-type"), "application/json");
    EXPECT_EQ(bodyOf(sent), body);
}

TEST_F(SupabaseClientTest, NamesOutsideTheAllowedFormsAreRefusedBeforeAnyCall) {
    makeClient();
    const BackendSelectRequest valid{QStringLiteral("ledgra"), QStringLiteral("stores"), QStringLiteral("id,name"),
                                     {}, QStringLiteral("id"), 10, std::nullopt};
    std::vector<BackendSelectRequest> invalid;
    // Copies the valid request and changes a single field, so each refusal can be traced to that
    // field alone.
    auto with = [&](auto change) {
        BackendSelectRequest request = valid;
        change(request);
        invalid.push_back(request);
    };
    with([](auto &r) { r.schema = QStringLiteral("auth"); });
    with([](auto &r) { r.relation = QStringLiteral("stores?select=*"); });
    with([](auto &r) { r.relation = QStringLiteral("../rpc/x"); });
    // Colons, stars and dots have meaning in the query language behind select, such as renaming a
    // column or choosing a direction. Only plain names may pass, so these are refused rather than
    // escaped.
    with([](auto &r) { r.columns = QStringLiteral("id,secret:password"); });
    with([](auto &r) { r.columns = QStringLiteral("*"); });
    with([](auto &r) { r.orderBy = QStringLiteral("id.desc"); });
    with([](auto &r) { r.filters = {{QStringLiteral("id&or=(a)"), BackendFilterOperator::equal, QStringLiteral("1")}}; });
    with([](auto &r) { r.limit = -1; });
    for (const BackendSelectRequest &request : invalid) {
        expectFailure<ArgumentException>(failureOf(client->select(request)));
    }
    const RemoteFunction upper{QStringLiteral("ledgra"), QStringLiteral("Drop")};
    const RemoteFunction catalog{QStringLiteral("pg_catalog"), QStringLiteral("f")};
    const RemoteFunction plain{QStringLiteral("ledgra"), QStringLiteral("f")};
    expectFailure<ArgumentException>(failureOf(client->rpc(upper, Json::object())));
    expectFailure<ArgumentException>(failureOf(client->rpc(catalog, Json::object())));
    // The function name is the plain one; what is wrong here is the array, since arguments are
    // passed by name and need an object.
    expectFailure<ArgumentException>(failureOf(client->rpc(plain, Json::array())));
    expectFailure<ArgumentException>(failureOf(client->invokeFunction(QStringLiteral("../admin"), Json::object())));
    // Gives a request that was sent by mistake the chance to reach the server. Without it the
    // empty list could merely mean that nothing had been delivered yet.
    processEvents();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(SupabaseClientAddress, OnlyHttpsOrLoopbackHttpIsAccepted) {
    auto store = std::make_shared<InMemorySessionStore>();
    // The checks sit in the constructor, so building a client and dropping it at once is enough to
    // see whether an address and key are accepted.
    auto build = [&](const char *address, QString key = kPublicKey) {
        SupabaseBackendClient client(QUrl(QString::fromLatin1(address)), key, store);
    };
    EXPECT_NO_THROW(build("https://abc.supabase.co"));
    EXPECT_NO_THROW(build("https://abc.supabase.co/"));
    // Plain http passes for the loopback addresses, in IPv4 and bracketed IPv6 form, with a port.
    EXPECT_NO_THROW(build("http://127.0.0.1:5555"));
    EXPECT_NO_THROW(build("http://[::1]:5555"));
    // An https address must be a bare origin: a path, query, fragment or user info is refused,
    // though a lone trailing slash is fine. The localhost.evil.example entry only begins like a
    // loopback name, so matching by prefix would wrongly let it in.
    for (const char *refused : {"http://abc.supabase.co", "ftp://abc.supabase.co", "https://abc.supabase.co/rest",
                                "https://abc.supabase.co?access_token=x", "https://user:pw@abc.supabase.co",
                                "https://abc.supabase.co#x", "http://localhost.evil.example", "not a url"}) {
        SCOPED_TRACE(refused);
        EXPECT_THROW(build(refused), ArgumentException);
    }
    // The key is sent as a header value, where a line break would start a further header. Such a
    // key must be refused at construction, and so must an empty one.
    EXPECT_THROW(build("https://abc.supabase.co", QStringLiteral("key\r\nX-Injected: 1")), ArgumentException);
    EXPECT_THROW(build("https://abc.supabase.co", QString()), ArgumentException);
}
