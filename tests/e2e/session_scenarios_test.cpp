// The session over time, end to end: tokens that expire, a refresh the backend
// refuses, a backend that goes away while the shell is up.
#include "app/root/presentation/ledgra_app.h"
#include "await_task.h"
#include "e2e_program.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

#include <QProgressBar>

namespace ledgra::test {
namespace {

using namespace std::chrono_literals;

const QString kOwnerId = QStringLiteral("5e1c0a2b-7d3f-4a6e-9b10-2c4d6e8fa001");

// Tokens live an hour; the client renews them two minutes before they end.
TEST(SessionScenarios, AnExpiringAccessTokenIsRefreshedOnceAndThePagesStillLoad) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    const QString first = program.client->currentSession()->accessToken;
    EXPECT_EQ(program.refreshes(), 0);

    program.clock.advance(3500s);
    ASSERT_TRUE(waitUntil([&] { return program.refreshes() == 1 && program.client->currentSession()->accessToken != first; }));
    EXPECT_EQ(program.exchanges("/auth/v1/token", "grant_type=refresh_token").first().status, 200);
    const QString renewed = program.client->currentSession()->accessToken;
    program.clock.advance(200s); // the first token has now expired at the backend
    EXPECT_EQ(program.backend->sessions().checkAccessToken(first).check, sample::SampleSessions::Check::expired);

    // Still the shell, and its pages load.
    EXPECT_EQ(program.screenName(), QStringLiteral("ledgraApp"));
    ASSERT_TRUE(program.click(QStringLiteral("ledgra-nav-downloads")));
    EXPECT_TRUE(waitUntil([&] { return program.screen()->findChildren<QWidget *>(QStringLiteral("androidReleaseCard")).size() == 3; }));
    ASSERT_TRUE(program.click(QStringLiteral("ledgra-nav-overview")));
    ASSERT_TRUE(program.click(QStringLiteral("ledgra-header-refresh")));
    EXPECT_NE(program.visible(QStringLiteral("dashboardPage")), nullptr);
    processEvents();
    EXPECT_EQ(program.refreshes(), 1);

    // Every call since carried the renewed token and was answered; the
    // sign-out ends the renewed session at the backend.
    ASSERT_TRUE(program.click(QStringLiteral("ledgra-header-logout")));
    ASSERT_TRUE(program.waitForScreen(QStringLiteral("nativeLoginApp")));
    ASSERT_TRUE(waitUntil([&] { return !program.exchanges("/auth/v1/logout").isEmpty(); }));
    bool afterRefresh = false;
    for (const sample::SampleExchange &exchange : program.backend->exchanges()) {
        // A page read still in flight at the sign-out may arrive after it.
        if (exchange.path == "/auth/v1/logout") {
            break;
        }
        if (exchange.path == "/auth/v1/token" && exchange.rawQuery.contains("refresh_token")) {
            afterRefresh = true;
        } else if (afterRefresh && !exchange.bearer.isEmpty()) {
            EXPECT_EQ(exchange.bearer, renewed) << exchange.path.toStdString();
            EXPECT_LT(exchange.status, 400) << exchange.path.toStdString();
        }
    }
    EXPECT_EQ(program.exchanges("/auth/v1/logout").first().status, 204);
    EXPECT_EQ(program.refreshes(), 1);
}

// Signed out elsewhere (or revoked): the next refresh is refused, the program
// drops the session once and shows the sign-in screen, no loop, no stale shell.
TEST(SessionScenarios, ARefusedRefreshEndsTheSession) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    program.backend->sessions().revokeUser(kOwnerId);

    program.clock.advance(3500s);
    ASSERT_TRUE(program.waitForScreen(QStringLiteral("nativeLoginApp")));
    ASSERT_EQ(program.refreshes(), 1);
    EXPECT_EQ(program.exchanges("/auth/v1/token", "grant_type=refresh_token").first().status, 400);
    EXPECT_EQ(program.client->currentSession(), std::nullopt);
    EXPECT_EQ(program.root->findChildren<LedgraApp *>().size(), 0);

    program.clock.advance(2h);
    processEvents();
    EXPECT_EQ(program.refreshes(), 1);
    EXPECT_EQ(program.screenName(), QStringLiteral("nativeLoginApp"));
}

TEST(SessionScenarios, ABackendThatStopsGivesFailureMessagesAndNothingHangs) {
    E2eProgram program;
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(program.waitForShell());
    program.backend->close();

    ASSERT_TRUE(program.click(QStringLiteral("ledgra-header-refresh")));
    EXPECT_EQ(program.screenName(), QStringLiteral("ledgraApp"));

    // The downloads page says so and lets the user try again, as often as wanted.
    ASSERT_TRUE(program.click(QStringLiteral("ledgra-nav-downloads")));
    const QString unavailable = QStringLiteral("Versions indisponibles. Réessayez.");
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(waitUntil([&] {
            auto *retry = program.visible<QAbstractButton>(QStringLiteral("androidUpdatesRefreshButton"));
            return program.labelText(QStringLiteral("androidUpdatesError")) == unavailable && retry && retry->isEnabled();
        })) << "attempt " << attempt;
        EXPECT_EQ(program.visible<QProgressBar>(QStringLiteral("androidUpdatesProgress")), nullptr);
        EXPECT_TRUE(program.screen()->findChildren<QWidget *>(QStringLiteral("androidReleaseCard")).isEmpty());
        if (attempt == 0) {
            ASSERT_TRUE(program.click(QStringLiteral("androidUpdatesRefreshButton")));
        }
    }

    // The local sign-out does not wait for the backend; a sign-in then fails in words.
    ASSERT_TRUE(program.click(QStringLiteral("ledgra-header-logout")));
    ASSERT_TRUE(program.waitForScreen(QStringLiteral("nativeLoginApp")));
    ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
    ASSERT_TRUE(waitUntil([&] {
        return program.labelText(QStringLiteral("loginMessage")) ==
               QStringLiteral("Connexion impossible. Vérifiez vos identifiants ou demandez un nouveau code.");
    }));
    EXPECT_TRUE(program.find<QAbstractButton>(QStringLiteral("loginSubmitButton"))->isEnabled());
    EXPECT_TRUE(program.launcher->opened.isEmpty()); // not a wrong password: no help page
}

} // namespace
} // namespace ledgra::test
