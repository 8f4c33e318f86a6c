/*
 * Sends table reads, remote functions, edge functions and authentication calls over HTTP, and
 * keeps the session they use. A data call checks its arguments, gets a token from bearerForCall,
 * which awaits the restore and refreshes a token close to expiry, then goes through exchange to
 * transfer. Sign-in, refresh and sign-out change m_session, the refresh timer and the store queue
 * together, then announce the state. Listeners and awaiting callers may destroy the client, so
 * code that resumes after a wait goes through a ResumeToken before it touches members again.
 */
#include "integrations/supabase/supabase_backend_client.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "integrations/supabase/backend_error_bodies.h"
#include "integrations/supabase/backend_session_codec.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>
#include <limits>

namespace ledgra {

namespace {

using HttpAnswer = SupabaseBackendClient::HttpAnswer;
using Headers = QList<std::pair<QByteArray, QByteArray>>;
using Reason = BackendNetworkException::Reason;

const QString kUnavailableSession = QStringLiteral("Session Ledgra indisponible.");

QString timeoutMessage() {
    return QStringLiteral("Le serveur Ledgra n'a pas répondu à temps.");
}

bool matches(const QRegularExpression &pattern, const QString &text) {
    return pattern.match(text).hasMatch();
}

void checkName(const QString &name, const QString &argument) {
    // The pattern is anchored with \z rather than $, which would also match before a trailing
    // newline. The check matters because endpoint() puts relation and function names into the path
    // without encoding them.
    static const QRegularExpression pattern(QStringLiteral("\\A[a-z0-9_]+\\z"));
    if (!matches(pattern, name)) {
        throw ArgumentException(QStringLiteral("Nom distant invalide."), argument, name);
    }
}

void checkColumns(const QString &columns) {
    // No spaces are accepted: "id,legal_name" passes, "id, legal_name" is refused.
    static const QRegularExpression pattern(QStringLiteral("\\A[a-z0-9_,]+\\z"));
    if (!matches(pattern, columns)) {
        throw ArgumentException(QStringLiteral("Liste de colonnes distante invalide."),
                                QStringLiteral("columns"), columns);
    }
}

void checkSchema(const QString &schema) {
    if (schema != u"ledgra" && schema != u"kelvro" && schema != u"public") {
        throw ArgumentException(QStringLiteral("Schéma distant non autorisé."), QStringLiteral("schema"),
                                schema);
    }
}

void checkFunctionName(const QString &name) {
    // Hyphens are allowed here, but not as the first character: "send-code" passes, "-send" does
    // not.
    static const QRegularExpression pattern(QStringLiteral("\\A[a-z0-9][a-z0-9_-]*\\z"));
    if (!matches(pattern, name)) {
        throw ArgumentException(QStringLiteral("Nom de fonction distante invalide."), QStringLiteral("name"),
                                name);
    }
}

QByteArray jsonBytes(const Json &value) {
    try {
        return QByteArray::fromStdString(value.dump());
    } catch (const Json::exception &) {
        // dump() throws on text that is not valid UTF-8. The callers see an ArgumentException
        // instead, which leaves the offending value out.
        throw ArgumentException(QStringLiteral("Paramètres distants invalides."), QStringLiteral("arguments"));
    }
}

bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

// A 2xx body: null when empty, else strict JSON.
Json decodeReplyBody(const QByteArray &body, JsonDuplicateKeys duplicates = JsonDuplicateKeys::lastWins) {
    // A body of nothing but whitespace counts as empty too.
    if (body.trimmed().isEmpty()) {
        return nullptr;
    }
    return parseJson(body, QStringLiteral("Réponse du serveur Ledgra illisible"), duplicates);
}

BackendRestException restErrorOf(const HttpAnswer &answer) {
    return backendRestErrorOf(answer.status, answer.reason, answer.body);
}

BackendRestException functionErrorOf(const HttpAnswer &answer) {
    return backendFunctionErrorOf(answer.status, answer.reason, answer.body);
}

BackendAuthException authErrorOf(const HttpAnswer &answer) {
    return backendAuthErrorOf(answer.status, answer.reason, answer.body);
}

bool isRefusal(const BackendAuthException &error) {
    // Tells a rejected token from a passing trouble: 400 or 401 is a refusal, while 429 and 503
    // are not, so they leave the session in place in runRefresh.
    return error.httpStatus() >= 400 && error.httpStatus() < 500 && error.httpStatus() != 429;
}

BackendNetworkException::Reason reasonOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        return Reason::secureChannel;
    case QNetworkReply::OperationCanceledError:
        return Reason::cancelled;
    default:
        return Reason::unreachable;
    }
}

