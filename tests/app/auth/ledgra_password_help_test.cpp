/*
 * Checks when a failed password sign-in leads to opening the sign-on page, and exactly which
 * address is opened. Errors are built as exception pointers and passed to the helper with a
 * predictable random source and a launcher that records addresses instead of opening them. The
 * last test turns to the real desktop launcher and the schemes it refuses.
 */
#include "app/auth/ledgra_password_help.h"
#include "app/auth/auth_test_fakes.h"
#include "core/platform/ledgra_url_launcher.h"
#include "core/domain/secure_random.h"
#include "integrations/supabase/ledgra_backend_client.h"

#include <gtest/gtest.h>

#include <QList>

using namespace ledgra;
using namespace ledgra::test;

namespace {

// The status stays at 400 for each error built here, so only the code and the message can change
// the outcome.
std::exception_ptr authError(std::optional<QString> code, QString message) {
    return std::make_exception_ptr(BackendAuthException(400, std::move(code), std::move(message)));
}

} // namespace

TEST(LedgraPasswordHelp, OpensTheSignOnPageOnlyForWrongCredentials) {
    struct Case {
        const char *name;
        std::exception_ptr error;
        bool opens;
    };
    // When a code is present it decides alone: the rate limit row has the right message and still
    // opens nothing. Without a code the message is used, and the capitals in "Invalid Login
    // Credentials" do not prevent the match.
    const Case cases[] = {
        {"invalid_credentials", authError(QStringLiteral("invalid_credentials"), QStringLiteral("x")), true},
        {"message without code", authError(std::nullopt, QStringLiteral("Invalid Login Credentials")), true},
        {"another code", authError(QStringLiteral("over_request_rate_limit"), QStringLiteral("Invalid login credentials")),
         false},
        {"another message", authError(std::nullopt, QStringLiteral("Email not confirmed")), false},
        {"not an auth error", std::make_exception_ptr(TimeoutException(QStringLiteral("trop long"))), false},
        {"no error", std::exception_ptr(), false},
    };
    for (const Case &c : cases) {
        CountingRandom random;
        RecordingLauncher launcher;
        EXPECT_EQ(ledgraOfferPasswordHelp(c.error, QStringLiteral("a@b.cd"), random, launcher), c.opens) << c.name;
        EXPECT_EQ(launcher.opened.size(), c.opens ? 1 : 0) << c.name;
    }
}

TEST(LedgraPasswordHelp, AddressCarriesStateAndHintInTheFragment) {
    CountingRandom random;
    RecordingLauncher launcher;
    ASSERT_TRUE(ledgraOfferPasswordHelp(authError(QStringLiteral("invalid_credentials"), {}),
                                        QStringLiteral("  Ana.B+1@Example.COM "), random, launcher));
    EXPECT_EQ(random.requested, QList<int>{32});
    QString state;
    // Rebuilds the state expected from the counting source: bytes a0, a1 and so on up to bf, two
    // hex digits each, so 32 bytes give 64 characters.
    for (int i = 0; i < 32; ++i) {
        state += QStringLiteral("%1").arg(0xa0 + i, 2, 16, QLatin1Char('0'));
    }
    ASSERT_EQ(state.size(), 64);
    // Compared in encoded form, since "+" must appear as %2B and "@" as %40 to survive reading.
    // The hint sits after "#", a part browsers do not send to the server, while the state travels
    // in the query.
    EXPECT_EQ(launcher.opened.value(0).toString(QUrl::FullyEncoded),
              QStringLiteral("https://accounts.orvane.com/sso/start?app=ledgra"
                             "&return_to=https%3A%2F%2Fledgra.orvane.com%2Fauth%2Fsso%2Fcallback&state=") +
                  state +
                  QStringLiteral("#auth_action=password_help&login_hint=ana.b%2B1%40example.com&return_mode=manual"));
}

TEST(LedgraPasswordHelp, ALauncherThatRefusesOrFailsMeansNotOpened) {
    CountingRandom random;
    RecordingLauncher refusing;
    refusing.answer = false;
    EXPECT_FALSE(ledgraOfferPasswordHelp(authError(QStringLiteral("invalid_credentials"), {}), QStringLiteral("a@b.cd"),
                                         random, refusing));
    RecordingLauncher failing;
    failing.throws = true;
    EXPECT_FALSE(ledgraOfferPasswordHelp(authError(QStringLiteral("invalid_credentials"), {}), QStringLiteral("a@b.cd"),
                                         random, failing));
    // The launcher recorded the address before throwing, so the opening was tried once and the
    // exception became a plain false.
    EXPECT_EQ(failing.opened.size(), 1);
}

TEST(LedgraDesktopUrlLauncher, HandsOverHttpsOnly) {
    // This is the real launcher, so only refused addresses are used: an accepted one would be
    // handed to the desktop during the test run.
    LedgraDesktopUrlLauncher launcher;
    EXPECT_FALSE(launcher.openExternal(QUrl(QStringLiteral("http://downloads.orvane.com/x.apk"))));
    EXPECT_FALSE(launcher.openExternal(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(launcher.openExternal(QUrl(QStringLiteral("javascript:alert(1)"))));
}
