#pragma once

#include "core/domain/instant.h"
#include "core/json/canonical_json.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

namespace ledgra {
class LedgraClock;
class SecureRandomSource;
}

namespace ledgra::sample {

class SampleState;
struct SampleUser;

// The sessions and one-time codes of the authentication service. Tokens are
// random texts; a refresh token serves once (rotation) and a second use is
// refused and ends the whole session, as reuse detection does.
class SampleSessions {
public:
    SampleSessions(LedgraClock &clock, SecureRandomSource &random, std::chrono::seconds accessLifetime);

    // The service's session reply: access and refresh tokens, expiry, user.
    Json signIn(const SampleUser &user);
    // Rotates; SampleError with the service's refusal otherwise.
    Json refresh(const QString &refreshToken, const SampleState &state);

    enum class Check { valid, unknown, expired };
    struct Bearer {
        Check check = Check::unknown;
        QString userId;
        QString sessionId;
    };
    Bearer checkAccessToken(const QString &token) const;

    // Ends the session of this access token ("local"), every session of its
    // user ("global") or the user's other sessions ("others").
    void signOut(const QString &sessionId, const QString &scope);
    // Ends every session of the user: their refresh tokens are refused from now.
    void revokeUser(const QString &userId);

    // A six-digit code for the address, replacing any earlier one; valid one hour.
    QString issueCode(const QString &email);
    // True once for the last code issued to the address, while it is valid.
    bool consumeCode(const QString &email, const QString &code);

    std::chrono::seconds accessLifetime() const { return m_accessLifetime; }
    int refreshCount() const { return m_refreshCount; }

private:
    struct Session {
        QString id;
        QString userId;
        QString accessToken;
        Instant accessExpiresAt;
        QString refreshToken;
        bool ended = false;
    };
    struct Code {
        QString code;
        Instant expiresAt;
    };

    QString token(const char *prefix);
    Json reply(const Session &session, const SampleUser &user) const;
    void end(Session &session);

    LedgraClock &m_clock;
    SecureRandomSource &m_random;
    std::chrono::seconds m_accessLifetime;
    QHash<QString, Session> m_sessions;              // by id
    QHash<QString, QString> m_byAccessToken;         // every access token ever issued -> session id
    QHash<QString, QString> m_byRefreshToken;        // current refresh token -> session id
    QHash<QString, QString> m_usedRefreshTokens;     // rotated-out refresh token -> session id
    QHash<QString, Instant> m_accessExpiry;          // access token -> its own expiry
    QHash<QString, Code> m_codes;                    // by e-mail
    int m_refreshCount = 0;
};

} // namespace ledgra::sample
