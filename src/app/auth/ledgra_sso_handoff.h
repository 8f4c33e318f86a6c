#pragma once

#include "core/domain/ledgra_errors.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace ledgra {

// The browser's per-tab storage; the desktop has none, so it is always empty.
class LedgraBrowserSessionStorage {};

class LedgraSsoStateException : public LedgraException {
public:
    explicit LedgraSsoStateException(QString code);
    const QString &code() const noexcept { return m_code; }

private:
    QString m_code;
};

// Binds a browser sign-on to the tab that started it. Without session storage
// no state can be bound, so every hand-off ends on "sso_state_storage_unavailable".
class LedgraSsoStateBinding {
public:
    explicit LedgraSsoStateBinding(std::shared_ptr<LedgraBrowserSessionStorage> storage);
    QString issue() const;

private:
    std::shared_ptr<LedgraBrowserSessionStorage> m_storage;
};

// Exchanges a sign-on code for a session. It owns its HTTP client, which the
// host closes; on the desktop no exchange request is ever sent.
class LedgraSsoExchangeClient {
public:
    explicit LedgraSsoExchangeClient(std::unique_ptr<QNetworkAccessManager> http);
    ~LedgraSsoExchangeClient();
    LedgraSsoExchangeClient(const LedgraSsoExchangeClient &) = delete;
    LedgraSsoExchangeClient &operator=(const LedgraSsoExchangeClient &) = delete;

    void dispose();
    bool isDisposed() const noexcept { return !m_http; }

private:
    std::unique_ptr<QNetworkAccessManager> m_http;
};

// Where a shop hand-off entry would be kept between page loads; never read here.
class LedgraShopEntryStore {
public:
    explicit LedgraShopEntryStore(std::shared_ptr<LedgraBrowserSessionStorage> storage);

private:
    std::shared_ptr<LedgraBrowserSessionStorage> m_storage;
};

// A shop hand-off address received from another tab; the desktop receives none,
// so the start address itself is classified.
std::optional<QUrl> receiveShopHandoff();

using LedgraStopListening = std::function<void()>;
// Requests from shop tabs to open a preparation; there are no tabs here, so the
// handler is never called and the stop action does nothing.
LedgraStopListening listenForShopTabRequests(std::function<void(const QUrl &)> handler);

// Removes sign-in values from the visible address; the desktop shows none.
bool cleanLedgraVisibleUrl();

} // namespace ledgra