// One HTTP exchange. Touches nothing but the manager and the reply, so that a
// late answer after a time-out or after the client is gone is harmless.
QCoro::Task<HttpAnswer> transfer(QPointer<QNetworkAccessManager> network, QByteArray method, QUrl url,
                                 Headers headers, QByteArray body, qint64 cap,
                                 std::chrono::milliseconds idle) {
    // The manager belongs to the client and may already be gone.
    if (!network) {
        throw BackendNetworkException(Reason::cancelled);
    }
    QNetworkRequest request(url);
    // Redirects are not followed, so the key and token in the headers are not sent on to another
    // address. A 3xx then shows up as a plain status and is refused further down.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // This is an idle limit, which restarts whenever bytes move; exchange() adds the bound on the
    // whole response.
    request.setTransferTimeout(int(idle.count()));
    if (url.scheme() == u"https") {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(tls);
    }
    for (const auto &[name, value] : headers) {
        request.setRawHeader(name, value);
    }

    struct Progress {
        QByteArray body;
        bool tooLarge = false;
    };
    // Shared between the signal handlers and this coroutine, as either side may be the last to use
    // it.
    auto progress = std::make_shared<Progress>();
    SharedResult<void> finished;
    QNetworkReply *reply = network->sendCustomRequest(request, method, body);
    QPointer<QNetworkReply> alive(reply);
    auto refuse = [reply, progress] {
        // The flag is set before abort(), because abort() emits finished at once and that handler
        // calls drain again, which must then return without reading.
        progress->tooLarge = true;
        progress->body.clear();
        reply->abort();
    };
    auto drain = [reply, progress, cap, refuse] {
        if (progress->tooLarge || !reply->isOpen()) { // closed once aborted
            return;
        }
        const QByteArray chunk = reply->readAll();
        // Tested before appending, so the buffer does not grow past the cap: with a cap of 10
        // bytes and 8 already held, a chunk of 2 fits and a chunk of 3 ends the transfer.
        if (progress->body.size() + chunk.size() > cap) {
            refuse();
            return;
        }
        progress->body += chunk;
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, progress, cap, refuse] {
        // A declared length above the cap ends the transfer before the body arrives. A reply that
        // declares none is left to the running count in drain.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!progress->tooLarge && length.isValid() && length.toLongLong() > cap) {
            refuse();
        }
    });
    QObject::connect(reply, &QIODevice::readyRead, reply, drain);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, drain, finished]() mutable {
        // Takes whatever arrived after the last readyRead.
        drain();
        // Resumed from the event loop, not from inside the reply's own signal.
        QMetaObject::invokeMethod(
            reply, [finished]() mutable { finished.setValue({}); }, Qt::QueuedConnection);
    });
    // Connected without a context object, so that it still fires while the reply is being
    // destroyed, for instance along with its manager. It wakes the coroutine, which then finds the
    // pointer below cleared.
    QObject::connect(reply, &QObject::destroyed, [finished]() mutable { finished.setValue({}); });

    co_await finished;

    // Must come before any use of reply, which may dangle by now.
    if (!alive) {
        throw BackendNetworkException(Reason::cancelled);
    }
    reply->deleteLater();
    if (progress->tooLarge) {
        throw BackendNetworkException(Reason::tooLarge);
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Codes below 200 are transport failures (connection, TLS, proxy); above
    // that Qt only echoes the HTTP status, which the caller maps itself.
    const bool transportFailed = error != QNetworkReply::NoError && int(error) < 200;
    // No error and yet no status: something answered, but not with usable HTTP.
    if (!status.isValid() && !transportFailed && error == QNetworkReply::NoError) {
        throw BackendNetworkException(Reason::malformedReply);
    }
    // A transport failure counts even when a status has arrived. Status 200 followed by
    // RemoteHostClosedError (2) throws, so a truncated body is not taken for a full one; status
    // 404 with ContentNotFoundError (203) goes on and is returned as an answer.
    if (!status.isValid() || transportFailed) {
        // The only abort of ours is for size (handled above), so a cancelled
        // transfer is the idle limit: Qt reports it as cancelled, not timed out.
        if (error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError) {
            throw TimeoutException(timeoutMessage(), idle);
        }
        throw BackendNetworkException(reasonOf(error));
    }
    HttpAnswer answer;
    answer.status = status.toInt();
    answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    if (answer.status >= 300 && answer.status < 400) {
        throw BackendNetworkException(Reason::redirect);
    }
    answer.body = std::move(progress->body);
    co_return answer;
}

