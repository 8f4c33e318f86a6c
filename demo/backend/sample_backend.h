#pragma once

#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "loopback_http_listener.h"
#include "sample_registry.h"
#include "sample_rest.h"
#include "sample_sessions.h"
#include "sample_state.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace ledgra::sample {

struct SampleBackendOptions {
    Json seed = Json::object();
    QString publicKey;
    // The backend address that the runtime configuration names; empty: the
    // backend's own origin.
    QString advertisedUrl;
    std::chrono::seconds accessTokenLifetime{3600};
    // Where the console lines go (sign-in codes, one line per request); none: nowhere.
    std::function<void(const QString &)> console;
    // More handlers on top of every area's (tests).
    std::function<void(SampleRegistry &)> extraHandlers;
};

// One request as answered, for tests. Only in memory; never printed.
struct SampleExchange {
    QByteArray method;
    QByteArray path;
    QByteArray rawQuery;
    QString bearer; // the Authorization bearer as sent, empty without one
    int status = 0;
};

// The sample backend: the hosted service's interfaces that the program uses,
// over HTTP on a loopback address, with its whole state in memory.
class SampleBackend : public QObject {
    Q_OBJECT
public:
    // Refuses a seed that does not fit the registered tables (std::runtime_error).
    explicit SampleBackend(SampleBackendOptions options, LedgraClock &clock = systemClock(),
                           QObject *parent = nullptr);
    ~SampleBackend() override;

    // Only a loopback address is accepted (127.0.0.1, ::1); port 0 takes a free one.
    bool listen(const QHostAddress &address, quint16 port, QString *error = nullptr);
    // Stops answering: no more connections, the open ones dropped.
    void close();
    bool isListening() const { return m_listener.isListening(); }
    quint16 port() const { return m_listener.port(); }
    QUrl baseUrl() const;

    // Answers one request (what the listener calls for each).
    loopback::HttpResponse dispatch(const loopback::HttpRequest &request);

    SampleState &state() { return m_state; }
    SampleSessions &sessions() { return m_sessions; }
    const QList<SampleExchange> &exchanges() const { return m_exchanges; }
    int idempotentCalls(const QString &function, const QString &key) const { return m_ledger.calls(function, key); }
    // Tests: the requests it picks are acted on and their answers lost; none: every answer goes out.
    void loseAnswers(std::function<bool(const loopback::HttpRequest &)> which) { m_loseAnswers = std::move(which); }

private:
    loopback::HttpResponse route(SampleCall &call);
    void admit(SampleCall &call, SampleAccess access, bool restShapes) const;

    SampleBackendOptions m_options;
    LedgraClock &m_clock;
    SystemSecureRandom m_random;
    SampleRegistry m_registry;
    SampleState m_state;
    SampleSessions m_sessions;
    SampleIdempotencyLedger m_ledger;
    SampleSettings m_settings;
    QList<SampleExchange> m_exchanges;
    std::function<bool(const loopback::HttpRequest &)> m_loseAnswers;
    loopback::LoopbackHttpListener m_listener;
};

} // namespace ledgra::sample
