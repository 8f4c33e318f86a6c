#include "app/runtime/ledgra_supabase_configuration.h"
#include "core/platform/ledgra_sample_backend.h"

#include <gtest/gtest.h>

using namespace ledgra;

namespace {

// A host with letters, whatever the build's own host is, so that case checks bite.
const LedgraSupabaseConfiguration::Policy policy{QStringLiteral("api.maker.example"),
                                                 LedgraSupabaseConfiguration::Policy::builtIn().publishableKeyPrefix};
const QString origin = QStringLiteral("https://") + policy.makerApiHost;

QString publishableKey(qsizetype length) {
    return policy.publishableKeyPrefix + QString(length - policy.publishableKeyPrefix.size(), u'a');
}

QString part(const QByteArray &json) {
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString legacyToken(const QByteArray &header, const QByteArray &claims) {
    return part(header) + u'.' + part(claims) + QStringLiteral(".c2lnbmF0dXJl");
}

const QString anonToken = legacyToken(R"({"alg":"HS256","typ":"JWT"})", R"({"role":"anon","iss":"supabase"})");

std::optional<QString> codeOf(const QString &key, const QString &address) {
    return LedgraSupabaseConfiguration::resolve(key, address, policy).errorCode();
}

} // namespace

TEST(LedgraSupabaseConfiguration, AcceptsOnlyTheCanonicalMakerOrigin) {
    const std::optional<QString> invalid = QStringLiteral("supabase_url_invalid");
    struct Case {
        QString address;
        std::optional<QString> code;
    };
    const QString host = policy.makerApiHost;
    const Case cases[] = {
        {origin, std::nullopt},
        {origin + u'/', std::nullopt},
        {QStringLiteral("  ") + origin + QStringLiteral(" \t"), std::nullopt},
        {origin + QStringLiteral("//"), invalid},
        {origin + QStringLiteral(":443"), invalid},
        {origin + QStringLiteral("/?a=1"), invalid},
        {origin + QStringLiteral("#top"), invalid},
        {origin + QStringLiteral("/rest/v1"), invalid},
        {QStringLiteral("HTTPS://") + host, invalid},
        {QStringLiteral("https://") + host.toUpper(), invalid},
        {QStringLiteral("http://") + host, invalid},
        {QStringLiteral("https://user@") + host, invalid},
        {QStringLiteral("https://") + host + QStringLiteral(".evil.example"), invalid},
        {QStringLiteral("https://evil.example/") + host, invalid},
        {QString(), invalid},
        {QStringLiteral("not an address"), invalid},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(codeOf(anonToken, c.address), c.code) << qPrintable(c.address);
    }
}

TEST(LedgraSupabaseConfiguration, ChecksTheKeyAfterTheAddress) {
    EXPECT_EQ(codeOf(QStringLiteral("  "), origin), QStringLiteral("supabase_publishable_key_missing"));
    EXPECT_EQ(codeOf(QStringLiteral("  "), QStringLiteral("https://x.example")), QStringLiteral("supabase_url_invalid"));
    EXPECT_EQ(codeOf(QStringLiteral("nope"), QStringLiteral("https://x.example")), QStringLiteral("supabase_url_invalid"));

    const auto usable = LedgraSupabaseConfiguration::resolve(QStringLiteral(" ") + publishableKey(40) + u' ', origin + u'/', policy);
    ASSERT_TRUE(usable.isUsable());
    EXPECT_EQ(usable.publishableKey(), publishableKey(40));
    EXPECT_EQ(usable.address()->host(), policy.makerApiHost);
    EXPECT_FALSE(usable.errorCode());

    const auto refused = LedgraSupabaseConfiguration::resolve(QStringLiteral("nope"), origin, policy);
    EXPECT_FALSE(refused.isUsable());
    EXPECT_FALSE(refused.address());
    EXPECT_FALSE(refused.publishableKey());
}

TEST(LedgraSupabaseConfiguration, TellsPublicKeysFromOthers) {
    const std::optional<QString> invalid = QStringLiteral("supabase_publishable_key_invalid");
    struct Case {
        const char *name;
        QString key;
        std::optional<QString> code;
    };
    const Case cases[] = {
        {"publishable 31", publishableKey(31), invalid},
        {"publishable 32", publishableKey(32), std::nullopt},
        {"publishable 256", publishableKey(256), std::nullopt},
        {"publishable 257", publishableKey(257), invalid},
        {"publishable with dash and underscore", policy.publishableKeyPrefix + QStringLiteral("Ab_9-").repeated(6),
         std::nullopt},
        {"publishable with a dot", publishableKey(40) + QStringLiteral(".x"), invalid},
        {"prefix alone padded with nothing", policy.publishableKeyPrefix, invalid},
        {"secret key", QStringLiteral("sb_secret_") + QString(30, u'a'), invalid},
        {"legacy anon", anonToken, std::nullopt},
        {"legacy HS512", legacyToken(R"({"alg":"HS512"})", R"({"role":"anon"})"), invalid},
        {"legacy service role", legacyToken(R"({"alg":"HS256"})", R"({"role":"service_role"})"), invalid},
        {"legacy role not a text", legacyToken(R"({"alg":"HS256"})", R"({"role":["anon"]})"), invalid},
        {"legacy role given twice", legacyToken(R"({"alg":"HS256"})", R"({"role":"service_role","role":"anon"})"),
         invalid},
        {"legacy claims a list", legacyToken(R"({"alg":"HS256"})", R"(["anon"])"), invalid},
        {"legacy header not JSON", legacyToken("alg=HS256", R"({"role":"anon"})"), invalid},
        {"legacy with padding", part(R"({"alg":"HS256","typ":"JWT"})") + QStringLiteral("==.") +
                                    part(R"({"role":"anon"})") + QStringLiteral(".c2ln"),
         invalid},
        {"legacy two parts", part(R"({"alg":"HS256"})") + u'.' + part(R"({"role":"anon"})"), invalid},
        {"legacy empty signature", part(R"({"alg":"HS256"})") + u'.' + part(R"({"role":"anon"})") + u'.', invalid},
        {"legacy too long", legacyToken(R"({"alg":"HS256"})", QByteArray(R"({"role":"anon","x":")") +
                                                                  QByteArray(3100, 'x') + QByteArray(R"("})")),
         invalid},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(codeOf(c.key, origin), c.code) << c.name;
    }
}

// A build for the sample backend accepts its loopback origin, and only that one,
// in the maker's place; the key is checked as ever.
TEST(LedgraSupabaseConfiguration, ASampleBuildAcceptsItsOwnLoopbackOriginOnly) {
    LedgraSupabaseConfiguration::Policy sample = policy;
    sample.sampleOrigin = QUrl(QStringLiteral("http://127.0.0.1:54380"));
    const std::optional<QString> invalid = QStringLiteral("supabase_url_invalid");
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("http://127.0.0.1:54380"), std::nullopt},
        {QStringLiteral("http://127.0.0.1:54380/"), std::nullopt},
        {origin, std::nullopt},
        {QStringLiteral("http://127.0.0.1:54381"), invalid},
        {QStringLiteral("http://localhost:54380"), invalid},
        {QStringLiteral("https://127.0.0.1:54380"), invalid},
        {QStringLiteral("http://127.0.0.1:54380/rest/v1"), invalid},
    };
    for (const auto &[address, code] : cases) {
        EXPECT_EQ(LedgraSupabaseConfiguration::resolve(anonToken, address, sample).errorCode(), code)
            << qPrintable(address);
    }
    const auto accepted = LedgraSupabaseConfiguration::resolve(anonToken, QStringLiteral("http://127.0.0.1:54380"), sample);
    EXPECT_EQ(accepted.address(), QUrl(QStringLiteral("http://127.0.0.1:54380")));
    EXPECT_EQ(LedgraSupabaseConfiguration::resolve(QStringLiteral("secret"), QStringLiteral("http://127.0.0.1:54380"), sample)
                  .errorCode(),
              QStringLiteral("supabase_publishable_key_invalid"));
    // Without it, as in the delivered and the test builds, a loopback address never passes.
    EXPECT_EQ(codeOf(anonToken, QStringLiteral("http://127.0.0.1:54380")), invalid);
}

