/*
 * Turns an authentication reply or a stored secret into a BackendSession, and a session back into
 * the secret that is stored. Both readers demand a user id that is not blank and two non-empty
 * tokens, and both bound the expiry through integralSeconds. They differ on bad input: a broken
 * reply throws FormatException, while a broken secret reads as no session.
 */
#include "integrations/supabase/backend_session_codec.h"

#include "core/json/canonical_json.h"
#include "integrations/supabase/backend_json_fields.h"

#include <algorithm>

namespace ledgra {

namespace {

// Whole seconds no further from the epoch, either way, than the end of 9999, so that
// no later sum or conversion to microseconds can overflow.
constexpr qint64 kSecondsLimit = 253'402'300'799; // 9999-12-31T23:59:59Z

std::optional<qint64> integralSeconds(const Json &object, const char *key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    // Tested as unsigned first, because get<qint64>() would wrap a value above the signed range:
    // 18446744073709551615 would become -1 and pass the check below. Fractions and texts were
    // already turned away above, so 3600.5 gives no value.
    if (found->is_number_unsigned() && found->get<quint64>() > quint64(kSecondsLimit)) {
        return std::nullopt;
    }
    const qint64 seconds = found->get<qint64>();
    if (seconds > kSecondsLimit || seconds < -kSecondsLimit) {
        return std::nullopt;
    }
    return seconds;
}

bool isBlank(const QString &text) {
    return text.trimmed().isEmpty();
}

} // namespace

std::optional<BackendSession> backendSessionOfReply(const QByteArray &body, Instant now) {
    const QString invalid = QStringLiteral("Session du serveur Ledgra invalide");
    const Json reply = parseJson(body, invalid);
    if (!reply.is_object()) {
        throw FormatException(invalid);
    }
    if (!reply.contains("access_token") || reply.at("access_token").is_null()) {
        return std::nullopt;
    }
    const auto access = nonEmptyStringField(reply, "access_token");
    const auto refresh = nonEmptyStringField(reply, "refresh_token");
    const auto user = reply.find("user");
    // An absent or null access token has already returned "no session"; an empty or non-text one
    // ends here as a broken reply.
    if (!access || !refresh || user == reply.end() || !user->is_object()) {
        throw FormatException(invalid);
    }
    const auto userId = nonEmptyStringField(*user, "id");
    if (!userId || isBlank(*userId)) {
        throw FormatException(invalid);
    }
    // A usable absolute expiry wins; otherwise the relative one is added to now, so 1,700,000,000
    // plus 3600 gives 1,700,003,600. The clamp keeps the sum inside the range that the decoder
    // accepts, or the saved session would be refused at the next load. With neither field the
    // session has no expiry.
    std::optional<qint64> expiresAt = integralSeconds(reply, "expires_at");
    if (!expiresAt) {
        if (const auto expiresIn = integralSeconds(reply, "expires_in")) {
            expiresAt = std::clamp(now.secondsSinceEpoch() + *expiresIn, -kSecondsLimit, kSecondsLimit);
        }
    }
    return BackendSession{*userId, *access, *refresh, expiresAt};
}

QByteArray encodeStoredBackendSession(const BackendSession &session) {
    Json stored = {{"version", 1},
                   {"user_id", session.userId.toStdString()},
                   {"access_token", session.accessToken.toStdString()},
                   {"refresh_token", session.refreshToken.toStdString()},
                   {"expires_at", nullptr}};
    if (session.expiresAt) {
        stored["expires_at"] = *session.expiresAt;
    }
    return QByteArray::fromStdString(stored.dump());
}

std::optional<BackendSession> decodeStoredBackendSession(const QByteArray &secret) {
    // The secret names the user and holds the tokens: a repeated key is refused.
    const auto stored = tryParseJson(secret, JsonDuplicateKeys::refuse);
    if (!stored || !stored->is_object()) {
        return std::nullopt;
    }
    const auto version = stored->find("version");
    // The number must match the one the encoder writes, or saved sessions read as none. The type
    // test guards get(), which throws on a text.
    if (version == stored->end() || !version->is_number_integer() || version->get<qint64>() != 1) {
        return std::nullopt;
    }
    const auto userId = nonEmptyStringField(*stored, "user_id");
    const auto access = nonEmptyStringField(*stored, "access_token");
    const auto refresh = nonEmptyStringField(*stored, "refresh_token");
    if (!userId || isBlank(*userId) || !access || !refresh) {
        return std::nullopt;
    }
    // An expiry that is neither null nor whole seconds would read as "never expires".
    std::optional<qint64> expiresAt;
    if (const auto expiry = stored->find("expires_at"); expiry != stored->end() && !expiry->is_null()) {
        expiresAt = integralSeconds(*stored, "expires_at");
        if (!expiresAt) {
            return std::nullopt;
        }
    }
    return BackendSession{*userId, *access, *refresh, expiresAt};
}

} // namespace ledgra
