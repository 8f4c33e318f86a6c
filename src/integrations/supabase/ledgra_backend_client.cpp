/*
 * Holds what does not depend on the transport: the expiry tests of a session, the texts of the
 * exceptions and the authentication-state stream. A concrete client reports a change through
 * publishAuthState, which records the state and then emits it, and subscribeAuthState replays the
 * recorded state to a new listener.
 */
#include "integrations/supabase/ledgra_backend_client.h"

namespace ledgra {

namespace {

Instant instantOfSeconds(qint64 seconds) {
    return Instant::fromSecondsSinceEpoch(seconds);
}

QString networkMessage(BackendNetworkException::Reason reason) {
    using Reason = BackendNetworkException::Reason;
    switch (reason) {
    case Reason::unreachable:
        return QStringLiteral("Le serveur Ledgra est injoignable. Vérifiez votre connexion.");
    case Reason::secureChannel:
        return QStringLiteral("Connexion sécurisée au serveur Ledgra impossible.");
    case Reason::redirect:
        return QStringLiteral("Le serveur Ledgra a répondu par une redirection, refusée.");
    case Reason::tooLarge:
        return QStringLiteral("Réponse du serveur Ledgra trop volumineuse.");
    case Reason::malformedReply:
        return QStringLiteral("Réponse du serveur Ledgra illisible.");
    case Reason::cancelled:
        return QStringLiteral("Appel au serveur Ledgra interrompu.");
    }
    // Reached only by a value outside the enumeration, since the switch has no default and returns
    // for each enumerator.
    return QStringLiteral("Le serveur Ledgra est injoignable. Vérifiez votre connexion.");
}

} // namespace

bool BackendSession::isExpiredAt(Instant now) const {
    if (!expiresAt) {
        return false;
    }
    // The comparison is strict: with an expiry at second 1000, the session still counts as valid
    // at 970 and as expired at 971.
    return now.plus(std::chrono::seconds(30)) > instantOfSeconds(*expiresAt);
}

bool BackendSession::expiresWithin(Instant now, std::chrono::seconds margin) const {
    if (!expiresAt) {
        return false;
    }
    // Here the bound is included: with an expiry at 1000 and a margin of 30 s, the answer is
    // already true at 970. A margin of zero asks whether the expiry has been reached.
    return now.plus(margin) >= instantOfSeconds(*expiresAt);
}

BackendRestException::BackendRestException(int httpStatus, QString code, QString backendMessage,
                                           std::optional<QString> details, std::optional<QString> hint)
    : LedgraException(QStringLiteral("Le serveur Ledgra a refusé la demande (HTTP %1).").arg(httpStatus)),
      m_httpStatus(httpStatus), m_code(std::move(code)), m_backendMessage(std::move(backendMessage)),
      m_details(std::move(details)), m_hint(std::move(hint)) {}

BackendAuthException::BackendAuthException(int httpStatus, std::optional<QString> code,
                                           QString backendMessage)
    : LedgraException(QStringLiteral("Authentification refusée par le serveur Ledgra.")),
      m_httpStatus(httpStatus), m_code(std::move(code)), m_backendMessage(std::move(backendMessage)) {}

BackendNetworkException::BackendNetworkException(Reason reason)
    : LedgraException(networkMessage(reason)), m_reason(reason) {}

LedgraBackendClient::LedgraBackendClient(QObject *parent) : QObject(parent) {}

LedgraBackendClient::~LedgraBackendClient() = default;

QMetaObject::Connection LedgraBackendClient::subscribeAuthState(
    const QObject *context, std::function<void(const BackendAuthState &)> listener) {
    // Connected before the latest state is handed over, so a change that the
    // listener itself causes still reaches it, in order.
    auto connection = connect(this, &LedgraBackendClient::authStateChanged, context, listener);
    if (m_latestState) {
        // Copied because the listener may publish another state, which overwrites m_latestState
        // while the listener still reads its argument.
        const BackendAuthState latest = *m_latestState;
        listener(latest);
    }
    return connection;
}

void LedgraBackendClient::publishAuthState(BackendAuthState state) {
    // Recorded before the signal, so that a listener calling latestAuthState() sees the state it
    // is being told about.
    m_latestState = state;
    emit authStateChanged(state);
}

} // namespace ledgra
