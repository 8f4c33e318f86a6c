#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace ledgra {

// What the backend client is started with: the backend address and its public
// client key, or the code of the check that refused them. Never logged: the key
// is public but still stays out of logs and diagnostics.
class LedgraSupabaseConfiguration {
public:
    // The values the checks hold a configuration against.
    struct Policy {
        QString makerApiHost;         // lower-case host, no port
        QString publishableKeyPrefix; // the backend vendor's publishable-key prefix
        // A build for the sample backend: its loopback origin, accepted as the
        // backend address in the maker's place (see ledgraSampleBackendOrigin).
        std::optional<QUrl> sampleOrigin = std::nullopt;
        static Policy builtIn();
    };

    static LedgraSupabaseConfiguration resolve(const QString &key, const QString &address,
                                               const Policy &policy = Policy::builtIn());
    // The configuration built into the program (unusable in the delivered build).
    static LedgraSupabaseConfiguration builtIn();

    bool isUsable() const { return m_address && m_publishableKey && !m_errorCode; }
    const std::optional<QUrl> &address() const { return m_address; }
    const std::optional<QString> &publishableKey() const { return m_publishableKey; }
    const std::optional<QString> &errorCode() const { return m_errorCode; }

    bool operator==(const LedgraSupabaseConfiguration &) const = default;

    // The role of a legacy signed token (HS256 header), or nothing.
    static std::optional<QString> legacyTokenRole(const QString &token);
    static bool isPublishableKey(const QString &key, const Policy &policy = Policy::builtIn());
    static bool isPublicClientKey(const QString &key, const Policy &policy = Policy::builtIn());

private:
    LedgraSupabaseConfiguration() = default;
    static LedgraSupabaseConfiguration failed(QString code);

    std::optional<QUrl> m_address;
    std::optional<QString> m_publishableKey;
    std::optional<QString> m_errorCode;
};

} // namespace ledgra