// The client's callers are not its owner: a call whose client went away while
// it waited ends for them as a cancelled transfer, not as an abandoned resumption.
template <typename T>
QCoro::Task<T> resumeInClient(ResumeToken client, QCoro::Task<T> task) {
    try {
        co_return co_await resumeIn(std::move(client), std::move(task));
    } catch (const ResumeAbandoned &) {
    }
    // Reached only after ResumeAbandoned; a failure of the task itself passes through unchanged.
    throw BackendNetworkException(Reason::cancelled);
}

// How a task ended, as a value: awaited through resumeInClient, the caller
// looks at a failure only once it knows that the client still lives.
template <typename T>
struct Settled {
    std::optional<T> value;
    std::exception_ptr failure;
};

// Catches whatever the task throws, so that exactly one of value and failure is set when it
// returns.
template <typename T>
QCoro::Task<Settled<T>> settled(QCoro::Task<T> task) {
    Settled<T> outcome;
    try {
        outcome.value.emplace(co_await task);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

// Drops the result, so that a task of any type can be handed over as a void one; its failure still
// gets through.
template <typename T>
QCoro::Task<void> withoutValue(QCoro::Task<T> task) {
    co_await task;
}

// An unreadable store counts as no stored session.
QCoro::Task<std::optional<QByteArray>> storedSecret(std::shared_ptr<BackendSessionStore> store) {
    try {
        co_return co_await store->load();
    } catch (...) {
    }
    co_return std::nullopt;
}

bool isLoopbackHost(const QString &host) {
    QHostAddress address;
    // setAddress() parses a literal IP address and looks nothing up, so the name "localhost" is
    // not accepted as loopback.
    return address.setAddress(host) && address.isLoopback();
}

QByteArray checkedBase(const QUrl &url) {
    // Plain http is accepted only for a loopback address. User info, a query, a fragment or a path
    // other than "/" is refused, because the endpoints are built by appending to this base.
    const bool secure = url.scheme() == u"https";
    const bool loopback = url.scheme() == u"http" && isLoopbackHost(url.host());
    const bool bare = url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment() &&
                      (url.path().isEmpty() || url.path() == u"/");
    if (!url.isValid() || url.host().isEmpty() || !(secure || loopback) || !bare) {
        throw ArgumentException(QStringLiteral("Adresse du serveur Ledgra invalide."), QStringLiteral("baseUrl"));
    }
    // The trailing slash goes, since the callers add their own; an explicit port stays.
    return url.adjusted(QUrl::RemovePath | QUrl::StripTrailingSlash).toEncoded();
}

QByteArray checkedKey(const QString &key) {
    // The key travels in header values, so spaces, line breaks and non-ASCII characters are
    // refused, which also makes toLatin1() lossless. The exception names the argument but does not
    // carry the key.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9._-]+\\z"));
    if (!matches(pattern, key)) {
        throw ArgumentException(QStringLiteral("Clé publique du serveur Ledgra invalide."),
                                QStringLiteral("publicKey"));
    }
    return key.toLatin1();
}

} // namespace

SupabaseBackendClient::SupabaseBackendClient(QUrl baseUrl, QString publicKey,
                                             std::shared_ptr<BackendSessionStore> store, LedgraClock &clock,
                                             SupabaseClientOptions options, QObject *parent)
    : LedgraBackendClient(parent), m_base(checkedBase(baseUrl)), m_publicKey(checkedKey(publicKey)),
      m_store(std::move(store)), m_clock(clock), m_options(options),
      m_network(new QNetworkAccessManager(this)) {
    if (!m_store) {
        throw ArgumentException(QStringLiteral("Stockage de session manquant."), QStringLiteral("store"));
    }
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // The queue starts with a finished entry, so the first store operation has nothing to wait
    // for.
    m_storeTail.setValue({});
}

SupabaseBackendClient::~SupabaseBackendClient() {
    // Both steps come before the base destructor deletes the network manager, which is a child
    // object. The replies that die with it wake their transfers, and callers waiting through the
    // token must by then find it dead instead of touching members.
    m_refreshTimer.reset();
    m_alive.invalidate();
}

QString SupabaseBackendClient::storeAccountFor(const QUrl &baseUrl) {
    // Built from the host and an explicit port: host "Api.Test" with port 8443 gives
    // "session:api.test:8443", and without a port "session:api.test". Changing this form would
    // leave saved sessions under the old account, where they are no longer found.
    QString account = QStringLiteral("session:") + baseUrl.host().toLower();
    if (baseUrl.port() != -1) {
        account += u':' + QString::number(baseUrl.port());
    }
    return account;
}

// The first call launches the restore and later ones await the same result, so the stored session
// is read once per client.
QCoro::Task<void> SupabaseBackendClient::start() {
    // A copy: the restore may end this client before the await.
    SharedResult<void> started = m_started ? *m_started : SharedResult<void>();
    if (!m_started) {
        // Recorded before the restore runs, so that anything it starts awaits it.
        m_started = started;
        const ResumeToken alive = m_alive.token();
        // A restore that fails part-way (a listener of the first state, say)
        // still ends the start. The state it announced is on the stream
        // already; failing before that, it counts as no stored session.
        spawnGuarded(alive, restore(started), [this, started](const std::exception_ptr &) mutable {
            // Settles the start even if a listener throws out of the announcement below; otherwise
            // everything awaiting start() would hang.
            const auto settle = qScopeGuard([&] { started.setValue({}); });
            if (!latestAuthState()) {
                m_session.reset();
                m_refreshTimer.reset();
                publishAuthState({BackendAuthEvent::signedOut, std::nullopt});
            }
        });
    }
    // Awaits the local copy, which stays valid if the client goes away meanwhile.
    co_await started;
}

QCoro::Task<void> SupabaseBackendClient::restore(SharedResult<void> done) {
    const ResumeToken alive = m_alive.token();
    std::optional<QByteArray> secret;
    try {
        secret = co_await resumeIn(alive, storedSecret(m_store));
    } catch (const ResumeAbandoned &) {
        // Whoever awaits the start finds the client gone for itself.
        done.setValue({});
        throw;
    }
    const std::optional<BackendSession> session = secret ? decodeStoredBackendSession(*secret) : std::nullopt;
    if (!session) {
        // A secret that was read but could not be decoded is cleared, so that it is not met again
        // at the next start.
        if (secret) {
            queueStore([](BackendSessionStore &target) { return target.clear(); });
        }
        publishAuthState({BackendAuthEvent::signedOut, std::nullopt});
        done.setValue({});
        co_return;
    }
    m_session = session;
    const bool expiring = session->expiresWithin(m_clock.now(), m_options.refreshMargin);
    // A session close to expiry gets no timer, because its refresh is launched directly at the end
    // of this method.
    if (!expiring) {
        scheduleRefreshForExpiry();
    }
    publishAuthState({BackendAuthEvent::signedIn, session});
    // Those who awaited the start run now and may end this client.
    done.setValue({});
    // The token is asked first, since the members may be gone. The comparison then skips the
    // refresh if a listener signed out or in meanwhile. It also has to follow done.setValue(),
    // because refreshSession() itself awaits the start.
    if (alive.isLive() && expiring && m_session == session) {
        // In the background: a start never waits on the network.
        refreshInBackground();
    }
}

QUrl SupabaseBackendClient::endpoint(const QString &path, const QList<std::pair<QString, QString>> &query) const {
    // The path goes in as it is, so its variable parts must have been checked by the caller. Query
    // names and values are encoded in full: a filter value "a&b" is sent as "eq.a%26b" and cannot
    // open a second parameter.
    QByteArray encoded = m_base + '/' + path.toUtf8();
    for (qsizetype i = 0; i < query.size(); ++i) {
        encoded += i == 0 ? '?' : '&';
        encoded += QUrl::toPercentEncoding(query.at(i).first) + '=' + QUrl::toPercentEncoding(query.at(i).second);
    }
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

SupabaseBackendClient::Headers SupabaseBackendClient::baseHeaders(const QByteArray &bearer) const {
    // The bearer is the user's access token or, without a session, the public key; the apikey
    // header carries the public key in both cases.
    return {{"apikey", m_publicKey}, {"Authorization", "Bearer " + bearer}};
}

// The version header makes the service answer errors with text codes.
SupabaseBackendClient::Headers SupabaseBackendClient::authHeaders(const QByteArray &bearer) const {
    Headers headers = baseHeaders(bearer);
    headers.emplaceBack("Content-Type", "application/json");
    headers.emplaceBack("X-Supabase-Api-Version", "2024-01-01");
    return headers;
}

QCoro::Task<SupabaseBackendClient::HttpAnswer> SupabaseBackendClient::exchange(
    QByteArray method, QUrl url, Headers headers, QByteArray body,
    std::optional<std::chrono::milliseconds> deadline, qint64 cap) {
    LedgraClock &clock = m_clock;
    auto task = transfer(QPointer<QNetworkAccessManager>(m_network), std::move(method), std::move(url),
                         std::move(headers), std::move(body), cap, m_options.idleTimeout);
    // Every byte resets the idle limit, so a body that drips would never end
    // without a bound on the whole response; a caller's shorter deadline wins.
    const std::chrono::milliseconds limit = deadline ? std::min(*deadline, m_options.responseBackstop)
                                                     : m_options.responseBackstop;
    // With a backstop of 60 s, a deadline of 5 s gives 5 s, while a deadline of 120 s, or none,
    // gives 60 s.
    co_return co_await withTimeout(std::move(task), limit, timeoutMessage(), clock);
}

QCoro::Task<QByteArray> SupabaseBackendClient::bearerForCall(bool sessionRequired) {
    const ResumeToken alive = m_alive.token();
    // Waits for the restore first, or a call made right after launch would go out as if nobody
    // were signed in.
    co_await resumeInClient(alive, start());
    if (m_session && m_session->expiresWithin(m_clock.now(), m_options.refreshMargin)) {
        // The failure is carried as a value, so that m_session is read only once the client is
        // known to be alive.
        const Settled<BackendSession> refreshed = co_await resumeInClient(alive, settled(refreshSession()));
        // A refused refresh has signed out and fails the call; after any
        // other failure the current token serves while it is still good.
        if (refreshed.failure &&
            (!m_session || m_session->expiresWithin(m_clock.now(), std::chrono::seconds(0)))) {
            // For example, when the network fails with 20 s left on the token, the call goes on
            // with it; once the expiry is reached, the failure is passed to the caller.
            std::rethrow_exception(refreshed.failure);
        }
    }
    if (!m_session) {
        if (sessionRequired) {
            throw StateException(kUnavailableSession);
        }
        co_return QByteArray(m_publicKey); // a copy: QCoro 0.8 moves from a returned lvalue
    }
    co_return m_session->accessToken.toUtf8();
}

QCoro::Task<Json> SupabaseBackendClient::select(BackendSelectRequest request) {
    // The whole request is checked before the first wait, so a bad one causes no restore, refresh
    // or traffic.
    checkSchema(request.schema);
    checkName(request.relation, QStringLiteral("relation"));
    checkColumns(request.columns);
    QList<std::pair<QString, QString>> query{{QStringLiteral("select"), request.columns}};
    for (const BackendFilter &filter : request.filters) {
        checkName(filter.column, QStringLiteral("column"));
        const QString prefix = filter.op == BackendFilterOperator::equal ? QStringLiteral("eq.") : QStringLiteral("gt.");
        // A filter workspace_id equal to 7, ordered by legal_name with limit 50, gives
        // "select=id&workspace_id=eq.7&order=legal_name.asc.nullslast&limit=50" when the columns
        // are "id".
        query.append({filter.column, prefix + filter.value});
    }
    if (!request.orderBy.isEmpty()) {
        checkName(request.orderBy, QStringLiteral("orderBy"));
        query.append({QStringLiteral("order"), request.orderBy + QStringLiteral(".asc.nullslast")});
    }
    if (request.limit) {
        // Zero is let through; only negative limits are refused.
        if (*request.limit < 0) {
            throw ArgumentException(QStringLiteral("Limite distante invalide."), QStringLiteral("limit"),
                                    QString::number(*request.limit));
        }
        query.append({QStringLiteral("limit"), QString::number(*request.limit)});
    }
    const QUrl url = endpoint(QStringLiteral("rest/v1/") + request.relation, query);

    const QByteArray bearer = co_await bearerForCall(false);
    Headers headers = baseHeaders(bearer);
    // PostgREST picks the schema of a read from this header, as the path holds just the relation.
    headers.emplaceBack("Accept-Profile", request.schema.toLatin1());
    headers.emplaceBack("Accept", "application/json");
    const HttpAnswer answer =
        co_await exchange("GET", url, std::move(headers), {}, request.timeout, m_options.restBodyCap);
    if (!isSuccess(answer.status)) {
        throw restErrorOf(answer);
    }
    Json rows = decodeReplyBody(answer.body);
    // An empty body decodes to null and fails here too, so a caller can rely on getting an array.
    if (!rows.is_array()) {
        throw FormatException(QStringLiteral("Réponse du serveur Ledgra illisible"));
    }
    co_return rows;
}

QCoro::Task<Json> SupabaseBackendClient::rpc(RemoteFunction function, Json arguments,
                                             std::optional<std::chrono::milliseconds> timeout) {
    const QString schema = function.schema;
    checkSchema(schema);
    checkName(function.name, QStringLiteral("function"));
    if (!arguments.is_object()) {
        throw ArgumentException(QStringLiteral("Paramètres distants invalides."), QStringLiteral("arguments"));
    }
    // Serialized before any wait, so arguments that cannot be encoded fail without touching the
    // session or the network.
    QByteArray body = jsonBytes(arguments);
    const QUrl url = endpoint(QStringLiteral("rest/v1/rpc/") + function.name);

    const QByteArray bearer = co_await bearerForCall(false);
    Headers headers = baseHeaders(bearer);
    headers.emplaceBack("Accept-Profile", schema.toLatin1());
    // For a POST, PostgREST takes the schema from Content-Profile.
    headers.emplaceBack("Content-Profile", schema.toLatin1());
    headers.emplaceBack("Content-Type", "application/json");
    headers.emplaceBack("Accept", "application/json");
    const HttpAnswer answer =
        co_await exchange("POST", url, std::move(headers), std::move(body), timeout, m_options.restBodyCap);
    if (!isSuccess(answer.status)) {
        throw restErrorOf(answer);
    }
    if (answer.status == 204) {
        co_return Json();
    }
    // Some functions need a reply in which a repeated key is an error; for the rest the last value
    // wins.
    const JsonDuplicateKeys duplicates =
        remoteReplyRefusesDuplicateKeys(function) ? JsonDuplicateKeys::refuse : JsonDuplicateKeys::lastWins;
    co_return decodeReplyBody(answer.body, duplicates);
}

QCoro::Task<BackendFunctionReply> SupabaseBackendClient::invokeFunction(QString name, Json body) {
    checkFunctionName(name);
    // Unlike rpc(), this accepts any JSON value as the body, not just an object.
    QByteArray bytes = jsonBytes(body);
    const QUrl url = endpoint(QStringLiteral("functions/v1/") + name);

    // Asks for a session: without one this throws StateException instead of falling back to the
    // public key.
    const QByteArray bearer = co_await bearerForCall(true);
    Headers headers = baseHeaders(bearer);
    headers.emplaceBack("Content-Type", "application/json");
    const HttpAnswer answer = co_await exchange("POST", url, std::move(headers), std::move(bytes),
                                                m_options.functionTimeout, m_options.restBodyCap);
    if (!isSuccess(answer.status)) {
        throw functionErrorOf(answer);
    }
    co_return BackendFunctionReply{answer.status, answer.status == 204 ? Json() : decodeReplyBody(answer.body)};
}

QCoro::Task<void> SupabaseBackendClient::sendEmailCode(QString email) {
    const ResumeToken alive = m_alive.token();
    co_await resumeInClient(alive, start());
    Json body = {{"email", email.toStdString()}, {"create_user", false}};
    // Sent with the public key as bearer, even when a user is signed in.
    Headers headers = authHeaders(m_publicKey);
    const HttpAnswer answer = co_await exchange("POST", endpoint(QStringLiteral("auth/v1/otp")), std::move(headers),
                                                jsonBytes(body), m_options.authTimeout, m_options.authBodyCap);
    if (!isSuccess(answer.status)) {
        throw authErrorOf(answer);
    }
}

QCoro::Task<std::optional<BackendSession>> SupabaseBackendClient::verifyEmailCode(QString email, QString code) {
    Json body = {{"type", "email"}, {"email", email.toStdString()}, {"token", code.toStdString()}};
    co_return co_await authSignIn(QByteArrayLiteral("auth/v1/verify"), std::move(body));
}

QCoro::Task<std::optional<BackendSession>> SupabaseBackendClient::signInWithPassword(QString email,
                                                                                     QString password) {
    Json body = {{"email", email.toStdString()}, {"password", password.toStdString()}};
    // The path brings its own query string, which is why authSignIn parses the address as already
    // encoded instead of going through endpoint().
    co_return co_await authSignIn(QByteArrayLiteral("auth/v1/token?grant_type=password"), std::move(body));
}

QCoro::Task<std::optional<BackendSession>> SupabaseBackendClient::authSignIn(QByteArray path, Json body) {
    const ResumeToken alive = m_alive.token();
    // The restore must be over before a sign-in, or it could overwrite the new session with the
    // stored one.
    co_await resumeInClient(alive, start());
    Headers headers = authHeaders(m_publicKey);
    const QUrl url = QUrl::fromEncoded(m_base + '/' + path, QUrl::StrictMode);
    // Awaited through the token, because the clock and the session members are used afterwards.
    const HttpAnswer answer = co_await resumeInClient(
        alive, exchange("POST", url, std::move(headers), jsonBytes(body), m_options.authTimeout,
                        m_options.authBodyCap));
    if (!isSuccess(answer.status)) {
        throw authErrorOf(answer);
    }
    std::optional<BackendSession> session = backendSessionOfReply(answer.body, m_clock.now());
    // An accepted answer without a token changes nothing: the current session, if there is one,
    // stays.
    if (!session) {
        co_return std::nullopt;
    }
    SharedResult<void> stored = installSession(*session, BackendAuthEvent::signedIn);
    // Waits for the store write, so the session has been handed to the store when the caller goes
    // on. Only locals are used from here, as a listener may have ended the client.
    co_await stored;
    co_return session;
}

QCoro::Task<BackendSession> SupabaseBackendClient::refreshSession() {
    const ResumeToken alive = m_alive.token();
    co_await resumeInClient(alive, start());
    // Callers that arrive during an exchange share its result, so one refresh token is not sent
    // twice at the same time.
    if (m_refreshing) {
        SharedResult<BackendSession> running = *m_refreshing;
        co_return co_await running;
    }
    if (!m_session) {
        throw StateException(kUnavailableSession);
    }
    SharedResult<BackendSession> running = SharedResult<BackendSession>::start(runRefresh(*m_session));
    // A refresh that ended at once has already passed its own reset of m_refreshing. Recording it
    // now would leave a finished result there, and later calls would get that old outcome instead
    // of a new exchange.
    if (!running.isDone()) {
        m_refreshing = running;
    }
    co_return co_await running;
}

QCoro::Task<BackendSession> SupabaseBackendClient::runRefresh(BackendSession from) {
    Headers headers = authHeaders(m_publicKey);
    const QUrl url = endpoint(QStringLiteral("auth/v1/token"), {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")}});
    Json body = {{"refresh_token", from.refreshToken.toStdString()}};
    const ResumeToken alive = m_alive.token();
    const Settled<HttpAnswer> reply = co_await resumeInClient(
        alive, settled(exchange("POST", url, std::move(headers), jsonBytes(body), m_options.authTimeout,
                                m_options.authBodyCap)));
    // Cleared before the outcome is examined, so that after a failure the next call starts a new
    // exchange.
    m_refreshing.reset();
    if (reply.failure) {
        std::rethrow_exception(reply.failure);
    }
    const HttpAnswer &answer = *reply.value;
    // The session may have changed during the wait. Comparing refresh tokens shows whether this
    // answer still concerns the current one; without it, a late refusal could sign out a user who
    // has just signed in again.
    const bool stillCurrent = m_session && m_session->refreshToken == from.refreshToken;
    if (!isSuccess(answer.status)) {
        BackendAuthException error = authErrorOf(answer);
        // A 400 for the current token signs out; a 503 keeps the session, and the error is thrown
        // in both cases.
        if (isRefusal(error) && stillCurrent) {
            dropSession();
        }
        throw error;
    }
    const std::optional<BackendSession> session = backendSessionOfReply(answer.body, m_clock.now());
    if (!session) {
        throw FormatException(QStringLiteral("Session du serveur Ledgra invalide"));
    }
    if (!stillCurrent) {
        // Signed out or signed in again meanwhile: this answer is stale.
        throw StateException(kUnavailableSession);
    }
    // The store write is queued but not awaited, so a slow store does not delay the calls waiting
    // for the token. The local session is returned, since a listener may have ended the client.
    installSession(*session, BackendAuthEvent::tokenRefreshed);
    co_return *session;
}

void SupabaseBackendClient::refreshInBackground() {
    // Nobody waits on this refresh, so its failure is kept where the session
    // is: a refused refresh token has signed out on the auth-state stream, and
    // after any other failure the refresh is tried again while signed in.
    const ResumeToken alive = m_alive.token();
    spawnGuarded(alive, withoutValue(refreshSession()), [this](const std::exception_ptr &) {
        // A session that is gone needs no retry; otherwise the retry takes the single timer slot.
        if (m_session) {
            scheduleRefresh(m_options.refreshRetry);
        }
    });
}

void SupabaseBackendClient::scheduleRefresh(std::chrono::milliseconds delay) {
    m_refreshTimer = m_clock.schedule(delay, [this] { refreshInBackground(); });
}

void SupabaseBackendClient::scheduleRefreshForExpiry() {
    // Dropped first, so that a session without expiry does not inherit the timer of the previous
    // one.
    m_refreshTimer.reset();
    if (!m_session || !m_session->expiresAt) {
        return;
    }
    const qint64 dueSeconds = *m_session->expiresAt - m_options.refreshMargin.count();
    // With the expiry at second 10,000, a margin of 60 s and now at 9,000, the refresh is due at
    // 9,940, in 940,000 ms. A due time already past gives a negative delay, raised to 0 below.
    const qint64 delayMs = dueSeconds * 1000 - m_clock.now().millisecondsSinceEpoch();
    // Qt's timers count milliseconds in an int: a far expiry is refreshed early
    // rather than at a wrapped-around delay.
    constexpr qint64 kLongestDelayMs = std::numeric_limits<int>::max();
    scheduleRefresh(std::chrono::milliseconds(std::clamp<qint64>(delayMs, 0, kLongestDelayMs)));
}

// Both announce last: a listener may do anything, even end this client.
SharedResult<void> SupabaseBackendClient::installSession(BackendSession session, BackendAuthEvent event) {
    m_session = session;
    scheduleRefreshForExpiry();
    const QByteArray secret = encodeStoredBackendSession(session);
    // Queued before the announcement: if a listener signs out at once, its clear comes after this
    // save. The secret is captured by value because the save may run later.
    SharedResult<void> stored = queueStore([secret](BackendSessionStore &target) { return target.save(secret); });
    publishAuthState({event, session});
    return stored;
}

SharedResult<void> SupabaseBackendClient::dropSession() {
    // Session and timer go first, so listeners find the client already signed out, whatever
    // becomes of the store's clear.
    m_session.reset();
    m_refreshTimer.reset();
    SharedResult<void> stored = queueStore([](BackendSessionStore &target) { return target.clear(); });
    publishAuthState({BackendAuthEvent::signedOut, std::nullopt});
    return stored;
}

SharedResult<void> SupabaseBackendClient::queueStore(
    std::function<QCoro::Task<void>(BackendSessionStore &)> operation) {
    // Store writes run one after the other, so a sign-out's clear always lands last.
    auto chain = [](SharedResult<void> previous, std::shared_ptr<BackendSessionStore> store,
                    std::function<QCoro::Task<void>(BackendSessionStore &)> step) -> QCoro::Task<void> {
        // A failure of the previous operation is dropped, so that it does not keep the later ones
        // from running.
        try {
            co_await previous;
        } catch (...) {
        }
        try {
            co_await step(*store);
        } catch (...) {
        }
    };
    // The coroutine gets its state as parameters, which its frame keeps; lambda captures would die
    // with the local lambda at the end of this method. It shares ownership of the store, so a
    // queued write does not depend on the client staying alive.
    m_storeTail = SharedResult<void>::start(chain(m_storeTail, m_store, std::move(operation)));
    return m_storeTail;
}

QCoro::Task<void> SupabaseBackendClient::signOut() {
    const ResumeToken alive = m_alive.token();
    std::optional<BackendSession> previous;
    try {
        // The restore is awaited first, so that a stored session is found and revoked as well,
        // instead of appearing after the sign-out.
        co_await resumeIn(alive, start());
        // Copied now, because dropSession() erases it and the revocation below still needs its
        // access token.
        previous = m_session;
        // Even without a session the queue is awaited, as it may hold the clear of an unreadable
        // secret.
        SharedResult<void> stored = m_storeTail;
        if (previous) {
            stored = dropSession();
        } else if (!latestAuthState() || latestAuthState()->event != BackendAuthEvent::signedOut) {
            // Announced only if listeners have not been told already, so repeated sign-outs stay
            // silent.
            publishAuthState({BackendAuthEvent::signedOut, std::nullopt});
        }
        co_await resumeIn(alive, stored.task());
    } catch (const ResumeAbandoned &) {
        // The client went away meanwhile: nothing is left to sign out of.
        previous.reset();
    }
    if (!previous) {
        co_return;
    }
    // The service is asked to revoke the session whose token is the bearer, hence the user's token
    // here and not the public key.
    Headers headers = authHeaders(previous->accessToken.toUtf8());
    const QUrl url = endpoint(QStringLiteral("auth/v1/logout"), {{QStringLiteral("scope"), QStringLiteral("local")}});
    try {
        co_await exchange(QByteArrayLiteral("POST"), url, std::move(headers), QByteArray(), m_options.revokeTimeout,
                          m_options.authBodyCap);
    } catch (...) {
        // Best effort: the local session is already gone.
    }
}

} // namespace ledgra
