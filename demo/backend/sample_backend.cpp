/*
 * Answers every request from state held in memory. The constructor fills the registry, builds the
 * state from the seed and then sets up the listener, whose callback is dispatch. For each request,
 * dispatch builds a call, route finds what serves it, and admit checks the credentials before any
 * handler runs. A refusal thrown anywhere on that path is caught in dispatch and written back as
 * the reply.
 */
#include "sample_backend.h"

namespace ledgra::sample {

namespace {

constexpr qsizetype kKeptExchanges = 5000;

// The extra handlers run after the areas, so one registered under a key that an area already uses
// replaces that area's handler.
SampleRegistry registryFor(const SampleBackendOptions &options) {
    SampleRegistry registry;
    registerSampleAreas(registry);
    if (options.extraHandlers) {
        options.extraHandlers(registry);
    }
    return registry;
}

QString bearerOf(const loopback::HttpRequest &request) {
    const QByteArray authorization = request.header("authorization").trimmed();
    // The scheme is compared without regard to case, and 7 is the length of "bearer ", so "Bearer
    // abc" yields "abc". Any other scheme yields an empty text, which admit treats as no bearer at
    // all.
    if (!authorization.toLower().startsWith("bearer ")) {
        return {};
    }
    return QString::fromUtf8(authorization.mid(7).trimmed());
}

} // namespace

// Members are initialised in the order of their declaration in the class, not of this list. The
// registry must read m_options, since the parameter has been moved from by then, and the state
// needs the finished registry to check the seed.
SampleBackend::SampleBackend(SampleBackendOptions options, LedgraClock &clock, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_clock(clock), m_registry(registryFor(m_options)),
      m_state(SampleState::fromSeed(m_options.seed, m_registry)),
      m_sessions(clock, m_random, m_options.accessTokenLifetime),
      m_listener([this](const loopback::HttpRequest &request) { return dispatch(request); }) {
    m_settings.publicKey = m_options.publicKey;
    // An empty std::function throws when called, so a missing console becomes one that does
    // nothing and callers need no test.
    if (!m_options.console) {
        m_options.console = [](const QString &) {};
    }
}

SampleBackend::~SampleBackend() {
    // The listener's callback uses this object, so it is closed while the other members still
    // exist.
    m_listener.close();
}

bool SampleBackend::listen(const QHostAddress &address, quint16 port, QString *error) {
    if (!m_listener.listen(address, port, error)) {
        return false;
    }
    // This has to follow a successful listen: with port 0 the real port is known only once the
    // listener is bound.
    m_settings.advertisedUrl = m_options.advertisedUrl.isEmpty() ? baseUrl().toString() : m_options.advertisedUrl;
    return true;
}

void SampleBackend::close() {
    m_listener.close();
}

QUrl SampleBackend::baseUrl() const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_listener.address().toString());
    url.setPort(m_listener.port());
    return url;
}

// Works as a ladder: each access level adds a check to the one before, and the first failure
// throws. restShapes only selects the form of the bearer refusals; a wrong API key gets the
// gateway form either way.
void SampleBackend::admit(SampleCall &call, SampleAccess access, bool restShapes) const {
    if (access == SampleAccess::open) {
        return;
    }
    // An empty configured key would equal an empty header, so it is refused explicitly and nothing
    // but open routes can then be reached.
    if (call.request.header("apikey") != m_settings.publicKey.toUtf8() || m_settings.publicKey.isEmpty()) {
        throw SampleError::gateway(401, QStringLiteral("Invalid API key"));
    }
    if (access == SampleAccess::publicKey) {
        return;
    }
    const QString bearer = bearerOf(call.request);
    const SampleSessions::Bearer checked = m_sessions.checkAccessToken(bearer);
    // A valid token whose user is not in the state leaves call.user null, so the call still ends
    // in one of the refusals below.
    if (checked.check == SampleSessions::Check::valid) {
        call.user = m_state.userById(checked.userId);
        call.accessToken = bearer;
    }
    if (call.user) {
        return;
    }
    if (!restShapes) {
        throw SampleError::gateway(401, QStringLiteral("Invalid JWT"));
    }
    // A client without a session may send the public key as its bearer; that counts as anonymous,
    // not as a broken token.
    if (bearer.isEmpty() || bearer == m_settings.publicKey) {
        throw SampleError::rest(401, QStringLiteral("PGRST302"), QStringLiteral("Anonymous access is disabled"));
    }
    if (checked.check == SampleSessions::Check::expired) {
        throw SampleError::rest(401, QStringLiteral("PGRST303"), QStringLiteral("JWT expired"));
    }
    throw SampleError::rest(401, QStringLiteral("PGRST301"), QStringLiteral("JWT could not be decoded"));
}

