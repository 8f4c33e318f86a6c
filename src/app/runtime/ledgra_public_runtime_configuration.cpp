/*
 * Fetches the backend address and key with one bounded GET, and falls back to the built-in
 * configuration when the answer is late, too large or unusable. load() creates a
 * ConfigurationRequest, awaits its shared result and passes the body to decode(). The request
 * settles that result once, through finish(), fail() or its destructor, and the first two also
 * queue its deletion. ResumeAbandoned is the one fetch outcome that reaches the caller as an
 * exception, because it means the application is going away.
 */
#include "app/runtime/ledgra_public_runtime_configuration.h"

#include "core/async/resume_in.h"
#include "core/async/shared_result.h"
#include "core/domain/ledgra_errors.h"
#include "core/json/canonical_json.h"
#include "core/platform/ledgra_sample_backend.h"
#include "ledgra_build_settings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>

#include <memory>
#include <stdexcept>

namespace ledgra {

namespace {

struct FetchFailed : std::runtime_error {
    FetchFailed() : std::runtime_error("runtime configuration fetch failed") {}
};

// One GET with its own network manager. It lives under the application object
// so that a program closing mid-fetch still ends the awaiting coroutine.
class ConfigurationRequest final : public QObject {
public:
    ConfigurationRequest(const LedgraPublicRuntimeConfiguration::Options &options, LedgraClock &clock)
        : QObject(QCoreApplication::instance()), m_bodyLimit(options.bodyLimit) {
        m_manager = new QNetworkAccessManager(this);
        // A redirect is not followed; its 3xx status then fails the check for 200 in finish().
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // This limit restarts whenever data moves, so a slow trickle could outlast it; the
        // scheduled deadline below bounds the whole fetch.
        m_manager->setTransferTimeout(int(options.deadline.count()));

        QNetworkRequest request(options.endpoint.url());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        if (options.endpoint.url().scheme() == QLatin1String("https")) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
            request.setSslConfiguration(ssl);
        }

        m_reply = m_manager->get(request);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            // Refuses a declared length over the limit before the body is collected. Without the
            // header, the count in readAvailable() enforces the same limit.
            if (length.isValid() && length.toLongLong() > m_bodyLimit) {
                fail();
            }
        });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { readAvailable(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finish(); });
        m_deadline = clock.schedule(options.deadline, [this] { fail(); });
    }

    // Deleted with the application before an answer: the program is closing,
    // so the start-up it feeds is abandoned rather than built with the
    // built-in configuration while the application goes away.
    ~ConfigurationRequest() override {
        // Runs before QObject deletes its children, so the reply still exists and stop() can close
        // it. Without an error set here, the coroutine in load() would keep waiting.
        if (!m_result.isDone()) {
            stop();
            m_result.setError(std::make_exception_ptr(ResumeAbandoned()));
        }
    }

    SharedResult<QByteArray> result() const { return m_result; }

private:
    void readAvailable() {
        // Reads at most one byte past the limit, which is enough to detect an overrun: with a
        // limit of 100 and 60 bytes held, it asks for 41, and a total of 101 fails.
        m_body += m_reply->read(m_bodyLimit + 1 - m_body.size());
        if (m_body.size() > m_bodyLimit) {
            fail();
        }
    }

    void finish() {
        if (m_result.isDone()) {
            return;
        }
        // Collects bytes that arrived with the end of the reply. This can itself exceed the limit
        // and call fail(), which clears m_reply, so the result is tested again before the reply is
        // used.
        readAvailable();
        if (m_result.isDone()) {
            return;
        }
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (m_reply->error() != QNetworkReply::NoError || status != 200) {
            fail();
            return;
        }
        const QByteArray body = m_body;
        // The result is settled last, so whoever waits on it finds the reply closed and the
        // deletion already queued.
        stop();
        deleteLater();
        m_result.setValue(body);
    }

    void fail() {
        if (m_result.isDone()) {
            return;
        }
        stop();
        deleteLater();
        m_result.setError(std::make_exception_ptr(FetchFailed()));
    }

    // Closes the client: no signal of the reply reaches us afterwards.
    void stop() {
        m_deadline.reset();
        if (m_reply) {
            // Disconnecting comes first because abort() makes the reply emit finished, which would
            // otherwise lead back into finish().
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
            m_reply = nullptr;
        }
    }

    qint64 m_bodyLimit;
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    std::unique_ptr<ScheduledCall> m_deadline;
    SharedResult<QByteArray> m_result;
};

