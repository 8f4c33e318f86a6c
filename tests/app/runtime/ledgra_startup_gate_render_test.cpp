/*
 * Draws the start-up gate and the runtime host with real widgets under the program's theme, and
 * checks which screen each step leaves on display. The first test takes one gate from sign-in
 * through loading and time-out to a failure, by moving the fake backend, a held stock answer, the
 * fake clock and the invoices' answer in that order. The second starts a host from a rejected
 * sign-in intent and goes back to a gate by the buttons on its screens. The checks run whether or
 * not pictures are saved.
 */
#include "startup_gate_fixture.h"

#include "core/platform/ledgra_url_launcher.h"
#include "app/auth/presentation/ledgra_native_login_app.h"
#include "app/runtime/presentation/ledgra_authenticated_runtime_host.h"
#include "core/domain/secure_random.h"

#include "core/theme/ledgra_theme.h"

#include <QApplication>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace ledgra::test {
namespace {

using namespace std::chrono_literals;

// The program's theme as the entry applies it, for the time of one test.
class ProgramTheme {
public:
    // Both values are read in the initialiser list, before the body applies the theme; read later,
    // they would hold the theme's own look.
    ProgramTheme() : m_palette(QApplication::palette()), m_sheet(qApp->styleSheet()) {
        LedgraTheme::forBrightness(LedgraBrightness::light).applyToApplication();
    }
    // Palette and style sheet belong to the whole application, so without this the next test in
    // the process would draw with this theme. It also runs when an ASSERT leaves the test early.
    ~ProgramTheme() {
        qApp->setStyleSheet(m_sheet);
        QApplication::setPalette(m_palette);
    }

private:
    QPalette m_palette;
    QString m_sheet;
};

// Reports every URL as not opened, so a sign-in screen under test starts no real browser.
class NoBrowser final : public LedgraUrlLauncher {
public:
    bool openExternal(const QUrl &) override { return false; }
};

// Draws the gate's own screens as a user meets them, with the real sign-in
// screen; with LEDGRA_SCREENSHOT_DIR set they are saved there to be looked at.
TEST(StartupGateRenderTest, DrawsSignInLoadingTimeOutAndFailure) {
    // Declared before the fixture, so it is destroyed after it: the gate's widgets are gone when
    // the palette changes back.
    const ProgramTheme theme;
    StartupGateFixture f;
    SystemSecureRandom random;
    NoBrowser browser;
    LedgraNativeLoginClient loginClient(f.backend);
    LedgraStartupScreens screens = f.screens();
    screens.signIn = [&](QWidget *parent) -> QWidget * {
        return new LedgraNativeLoginApp(loginClient,
                                        LedgraNativeLoginServices{random, browser, [] {
                                                                      // The inner closure is called at once and is gone
                                                                      // before the coroutine is awaited. It captures
                                                                      // nothing, so the coroutine has nothing to read from
                                                                      // it; a capture added here would dangle.
                                                                      return []() -> QCoro::Task<QList<LedgraAndroidRelease>> {
                                                                          co_return QList<LedgraAndroidRelease>{};
                                                                      }();
                                                                  }},
                                        std::nullopt, parent);
    };
    const QByteArray directory = qgetenv("LEDGRA_SCREENSHOT_DIR");
    // Pending events run first, so that layout and polish are done before the picture is taken.
    // They run without a directory too, which keeps the test's course the same in both cases.
    const auto shoot = [&](const char *name) {
        processEvents();
        if (!directory.isEmpty()) {
            f.gate->grab().save(QString::fromLocal8Bit(directory) + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
        }
    };

    f.backend.announceSignedOut();
    f.gate = std::make_unique<LedgraAuthenticatedRuntimeGate>(f.services(), screens);
    f.gate->resize(1100, 760);
    f.gate->show();
    EXPECT_EQ(f.shown(), QStringLiteral("nativeLoginApp"));
    shoot("gate-sign-in");

    // Held before the sign-in, because the sign-in starts the load: an answer given at once would
    // skip the loading screen.
    auto stock = f.stock.hold();
    f.signIn(kUserA);
    EXPECT_EQ(f.shown(), QStringLiteral("ledgraContextLoadingApp"));
    shoot("gate-loading");

    f.clock.advance(45s);
    EXPECT_EQ(f.labelText(QStringLiteral("ledgraLoadingMessage")), QStringLiteral("Le chargement a pris trop de temps."));
    shoot("gate-loading-too-long");

    // Set while the first load still waits for its stock, so only the retry meets this error. The
    // retry gets as far as the invoices because hold() keeps back one stock call, not the later
    // ones.
    f.invoices.answer = []() -> std::optional<InvoiceIssueComposition> {
        throw BackendRestException(403, QStringLiteral("42501"), QStringLiteral("permission denied"));
    };
    f.click(QStringLiteral("ledgraLoadingRetryButton"));
    EXPECT_EQ(f.labelText(QStringLiteral("ledgraUnavailableDiagnostic")), QStringLiteral("bootstrap.invoices.postgrest.42501"));
    shoot("gate-failure");
    stock.setValue(stockWithWorkspace()); // the timed-out load ends too
}

TEST(StartupGateRenderTest, HostShowsRefusedHandOffAndRecoversToAFreshGate) {
    const ProgramTheme theme;
    StartupGateFixture f;
    f.backend.announceSignedOut();
    LedgraRuntimeHostServices services;
    services.intent = LedgraInitialAuthIntent::capture(QUrl(QStringLiteral("file:///work/?access_token=1")));
    // The rest of the test rests on this rejection, so it stops here if the URL was taken as
    // anything else.
    ASSERT_EQ(services.intent.kind(), LedgraInitialAuthIntentKind::rejected);
    services.probe = &f.probe;
    services.loads = f.services().loads;
    services.signOut = f.services().signOut;
    services.stateBinding = std::make_shared<LedgraSsoStateBinding>(std::make_shared<LedgraBrowserSessionStorage>());
    services.exchangeClient = std::make_shared<LedgraSsoExchangeClient>(std::make_unique<QNetworkAccessManager>());
    services.signInScreen = f.screens().signIn;
    services.application = [](LedgraSignedInApplication, QWidget *parent) { return new QWidget(parent); };
    services.productDiscovery = f.screens().productDiscovery;
    services.clock = &f.clock;
    // A second owner, kept to ask the client about its state once the host is gone. As the pointer
    // is shared, the last check shows an explicit disposal and not just a destruction.
    auto exchange = services.exchangeClient;
    {
        LedgraAuthenticatedRuntimeHost host(services);
        host.resize(900, 700);
        EXPECT_EQ(host.state().kind, RuntimeHostKind::failed);
        QWidget *status = host.currentView();
        ASSERT_EQ(status->objectName(), QStringLiteral("ledgraSsoStatusApp"));
        EXPECT_EQ(status->findChild<QLabel *>(QStringLiteral("ledgraSsoStatusMessage"))->text(),
                  QStringLiteral("auth_payload_rejected"));
        if (const QByteArray directory = qgetenv("LEDGRA_SCREENSHOT_DIR"); !directory.isEmpty()) {
            host.grab().save(QString::fromLocal8Bit(directory) + QStringLiteral("/host-refused.png"));
        }
        // The desktop cannot bind a sign-on state.
        status->findChild<QAbstractButton *>(QStringLiteral("ledgraSsoRestartButton"))->click();
        // From here on status is no longer used: the click may replace the view, so the next
        // button is looked up in currentView() again.
        processEvents();
        EXPECT_EQ(host.state().messageCode, QStringLiteral("sso_state_storage_unavailable"));
        host.currentView()->findChild<QAbstractButton *>(QStringLiteral("ledgraSsoBackButton"))->click();
        processEvents();
        EXPECT_EQ(host.state().kind, RuntimeHostKind::runtime);
        EXPECT_EQ(host.gateGeneration(), 1);
        ASSERT_NE(host.gate(), nullptr);
        EXPECT_EQ(host.gate()->currentScreen()->objectName(), QStringLiteral("testSignIn"));
        EXPECT_FALSE(exchange->isDisposed());
    }
    // The scope above has ended the host's life; the client was still usable just before that.
    EXPECT_TRUE(exchange->isDisposed());
}

} // namespace
} // namespace ledgra::test
