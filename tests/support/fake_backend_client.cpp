/*
 * Answers backend calls from memory: request methods record their arguments first and then ask an
 * optional handler, so a call whose handler throws still shows up in the lists. Sign-in, refresh,
 * sign-out and invokeFunction share one optional session. Each session change is stored before its
 * event is published, so a listener that reads currentSession() during the event finds the new
 * state.
 */
#include "fake_backend_client.h"

namespace ledgra::test {

FakeBackendClient::FakeBackendClient(QObject *parent) : LedgraBackendClient(parent) {}

void FakeBackendClient::signInAs(BackendSession session) {
    // Copied before the parameter is moved into the event below; the other order would store a
    // moved-from session.
    m_session = session;
    publishAuthState({BackendAuthEvent::signedIn, std::move(session)});
}

void FakeBackendClient::refreshTo(BackendSession session) {
    m_session = session;
    publishAuthState({BackendAuthEvent::tokenRefreshed, std::move(session)});
}

void FakeBackendClient::signOutLocally() {
    m_session.reset();
    publishAuthState({BackendAuthEvent::signedOut, std::nullopt});
}

void FakeBackendClient::announceSignedOut() {
    signOutLocally();
}

QCoro::Task<Json> FakeBackendClient::select(BackendSelectRequest request) {
    selects.append(request);
    co_return onSelect ? onSelect(request) : Json::array();
}

QCoro::Task<Json> FakeBackendClient::rpc(RemoteFunction function, Json arguments,
                                         std::optional<std::chrono::milliseconds> timeout) {
    RpcCall call{std::move(function), std::move(arguments), timeout};
    rpcCalls.append(call);
    co_return onRpc ? onRpc(call) : Json();
}

QCoro::Task<BackendFunctionReply> FakeBackendClient::invokeFunction(QString name, Json body) {
    FunctionCall call{std::move(name), std::move(body)};
    functionCalls.append(call);
    // Checked after recording, so attempts made without a session still appear in functionCalls.
    // select and rpc answer without this check.
    if (!m_session) {
        throw StateException(QStringLiteral("Session Ledgra indisponible."));
    }
    co_return onFunction ? onFunction(call) : BackendFunctionReply{200, Json()};
}

QCoro::Task<void> FakeBackendClient::sendEmailCode(QString email) {
    codeRequests.append(email);
    if (onSendCode) {
        onSendCode(email);
    }
    co_return;
}

std::optional<BackendSession> FakeBackendClient::signInWith(const SignIn &attempt) {
    // With no handler, or one that returns no session, the attempt stays recorded but the current
    // session is kept and no event is published.
    std::optional<BackendSession> session = onSignIn ? onSignIn(attempt) : std::nullopt;
    if (session) {
        signInAs(*session);
    }
    return session;
}

QCoro::Task<std::optional<BackendSession>> FakeBackendClient::verifyEmailCode(QString email, QString code) {
    SignIn attempt{std::move(email), std::move(code)};
    codeVerifications.append(attempt);
    co_return signInWith(attempt);
}

QCoro::Task<std::optional<BackendSession>> FakeBackendClient::signInWithPassword(QString email,
                                                                                 QString password) {
    SignIn attempt{std::move(email), std::move(password)};
    passwordSignIns.append(attempt);
    co_return signInWith(attempt);
}

QCoro::Task<void> FakeBackendClient::signOut() {
    ++signOutCount;
    signOutLocally();
    co_return;
}

QCoro::Task<BackendSession> FakeBackendClient::refreshSession() {
    ++refreshCount;
    if (!m_session) {
        throw StateException(QStringLiteral("Session Ledgra indisponible."));
    }
    // Announces the same session again as tokenRefreshed; a test that needs new tokens calls
    // refreshTo itself. The argument is taken by value, so assigning it to m_session inside
    // refreshTo works from a separate copy.
    refreshTo(*m_session);
    co_return BackendSession(*m_session); // a copy: QCoro 0.8 moves from a returned lvalue
}

} // namespace ledgra::test
