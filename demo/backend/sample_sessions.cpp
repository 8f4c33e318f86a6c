/*
 * Keeps sign-in sessions and one-time e-mail codes in hashes held by the object. Session records
 * are stored by id, and the token indexes map access and refresh tokens to that id, so a check
 * goes from token to id to record. Sign-in mints the first tokens, a refresh replaces them in the
 * same record, and ending a session marks it without deleting it, which is why lookups test the
 * ended flag.
 */
#include "sample_sessions.h"

#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "sample_error.h"
#include "sample_state.h"

namespace ledgra::sample {

SampleSessions::SampleSessions(LedgraClock &clock, SecureRandomSource &random, std::chrono::seconds accessLifetime)
    : m_clock(clock), m_random(random), m_accessLifetime(accessLifetime) {}

// 32 random bytes become 43 base64url characters once the padding is dropped, so the token needs
// no escaping in a URL.
QString SampleSessions::token(const char *prefix) {
    return QString::fromLatin1(prefix) +
           QString::fromLatin1(m_random.bytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// expires_in is the full lifetime, not the time left, so the reply must be built right after the
// access token is minted.
Json SampleSessions::reply(const Session &session, const SampleUser &user) const {
    const qint64 expiresAt = session.accessExpiresAt.secondsSinceEpoch();
    return Json{{"access_token", session.accessToken.toStdString()},
                {"token_type", "bearer"},
                {"expires_in", qint64(m_accessLifetime.count())},
                {"expires_at", expiresAt},
                {"refresh_token", session.refreshToken.toStdString()},
                {"user",
                 {{"id", user.id.toStdString()},
                  {"aud", "authenticated"},
                  {"role", "authenticated"},
                  {"email", user.email.toStdString()}}}};
}

Json SampleSessions::signIn(const SampleUser &user) {
    Session session;
    session.id = token("session_");
    session.userId = user.id;
    session.accessToken = token("sample_access_");
    session.accessExpiresAt = m_clock.now().plus(m_accessLifetime);
    session.refreshToken = token("sample_refresh_");
    m_byAccessToken.insert(session.accessToken, session.id);
    m_accessExpiry.insert(session.accessToken, session.accessExpiresAt);
    m_byRefreshToken.insert(session.refreshToken, session.id);
    // The hash stores a copy, so every field must be set before this insert.
    m_sessions.insert(session.id, session);
    return reply(session, user);
}

Json SampleSessions::refresh(const QString &refreshToken, const SampleState &state) {
    ++m_refreshCount;
    if (const auto used = m_usedRefreshTokens.constFind(refreshToken); used != m_usedRefreshTokens.constEnd()) {
        // A rotated-out token comes back: someone else may hold the session.
        if (auto session = m_sessions.find(*used); session != m_sessions.end()) {
            end(*session);
        }
        throw SampleError::auth(400, QStringLiteral("refresh_token_already_used"),
                                QStringLiteral("Invalid Refresh Token: Already Used"));
    }
    const auto current = m_byRefreshToken.constFind(refreshToken);
    auto session = current == m_byRefreshToken.constEnd() ? m_sessions.end() : m_sessions.find(*current);
    const SampleUser *user = session == m_sessions.end() ? nullptr : state.userById(session->userId);
    if (session == m_sessions.end() || session->ended || !user) {
        throw SampleError::auth(400, QStringLiteral("refresh_token_not_found"),
                                QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    }
    // Rotation moves the old token from the current index to the used one, so its next use lands
    // in the reuse branch above. The current iterator is dead after this removal; the session
    // iterator stays usable because it points into another hash.
    m_byRefreshToken.remove(refreshToken);
    m_usedRefreshTokens.insert(refreshToken, session->id);
    session->accessToken = token("sample_access_");
    session->accessExpiresAt = m_clock.now().plus(m_accessLifetime);
    session->refreshToken = token("sample_refresh_");
    m_byAccessToken.insert(session->accessToken, session->id);
    m_accessExpiry.insert(session->accessToken, session->accessExpiresAt);
    m_byRefreshToken.insert(session->refreshToken, session->id);
    return reply(*session, *user);
}

SampleSessions::Bearer SampleSessions::checkAccessToken(const QString &token) const {
    const auto id = m_byAccessToken.constFind(token);
    if (id == m_byAccessToken.constEnd()) {
        return {};
    }
    const auto session = m_sessions.constFind(*id);
    // An ended session reports unknown, not expired, even for an access token with time left.
    if (session == m_sessions.constEnd() || session->ended) {
        return {};
    }
    // An earlier access token of a refreshed session lives until its own expiry.
    const Check check = m_clock.now() < m_accessExpiry.value(token) ? Check::valid : Check::expired;
    // The expiry moment itself is excluded: with a 60-second lifetime, a token issued at second
    // 100 is expired at second 160.
    return {check, session->userId, session->id};
}

// The refresh token leaves the current index without entering the used one, so presenting it later
// gives the not-found refusal rather than the reuse one.
void SampleSessions::end(Session &session) {
    session.ended = true;
    m_byRefreshToken.remove(session.refreshToken);
}

void SampleSessions::signOut(const QString &sessionId, const QString &scope) {
    const auto own = m_sessions.find(sessionId);
    if (own == m_sessions.end()) {
        return;
    }
    const QString userId = own->userId;
    for (Session &session : m_sessions) {
        const bool mine = session.id == sessionId;
        const bool sameUser = session.userId == userId;
        // A scope other than global or others, whatever its text, ends only the given session.
        if ((scope == u"global" && sameUser) || (scope == u"others" && sameUser && !mine) ||
            (scope != u"global" && scope != u"others" && mine)) {
            end(session);
        }
    }
}

void SampleSessions::revokeUser(const QString &userId) {
    for (Session &session : m_sessions) {
        if (session.userId == userId) {
            end(session);
        }
    }
}

QString SampleSessions::issueCode(const QString &email) {
    const QByteArray bytes = m_random.bytes(4);
    quint32 value = 0;
    for (const char byte : bytes) {
        // The cast stops a negative char from filling the upper bits. Bytes 00 0F 42 47 give
        // 1000007, whose remainder below is 7, so the code is 000007.
        value = (value << 8) | quint8(byte);
    }
    const QString code = QStringLiteral("%1").arg(value % 1'000'000, 6, 10, QLatin1Char('0'));
    m_codes.insert(email, Code{code, m_clock.now().plus(std::chrono::hours(1))});
    return code;
}

bool SampleSessions::consumeCode(const QString &email, const QString &code) {
    const auto found = m_codes.constFind(email);
    // The address must be spelled as it was at issue, since neither method normalises it. A
    // refusal leaves the stored code in place.
    if (found == m_codes.constEnd() || found->code != code || !(m_clock.now() < found->expiresAt)) {
        return false;
    }
    m_codes.remove(email);
    return true;
}

} // namespace ledgra::sample
