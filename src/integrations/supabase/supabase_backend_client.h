#pragma once

#include "core/async/alive_guard.h"
#include "core/async/shared_result.h"
#include "core/domain/clock.h"
#include "integrations/supabase/backend_session_store.h"
#include "integrations/supabase/ledgra_backend_client.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <chrono>
#include <memory>
#include <utility>

class QNetworkAccessManager;

namespace ledgra {

struct SupabaseClientOptions {
    // Sessions are refreshed this long before they expire.
    std::chrono::seconds refreshMargin{120};
    // A background refresh that failed for the network is tried again after this.
    std::chrono::seconds refreshRetry{15};
    std::chrono::milliseconds authTimeout{30'000};
    std::chrono::milliseconds functionTimeout{30'000};
    std::chrono::milliseconds revokeTimeout{10'000};
    // Idle limit of every transfer (whole-response deadlines are our own timers).
    std::chrono::milliseconds idleTimeout{60'000};
    // Whole-response bound of every request, on the client's clock; shorter
    // deadlines of a call apply on top.
    std::chrono::milliseconds responseBackstop{60'000};
    qint64 restBodyCap = 32 * 1024 * 1024;
    qint64 authBodyCap = 256 * 1024;
};

// The hosted backend over QtNetwork: PostgREST reads and remote functions,
// edge functions, and the authentication service with a stored, refreshed session.
class SupabaseBackendClient final : public LedgraBackendClient {
    Q_OBJECT
public:
    // `baseUrl` must be https (plain http only towards a loopback address) with
    // no user info, query or fragment; `publicKey` is the project's public key.
    SupabaseBackendClient(QUrl baseUrl, QString publicKey, std::shared_ptr<BackendSessionStore> store,
                          LedgraClock &clock = systemClock(), SupabaseClientOptions options = {},
                          QObject *parent = nullptr);
    ~SupabaseBackendClient() override;

    // Restores the stored session (local only, never waits on the network) and
    // announces the first state. Idempotent; every call awaits it.
    QCoro::Task<void> start();

    QCoro::Task<Json> select(BackendSelectRequest request) override;
    QCoro::Task<Json> rpc(RemoteFunction function, Json arguments,
                          std::optional<std::chrono::milliseconds> timeout = std::nullopt) override;
    QCoro::Task<BackendFunctionReply> invokeFunction(QString name, Json body) override;

    std::optional<BackendSession> currentSession() const override { return m_session; }

    QCoro::Task<void> sendEmailCode(QString email) override;
    QCoro::Task<std::optional<BackendSession>> verifyEmailCode(QString email, QString code) override;
    QCoro::Task<std::optional<BackendSession>> signInWithPassword(QString email, QString password) override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<BackendSession> refreshSession() override;

    // The credential-store account for a backend address.
    static QString storeAccountFor(const QUrl &baseUrl);

    struct HttpAnswer {
        int status = 0;
        QByteArray reason;
        QByteArray body;
    };

private:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    QCoro::Task<void> restore(SharedResult<void> done);
    QCoro::Task<HttpAnswer> exchange(QByteArray method, QUrl url, Headers headers, QByteArray body,
                                     std::optional<std::chrono::milliseconds> deadline, qint64 cap);
    QCoro::Task<QByteArray> bearerForCall(bool sessionRequired);
    QCoro::Task<std::optional<BackendSession>> authSignIn(QByteArray path, Json body);
    QCoro::Task<BackendSession> runRefresh(BackendSession from);
    void refreshInBackground();

    QUrl endpoint(const QString &path, const QList<std::pair<QString, QString>> &query = {}) const;
    Headers baseHeaders(const QByteArray &bearer) const;
    Headers authHeaders(const QByteArray &bearer) const;
    SharedResult<void> installSession(BackendSession session, BackendAuthEvent event);
    SharedResult<void> dropSession();
    void scheduleRefresh(std::chrono::milliseconds delay);
    void scheduleRefreshForExpiry();
    SharedResult<void> queueStore(std::function<QCoro::Task<void>(BackendSessionStore &)> operation);

    QByteArray m_base; // encoded, without a trailing slash
    QByteArray m_publicKey;
    std::shared_ptr<BackendSessionStore> m_store;
    LedgraClock &m_clock;
    SupabaseClientOptions m_options;
    QNetworkAccessManager *m_network;

    std::optional<BackendSession> m_session;
    std::optional<SharedResult<void>> m_started;
    std::optional<SharedResult<BackendSession>> m_refreshing;
    SharedResult<void> m_storeTail;
    std::unique_ptr<ScheduledCall> m_refreshTimer;
    AliveGuard m_alive;
};

} // namespace ledgra
