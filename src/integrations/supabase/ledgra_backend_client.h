#pragma once

#include "core/domain/instant.h"
#include "core/domain/ledgra_errors.h"
#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_function.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace ledgra {

// ---------------------------------------------------------------------------
// Requests and values

enum class BackendFilterOperator { equal, greaterThan };

struct BackendFilter {
    QString column;
    BackendFilterOperator op = BackendFilterOperator::equal;
    QString value; // sent as given after "eq." / "gt."

    friend bool operator==(const BackendFilter &, const BackendFilter &) = default;
};

// A table or view read: GET /rest/v1/<relation>?select=…&<col>=eq.…&order=<col>.asc.nullslast&limit=…
// Names come from code only and are checked; values are percent-encoded in full.
struct BackendSelectRequest {
    QString schema;   // ledgra, kelvro or public
    QString relation; // ^[a-z0-9_]+$
    QString columns;  // ^[a-z0-9_,]+$, e.g. "id,workspace_id,legal_name"
    QList<BackendFilter> filters; // sent in this order
    QString orderBy;  // one column, ascending with nulls last; empty: no order
    std::optional<int> limit;
    std::optional<std::chrono::milliseconds> timeout; // whole-response deadline

    friend bool operator==(const BackendSelectRequest &, const BackendSelectRequest &) = default;
};

// The reply of an edge function with a 2xx status.
struct BackendFunctionReply {
    int status = 200;
    Json body; // null for an empty body

    friend bool operator==(const BackendFunctionReply &, const BackendFunctionReply &) = default;
};

// The signed-in session. Never printed: it has no debug or text form on purpose.
struct BackendSession {
    QString userId;
    QString accessToken;
    QString refreshToken;
    std::optional<qint64> expiresAt; // whole seconds since the epoch, UTC

    // The client's own expiry test (used to scope the read cache): expired once
    // now + 30 s is after the expiry; a session without expiry never expires.
    bool isExpiredAt(Instant now) const;
    // True when the expiry is known and lies within `margin` of now (or has passed).
    bool expiresWithin(Instant now, std::chrono::seconds margin) const;

    friend bool operator==(const BackendSession &, const BackendSession &) = default;
};

enum class BackendAuthEvent { signedIn, tokenRefreshed, signedOut };

struct BackendAuthState {
    BackendAuthEvent event = BackendAuthEvent::signedOut;
    std::optional<BackendSession> session; // none when signed out

    friend bool operator==(const BackendAuthState &, const BackendAuthState &) = default;
};

// ---------------------------------------------------------------------------
// Failures. Their texts never carry a token, key, header or body; the backend's
// own fields are kept in accessors for callers that map them.

// The backend refused a REST or edge-function call (any HTTP status outside 2xx
// other than a redirect). A non-JSON error body takes the status text as code.
class BackendRestException : public LedgraException {
public:
    BackendRestException(int httpStatus, QString code, QString backendMessage,
                         std::optional<QString> details = std::nullopt,
                         std::optional<QString> hint = std::nullopt);
    int httpStatus() const noexcept { return m_httpStatus; }
    const QString &code() const noexcept { return m_code; }
    const QString &backendMessage() const noexcept { return m_backendMessage; }
    const std::optional<QString> &details() const noexcept { return m_details; }
    const std::optional<QString> &hint() const noexcept { return m_hint; }

private:
    int m_httpStatus;
    QString m_code;
    QString m_backendMessage;
    std::optional<QString> m_details;
    std::optional<QString> m_hint;
};

// The authentication service refused a call. Both of its body shapes
// ({"code"|"error_code", "msg"} and {"error", "error_description"}) end here.
class BackendAuthException : public LedgraException {
public:
    BackendAuthException(int httpStatus, std::optional<QString> code, QString backendMessage);
    int httpStatus() const noexcept { return m_httpStatus; }
    // The service's machine code ("invalid_credentials", …), when it gave one.
    const std::optional<QString> &code() const noexcept { return m_code; }
    const QString &backendMessage() const noexcept { return m_backendMessage; }

private:
    int m_httpStatus;
    std::optional<QString> m_code;
    QString m_backendMessage;
};

// No usable answer: unreachable host, refused connection, TLS failure, a
// redirect (never followed), an oversized or malformed reply.
class BackendNetworkException : public LedgraException {
public:
    enum class Reason { unreachable, secureChannel, redirect, tooLarge, malformedReply, cancelled };
    explicit BackendNetworkException(Reason reason);
    Reason reason() const noexcept { return m_reason; }

private:
    Reason m_reason;
};

// A call past its whole-response deadline, or idle past the transfer's idle
// limit, raises the foundation's TimeoutException.

// ---------------------------------------------------------------------------
// The client of the hosted backend: REST tables and remote functions, edge
// functions, authentication and the session. One per process.
class LedgraBackendClient : public QObject {
    Q_OBJECT
public:
    explicit LedgraBackendClient(QObject *parent = nullptr);
    ~LedgraBackendClient() override;

    // Rows as a JSON array, in the backend's order.
    virtual QCoro::Task<Json> select(BackendSelectRequest request) = 0;
    // POST /rest/v1/rpc/<name> with a JSON object of named arguments.
    // The reply decoded: a list, a scalar, or null for an empty body or 204.
    virtual QCoro::Task<Json> rpc(RemoteFunction function, Json arguments,
                                  std::optional<std::chrono::milliseconds> timeout = std::nullopt) = 0;
    // POST /functions/v1/<name>; needs a valid session (StateException otherwise).
    virtual QCoro::Task<BackendFunctionReply> invokeFunction(QString name, Json body) = 0;

    virtual std::optional<BackendSession> currentSession() const = 0;

    // E-mail one-time code to an existing account only (no account is created).
    virtual QCoro::Task<void> sendEmailCode(QString email) = 0;
    // Verifies an e-mail one-time code; the session, when the answer carries one.
    virtual QCoro::Task<std::optional<BackendSession>> verifyEmailCode(QString email, QString code) = 0;
    virtual QCoro::Task<std::optional<BackendSession>> signInWithPassword(QString email,
                                                                          QString password) = 0;
    // Drops the local and stored session first, then revokes it on the server
    // (scope local) as a best effort; never fails for the network.
    virtual QCoro::Task<void> signOut() = 0;
    // Exchanges the refresh token now (one exchange at a time). A refused
    // refresh token signs out.
    virtual QCoro::Task<BackendSession> refreshSession() = 0;

    // The authentication-state stream. A new listener first gets the latest
    // state (once one is known), then every change, while `context` lives.
    QMetaObject::Connection subscribeAuthState(const QObject *context,
                                               std::function<void(const BackendAuthState &)> listener);
    const std::optional<BackendAuthState> &latestAuthState() const noexcept { return m_latestState; }

signals:
    void authStateChanged(const ledgra::BackendAuthState &state);

protected:
    // Records the state as the latest and announces it.
    void publishAuthState(BackendAuthState state);

private:
    std::optional<BackendAuthState> m_latestState;
};

} // namespace ledgra

Q_DECLARE_METATYPE(ledgra::BackendAuthState)
