#pragma once

#include "integrations/supabase/ledgra_backend_client.h"

#include <QList>
#include <QString>

#include <functional>

namespace ledgra::test {

// An in-memory backend client: calls are recorded and answered by handlers
// (which may throw to fail a call); the session and the authentication stream
// are set by the test.
class FakeBackendClient final : public LedgraBackendClient {
    Q_OBJECT
public:
    struct RpcCall {
        RemoteFunction function;
        Json arguments;
        std::optional<std::chrono::milliseconds> timeout;
    };
    struct FunctionCall {
        QString name;
        Json body;
    };
    struct SignIn {
        QString email;
        QString secret; // the code or the password
    };

    explicit FakeBackendClient(QObject *parent = nullptr);

    // Session control; each announces its state on the stream.
    void signInAs(BackendSession session);
    void refreshTo(BackendSession session);
    void signOutLocally();
    // Announces "signed out" as the first state, as a start without stored session does.
    void announceSignedOut();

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

    // Handlers; the defaults answer an empty list, null, {200, null}, and no session.
    std::function<Json(const BackendSelectRequest &)> onSelect;
    std::function<Json(const RpcCall &)> onRpc;
    std::function<BackendFunctionReply(const FunctionCall &)> onFunction;
    std::function<void(const QString &email)> onSendCode;
    // For both the code and the password sign-in; a session it returns is installed.
    std::function<std::optional<BackendSession>(const SignIn &)> onSignIn;

    QList<BackendSelectRequest> selects;
    QList<RpcCall> rpcCalls;
    QList<FunctionCall> functionCalls;
    QList<QString> codeRequests;
    QList<SignIn> codeVerifications;
    QList<SignIn> passwordSignIns;
    int signOutCount = 0;
    int refreshCount = 0;

private:
    std::optional<BackendSession> signInWith(const SignIn &attempt);

    std::optional<BackendSession> m_session;
};

} // namespace ledgra::test
