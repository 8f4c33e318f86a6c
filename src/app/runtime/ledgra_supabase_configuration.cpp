/*
 * Accepts a backend address and a client key as a pair, or yields a configuration that holds
 * nothing but an error code. resolve() checks the address before the key, so with both wrong the
 * address code is reported. A key passes in one of two shapes: a publishable key with the policy's
 * prefix, or a three-part token whose role claim is "anon". The permitted host, prefix and sample
 * origin come from the Policy.
 */
#include "app/runtime/ledgra_supabase_configuration.h"

#include "core/json/canonical_json.h"
#include "core/platform/ledgra_sample_backend.h"
#include "ledgra_build_settings.h"

#include <QRegularExpression>
#include <QStringList>

namespace ledgra {

namespace {

constexpr qsizetype kPublishableKeyMinLength = 32;
constexpr qsizetype kPublishableKeyMaxLength = 256;
constexpr qsizetype kLegacyTokenMaxLength = 4096;

bool isBase64UrlText(const QString &text) {
    // \z matches at the very end only, whereas $ would also accept a trailing newline.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9_-]+\\z"));
    return pattern.match(text).hasMatch();
}

// base64url with its padding restored, then UTF-8 JSON; a non-object is empty.
std::optional<Json> decodedObject(const QString &part) {
    const auto decoded = QByteArray::fromBase64Encoding(part.toLatin1(), QByteArray::Base64UrlEncoding |
                                                                             QByteArray::AbortOnBase64DecodingErrors);
    // A length of 4n + 1 cannot be base64: with 5 characters, the last one carries 6 bits, too few
    // for a byte.
    if (!decoded || part.size() % 4 == 1) {
        return std::nullopt;
    }
    // A claim given twice is ambiguous (which "role" does the backend read?): refused.
    const std::optional<Json> value = tryParseJson(decoded.decoded, JsonDuplicateKeys::refuse);
    if (!value) {
        return std::nullopt;
    }
    // A value such as [1] becomes an empty object, so the later claim lookup finds nothing and the
    // token is refused.
    return value->is_object() ? *value : Json::object();
}

bool isMakerOrigin(const QUrl &url, const LedgraSupabaseConfiguration::Policy &policy) {
    const QString path = url.path(QUrl::FullyEncoded);
    // port() is -1 only when no port is written, so even an explicit ":443" is refused.
    return url.scheme().toLower() == QLatin1String("https") && url.host().toLower() == policy.makerApiHost &&
           url.port() == -1 && url.userInfo().isEmpty() && !url.authority().contains(u'@') &&
           (path.isEmpty() || path == QLatin1String("/")) && !url.hasQuery() && !url.hasFragment();
}

} // namespace

LedgraSupabaseConfiguration::Policy LedgraSupabaseConfiguration::Policy::builtIn() {
    // The host is lower-cased here because isMakerOrigin lower-cases the address's host but not
    // the policy's.
    return {QString::fromUtf8(build::kMakerApiHost).toLower(), QString::fromUtf8(build::kPublishableKeyPrefix),
            ledgraSampleBackendOrigin()};
}

// Address and key stay empty, so isUsable() is false.
LedgraSupabaseConfiguration LedgraSupabaseConfiguration::failed(QString code) {
    LedgraSupabaseConfiguration configuration;
    configuration.m_errorCode = std::move(code);
    return configuration;
}

LedgraSupabaseConfiguration LedgraSupabaseConfiguration::builtIn() {
    return resolve(QString::fromUtf8(build::kBackendPublicKey), QString::fromUtf8(build::kBackendUrl));
}

LedgraSupabaseConfiguration LedgraSupabaseConfiguration::resolve(const QString &key, const QString &address,
                                                                 const Policy &policy) {
    const QString addressText = address.trimmed();
    const QString keyText = key.trimmed();
    const QUrl url(addressText, QUrl::StrictMode);
    const QString sample = policy.sampleOrigin ? policy.sampleOrigin->toString() : QString();
    // The emptiness test matters: without a sample origin `sample` is empty, and an empty address
    // would otherwise match it and skip the maker checks.
    const bool isSample = !sample.isEmpty() && (addressText == sample || addressText == sample + u'/');
    if (!isSample) {
        if (!url.isValid() || !isMakerOrigin(url, policy)) {
            return failed(QStringLiteral("supabase_url_invalid"));
        }
        // Compared as written: the canonical origin, with at most one trailing "/".
        const QString canonical = QStringLiteral("https://") + policy.makerApiHost;
        if (addressText != canonical && addressText != canonical + u'/') {
            return failed(QStringLiteral("supabase_url_invalid"));
        }
    }
    // Tested apart from the validity check, so that a missing key and a malformed one get
    // different codes.
    if (keyText.isEmpty()) {
        return failed(QStringLiteral("supabase_publishable_key_missing"));
    }
    if (!isPublicClientKey(keyText, policy)) {
        return failed(QStringLiteral("supabase_publishable_key_invalid"));
    }
    LedgraSupabaseConfiguration configuration;
    configuration.m_address = url;
    configuration.m_publishableKey = keyText;
    return configuration;
}

bool LedgraSupabaseConfiguration::isPublishableKey(const QString &key, const Policy &policy) {
    // The length limits count the whole key, prefix included. An empty prefix is refused because
    // startsWith would then accept every key.
    if (key.size() < kPublishableKeyMinLength || key.size() > kPublishableKeyMaxLength ||
        policy.publishableKeyPrefix.isEmpty() || !key.startsWith(policy.publishableKeyPrefix)) {
        return false;
    }
    const QString rest = key.mid(policy.publishableKeyPrefix.size());
    return !rest.isEmpty() && isBase64UrlText(rest);
}

std::optional<QString> LedgraSupabaseConfiguration::legacyTokenRole(const QString &token) {
    // Checked before splitting and decoding, which bounds the work spent on an oversized text.
    if (token.size() > kLegacyTokenMaxLength) {
        return std::nullopt;
    }
    const QStringList parts = token.split(u'.');
    if (parts.size() != 3) {
        return std::nullopt;
    }
    // split() keeps empty parts, so "a..b" also gives three; the pattern needs at least one
    // character and refuses the empty one.
    for (const QString &part : parts) {
        if (!isBase64UrlText(part)) {
            return std::nullopt;
        }
    }
    const auto header = decodedObject(parts.at(0));
    const auto claims = decodedObject(parts.at(1));
    if (!header || !claims) {
        return std::nullopt;
    }
    const auto alg = header->find("alg");
    if (alg == header->end() || !alg->is_string() || alg->get<std::string>() != "HS256") {
        return std::nullopt;
    }
    const auto role = claims->find("role");
    // A role that is missing or not a string gives nothing, as an unreadable token does.
    if (role == claims->end() || !role->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(role->get<std::string>());
}

bool LedgraSupabaseConfiguration::isPublicClientKey(const QString &key, const Policy &policy) {
    // An absent role does not equal "anon", so unreadable tokens fail here together with those of
    // another role, such as "admin".
    return isPublishableKey(key, policy) || legacyTokenRole(key) == QStringLiteral("anon");
}

} // namespace ledgra