loopback::HttpResponse SampleBackend::route(SampleCall &call) {
    const loopback::HttpRequest &request = call.request;
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(request.path));

    // Exact routes are looked up first, with the path as received; the names under the prefixes
    // below are cut from the decoded path.
    if (const SampleRegistry::Route *found = m_registry.route(request.method, request.path)) {
        admit(call, found->access, false);
        return found->handler(call);
    }
    if (path.startsWith(u"/functions/v1/")) {
        const SampleRegistry::Route *function = m_registry.function(path.mid(14));
        if (!function) {
            throw SampleError(404, Json{{"code", "NOT_FOUND"}, {"message", "Requested function was not found"}});
        }
        admit(call, function->access, false);
        return function->handler(call);
    }
    // This prefix must be tested before "/rest/v1/", which also matches it and would take
    // "rpc/name" for a table name.
    if (path.startsWith(u"/rest/v1/rpc/")) {
        const QString name = path.mid(13);
        if (request.method != "POST") {
            throw SampleError::gateway(405, QStringLiteral("Method not allowed"));
        }
        // An unknown schema is refused with 406 here, before the credentials are looked at.
        const QString schema = requestSchema(request, true);
        admit(call, SampleAccess::signedIn, true);
        const Json arguments = bodyObject(request);
        const SampleRpc *rpc = m_registry.rpc(schema, name);
        QStringList given;
        for (auto it = arguments.begin(); it != arguments.end(); ++it) {
            given << QString::fromStdString(it.key());
        }
        // Both lists are sorted so that the order of arguments does not matter, while a missing or
        // additional name gives the 404. The hint with the right names is added only when the
        // function itself exists.
        given.sort();
        QStringList wanted = rpc ? rpc->parameters : QStringList();
        wanted.sort();
        if (!rpc || given != wanted) {
            throw SampleError::rest(
                404, QStringLiteral("PGRST202"),
                QStringLiteral("Could not find the function %1.%2(%3) in the schema cache")
                    .arg(schema, name, given.join(QStringLiteral(", "))),
                QStringLiteral("Searched for the function %1.%2 with parameters %3 or with a single unnamed json/jsonb "
                               "parameter, but no matches were found in the schema cache.")
                    .arg(schema, name, given.join(QStringLiteral(", "))),
                rpc ? std::optional<QString>(QStringLiteral("Perhaps you meant to call the function %1.%2(%3)")
                                                 .arg(schema, name, wanted.join(QStringLiteral(", "))))
                    : std::nullopt);
        }
        return serveRpc(call, *rpc, arguments, m_ledger);
    }
    if (path.startsWith(u"/rest/v1/")) {
        const QString name = path.mid(9);
        const bool write = request.method != "GET" && request.method != "HEAD";
        const QString schema = requestSchema(request, write);
        admit(call, SampleAccess::signedIn, true);
        const SampleTable *table = m_registry.table(schema, name);
        if (!table) {
            throw SampleError::rest(404, QStringLiteral("42P01"),
                                    QStringLiteral("relation \"%1.%2\" does not exist").arg(schema, name));
        }
        return serveTable(call, *table);
    }
    throw SampleError::gateway(404, QStringLiteral("no Route matched with those values"));
}

loopback::HttpResponse SampleBackend::dispatch(const loopback::HttpRequest &request) {
    SampleCall call(request, m_state, m_sessions, m_settings, m_clock, m_options.console);
    loopback::HttpResponse response;
    try {
        response = route(call);
    } catch (const SampleError &error) {
        response = jsonReply(error.status(), error.body());
    } catch (const std::exception &) {
        // The exception's own text goes neither to the console nor into the reply.
        m_options.console(QStringLiteral("Erreur interne pendant %1 %2.")
                              .arg(QString::fromLatin1(request.method), QString::fromUtf8(request.path)));
        response = jsonReply(500, Json{{"message", "Internal server error"}});
    }
    m_exchanges.append({request.method, request.path, request.rawQuery, bearerOf(request), response.status});
    // One exchange is added per request, so removing one is enough: the 5001st pushes out the
    // oldest.
    if (m_exchanges.size() > kKeptExchanges) {
        m_exchanges.removeFirst();
    }
    // The path only: queries may hold identifiers, and nothing here names a token.
    m_options.console(QStringLiteral("%1 %2 %3")
                          .arg(QString::fromLatin1(request.method), QString::fromUtf8(request.path))
                          .arg(response.status));
    // Decided after the request has been acted on and recorded, so a lost answer leaves its
    // changes in the state, as a connection cut at the last moment would.
    response.lost = m_loseAnswers && m_loseAnswers(request);
    return response;
}

} // namespace ledgra::sample