// A missing member and one that is not a string both give nothing, so callers treat them alike.
std::optional<QString> textMember(const Json &object, const char *name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

LedgraRuntimeConfigurationEndpoint LedgraRuntimeConfigurationEndpoint::production() {
    // A sample backend, when there is one, takes the place of the built-in host; the path is the
    // same in both cases.
    if (std::optional<QUrl> sample = ledgraSampleBackendOrigin()) {
        sample->setPath(QString::fromLatin1(LedgraPublicRuntimeConfiguration::kPath));
        return LedgraRuntimeConfigurationEndpoint(*sample);
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromUtf8(build::kMakerApiHost));
    url.setPath(QString::fromLatin1(LedgraPublicRuntimeConfiguration::kPath));
    return LedgraRuntimeConfigurationEndpoint(url);
}

LedgraRuntimeConfigurationEndpoint LedgraRuntimeConfigurationEndpoint::loopbackForTests(quint16 port) {
    if (port == 0) {
        throw ArgumentException(QStringLiteral("Port de test invalide."), QStringLiteral("port"));
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    url.setPath(QString::fromLatin1(LedgraPublicRuntimeConfiguration::kPath));
    return LedgraRuntimeConfigurationEndpoint(url);
}

QCoro::Task<LedgraSupabaseConfiguration> LedgraPublicRuntimeConfiguration::load() {
    return load(Options{});
}

QCoro::Task<LedgraSupabaseConfiguration> LedgraPublicRuntimeConfiguration::load(Options options) {
    const LedgraSupabaseConfiguration builtIn = LedgraSupabaseConfiguration::builtIn();
    LedgraClock &clock = options.clock ? *options.clock : systemClock();
    QByteArray body;
    // The request takes the application object as its parent, so without a live one nothing is
    // started.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) {
        throw ResumeAbandoned();
    }
    try {
        // No delete is needed here: the request queues its own deletion when it settles, or goes
        // with the application object.
        auto *request = new ConfigurationRequest(options, clock);
        body = co_await request->result();
    } catch (const ResumeAbandoned &) {
        // Has to stand before the catch-all, which would turn a closing program into a start with
        // the built-in configuration.
        throw;
    } catch (...) {
        co_return builtIn;
    }
    try {
        // decode() returns the fallback for a reply of the wrong shape; the catch-all covers what
        // it throws, for example from resolve().
        co_return decode(body, builtIn);
    } catch (...) {
        co_return builtIn;
    }
}

// Expects an object with a "config" object inside that holds the address and a key as strings. The
// fallback is returned whole, so a reply with an address but no key does not mix its address with
// the built-in key.
LedgraSupabaseConfiguration LedgraPublicRuntimeConfiguration::decode(const QByteArray &body,
                                                                     const LedgraSupabaseConfiguration &fallback) {
    // The configuration names the backend and its key: a repeated key is refused.
    const std::optional<Json> parsed = tryParseJson(body, JsonDuplicateKeys::refuse);
    if (!parsed || !parsed->is_object()) {
        return fallback;
    }
    const Json &reply = *parsed;
    const auto config = reply.find("config");
    if (config == reply.end() || !config->is_object()) {
        return fallback;
    }
    const auto address = textMember(*config, "SUPABASE_URL");
    if (!address) {
        return fallback;
    }
    // The anonymous key is read only when the publishable one is absent or null.
    std::optional<QString> key;
    const auto publishable = config->find("SUPABASE_PUBLISHABLE_KEY");
    // A publishable key of the wrong type, such as the number 5, takes this branch and yields no
    // key, so the fallback is used even if an anonymous key is present.
    if (publishable != config->end() && !publishable->is_null()) {
        key = textMember(*config, "SUPABASE_PUBLISHABLE_KEY");
    } else {
        key = textMember(*config, "SUPABASE_ANON_KEY");
    }
    if (!key) {
        return fallback;
    }
    return LedgraSupabaseConfiguration::resolve(*key, *address);
}

} // namespace ledgra
