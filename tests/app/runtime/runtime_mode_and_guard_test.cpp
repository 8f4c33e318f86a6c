/*
 * Checks two pure functions with tables of inputs: one turns a mode text into a runtime mode and
 * an optional error code, the other decides whether an incoming address must be blocked and why.
 * Neither needs an event loop or a server, so a new rule is covered by adding a row.
 */
#include "app/runtime/ledgra_callback_guard.h"
#include "app/runtime/ledgra_runtime_configuration.h"

#include <gtest/gtest.h>

using namespace ledgra;

TEST(LedgraRuntimeConfiguration, ResolvesTheModeText) {
    struct Case {
        const char *text;
        LedgraRuntimeMode mode;
        std::optional<QString> code;
    };
    // The text is trimmed and compared without regard to case, and the short and long names give
    // the same mode. Blank text counts as missing, not invalid. "LOCAL" is recognised but refused
    // with its own code, and a hyphen in place of the underscore is not accepted.
    const Case cases[] = {
        {"  Authenticated \n", LedgraRuntimeMode::authenticatedReadOnly, std::nullopt},
        {"authenticated_read_only", LedgraRuntimeMode::authenticatedReadOnly, std::nullopt},
        {"", LedgraRuntimeMode::unavailable, QStringLiteral("runtime_mode_required")},
        {"   ", LedgraRuntimeMode::unavailable, QStringLiteral("runtime_mode_required")},
        {"LOCAL", LedgraRuntimeMode::unavailable, QStringLiteral("local_prototype_disabled")},
        {"demo", LedgraRuntimeMode::unavailable, QStringLiteral("runtime_mode_invalid")},
        {"authenticated-read-only", LedgraRuntimeMode::unavailable, QStringLiteral("runtime_mode_invalid")},
    };
    for (const Case &c : cases) {
        const auto resolved = LedgraRuntimeConfiguration::resolve(QString::fromUtf8(c.text));
        EXPECT_EQ(resolved.mode(), c.mode) << c.text;
        EXPECT_EQ(resolved.errorCode(), c.code) << c.text;
    }
}

TEST(LedgraRuntimeConfiguration, TheDeliveredBuildIsAuthenticated) {
    // Called without a text, resolve() falls back on the build's own mode, which must be the
    // authenticated one.
    EXPECT_EQ(LedgraRuntimeConfiguration::resolve().mode(), LedgraRuntimeMode::authenticatedReadOnly);
}

TEST(LedgraCallbackGuard, RefusesTokenPayloadsAndTheSignOnCallback) {
    const std::optional<QString> payload = QStringLiteral("auth_payload_rejected");
    const std::optional<QString> handoff = QStringLiteral("auth_handoff_not_available");
    const std::optional<QString> none;
    struct Case {
        const char *address;
        std::optional<QString> reason;
    };
    // Parameter names are matched whole and without regard to case, in the query and in the
    // fragment: "token=2" is blocked, while "xtoken=1", "tokens=1" and the value in "a=token"
    // pass. The callback route is found in the path or the fragment, with or without a leading
    // slash in the fragment. One trailing slash is tolerated, but two make it another route.
    const Case cases[] = {
        {"file:///home/caissier/Ledgra/", none},
        {"https://app.example/?Access_Token=1", payload},
        {"https://app.example/?a=1&token=2", payload},
        {"https://app.example/?JWT=x", payload},
        {"https://app.example/#/a?session=1", payload},
        {"https://app.example/#refresh_token=1", payload},
        {"https://app.example/#/x&id_token=abc", payload},
        {"https://app.example/?a=token", none},
        {"https://app.example/?xtoken=1", none},
        {"https://app.example/#/a?tokens=1", none},
        {"https://app.example/#/Auth/SSO/Callback/", handoff},
        {"https://app.example/auth/sso/callback", handoff},
        {"https://app.example/#auth/sso/callback?state=1", handoff},
        {"https://app.example/#/auth/sso/callbackx", none},
        {"https://app.example/auth/sso/callback//", none},
        // The payload check comes first.
        {"https://app.example/#/auth/sso/callback?access_token=1", payload},
        // Undecodable query and fragment: both are searched as written.
        {"https://app.example/?access_token=abc%FF#?%FF", payload},
        {"https://app.example/?x=%FF#?%FF&token=1", payload},
        {"https://app.example/?x=%FF#?%FF", none},
    };
    for (const Case &c : cases) {
        // The row's address is printed on a mismatch, since the rows have no names.
        EXPECT_EQ(LedgraCallbackGuard::blockedReason(QUrl(QString::fromUtf8(c.address))), c.reason) << c.address;
    }
}
