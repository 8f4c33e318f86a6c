#pragma once

#include "core/domain/ledgra_errors.h"

#include "ledgra_build_settings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

namespace ledgra {

// A refused sign-on address or state; the code is what a start-up screen shows.
class LedgraSsoContractException : public LedgraException {
public:
    explicit LedgraSsoContractException(QString code);
    const QString &code() const noexcept { return m_code; }

private:
    QString m_code;
};

// Addresses and rules of a browser sign-on through the maker's sign-on service.
// Pure functions; on the desktop only the start address (password help) and the
// refusal of start addresses that carry sign-in payloads are live.
class LedgraSsoContract {
public:
    static constexpr const char *kSignOnHost = build::kSignOnHost;
    static constexpr const char *kProductWebHost = build::kProductWebHost;
    static constexpr const char *kCallbackPath = "/auth/sso/callback";
    static constexpr const char *kLogoutPath = "/auth/logout";

    static QUrl authStartBase();
    static QUrl callbackUri();
    static QUrl exchangeEndpoint();

    // The sign-on start address for a state; LedgraSsoContractException
    // "sso_state_invalid" when the state breaks the state rule.
    static QUrl startUri(const QString &state);

    static bool isValidState(const QString &text);
    static bool isValidCode(const QString &text);
    static bool isCallback(const QUrl &address);
    static bool isLogout(const QUrl &address);
    static bool hasForbiddenTokenParameters(const QUrl &address);

    // The address part that carries the callback's code and state.
    static QUrl callbackSource(const QUrl &address);
    // Checks the callback again and yields the one return address.
    static QUrl cleanReturnTo(const QUrl &address);

    // Name-value pairs of a query text with form decoding ("+" is a blank).
    static QList<std::pair<QString, QString>> formQueryItems(const QString &rawQuery);
    // Form-encoded query text: only unreserved characters stay as they are.
    static QString formEncodedQuery(const QList<std::pair<QString, QString>> &items);

private:
    static bool isOfficialBrowserAddress(const QUrl &address);
    static std::optional<QUrl> fragmentAddress(const QUrl &address);
    static bool hasRoute(const QUrl &address, const QString &path);
    static void requireCallbackParameters(const QUrl &source);
};

// A callback address that passed every check; it keeps none of its values.
class LedgraSsoCallbackRequest {
public:
    static LedgraSsoCallbackRequest parse(const QUrl &address);

private:
    LedgraSsoCallbackRequest() = default;
};

enum class LedgraInitialAuthIntentKind { ordinary, rejected, logout, callback };

// What the start address asks of the sign-in: nothing, or a refusal with its code.
class LedgraInitialAuthIntent {
public:
    static LedgraInitialAuthIntent capture(const QUrl &address);

    LedgraInitialAuthIntentKind kind() const noexcept { return m_kind; }
    const std::optional<QString> &code() const noexcept { return m_code; }

    friend bool operator==(const LedgraInitialAuthIntent &, const LedgraInitialAuthIntent &) = default;

private:
    LedgraInitialAuthIntent(LedgraInitialAuthIntentKind kind, std::optional<QString> code)
        : m_kind(kind), m_code(std::move(code)) {}

    LedgraInitialAuthIntentKind m_kind;
    std::optional<QString> m_code;
};

} // namespace ledgra
