/*
 * Desktop side of the browser hand-off: no state can be issued, and no address or tab request
 * arrives.
 */
#include "app/auth/ledgra_sso_handoff.h"

#include <QNetworkAccessManager>

namespace ledgra {

LedgraSsoStateException::LedgraSsoStateException(QString code)
    : LedgraException(QStringLiteral("Connexion par navigateur indisponible (%1).").arg(code)),
      m_code(std::move(code)) {}

LedgraSsoStateBinding::LedgraSsoStateBinding(std::shared_ptr<LedgraBrowserSessionStorage> storage)
    : m_storage(std::move(storage)) {}

QString LedgraSsoStateBinding::issue() const {
    throw LedgraSsoStateException(QStringLiteral("sso_state_storage_unavailable"));
}

LedgraSsoExchangeClient::LedgraSsoExchangeClient(std::unique_ptr<QNetworkAccessManager> http)
    : m_http(std::move(http)) {}

// Defined here, where QNetworkAccessManager is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
LedgraSsoExchangeClient::~LedgraSsoExchangeClient() = default;

void LedgraSsoExchangeClient::dispose() {
    // The empty pointer is what isDisposed() reports, and a repeated call has no effect.
    m_http.reset();
}

LedgraShopEntryStore::LedgraShopEntryStore(std::shared_ptr<LedgraBrowserSessionStorage> storage)
    : m_storage(std::move(storage)) {}

std::optional<QUrl> receiveShopHandoff() {
    return std::nullopt;
}

LedgraStopListening listenForShopTabRequests(std::function<void(const QUrl &)> handler) {
    Q_UNUSED(handler);
    // A callable that does nothing, because calling an empty std::function would throw.
    return [] {};
}

bool cleanLedgraVisibleUrl() {
    return false;
}

} // namespace ledgra