TEST(LedgraSampleBackendOrigin, OnlyAPlainLoopbackOriginWithAPortMakesASampleBuild) {
    const std::pair<QString, std::optional<QUrl>> cases[] = {
        {QStringLiteral("http://127.0.0.1:54380"), QUrl(QStringLiteral("http://127.0.0.1:54380"))},
        {QStringLiteral("http://127.0.0.1:1/"), QUrl(QStringLiteral("http://127.0.0.1:1"))},
        {QString(), std::nullopt},
        {QStringLiteral("http://127.0.0.1"), std::nullopt},
        {QStringLiteral("http://127.0.0.1:0"), std::nullopt},
        {QStringLiteral("http://127.0.0.1:65536"), std::nullopt},
        {QStringLiteral("http://localhost:54380"), std::nullopt},
        {QStringLiteral("http://127.0.0.2:54380"), std::nullopt},
        {QStringLiteral("https://127.0.0.1:54380"), std::nullopt},
        {QStringLiteral("http://127.0.0.1:54380/path"), std::nullopt},
        {QStringLiteral("http://127.0.0.1:54380@evil.example"), std::nullopt},
    };
    for (const auto &[text, origin] : cases) {
        EXPECT_EQ(ledgraSampleBackendOrigin(text), origin) << qPrintable(text);
    }
    EXPECT_EQ(ledgraSampleBackendOrigin(), std::nullopt); // this build is not one
}
