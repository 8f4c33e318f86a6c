/*
 * Follows the application from launch to its first usable view, or to the screen that explains why
 * there is none. A startup widget runs an asynchronous builder, shows the loading screen while it
 * is pending, then installs the view it produced or an unavailable screen with a code. Most tests
 * hold a shared result as a gate: they check the pending state, set the value, process events and
 * check again. The later tests plug in the real runtime builder with replaced loaders, and finish
 * with the hook that delays work until the first frame.
 */
#include "app/presentation/ledgra_context_loading_app.h"
#include "app/presentation/ledgra_runtime_bootstrap.h"
#include "app/presentation/ledgra_startup_app.h"
#include "app/presentation/ledgra_startup_trace.h"
#include "app/presentation/ledgra_unavailable_app.h"
#include "core/domain/ledgra_errors.h"
#include "core/widgets/ledgra_action_button.h"

#include "await_task.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

using namespace ledgra;
using namespace ledgra::test;

namespace {

// findChild searches the whole widget tree. A missing label yields an empty string, so the
// comparison fails with a readable message instead of crashing on a null pointer.
QString textOf(const QWidget *root, const char *name) {
    const auto *label = root->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

QString unavailableCode(const LedgraStartupApp &app) {
    return textOf(&app, "ledgraUnavailableCode");
}

// The gate is taken by value because a coroutine keeps its parameters in its own frame. It
// therefore stays usable after the lambda that started it has returned.
QCoro::Task<LedgraViewFactory> awaiting(SharedResult<LedgraViewFactory> gate) {
    co_return co_await gate;
}

// Waits before throwing, so the failure arrives after the loading screen is already up.
QCoro::Task<LedgraViewFactory> failingLater(SharedResult<void> gate) {
    co_await gate;
    throw StateException(QStringLiteral("échec"));
}

// The text is captured by value because the factory runs later, once the builder has answered. The
// label gets the given parent, which then owns it.
LedgraViewFactory labelView(const QString &text) {
    return [text](QWidget *parent) -> QWidget * {
        auto *label = new QLabel(text, parent);
        label->setObjectName(QStringLiteral("builtView"));
        return label;
    };
}

} // namespace

TEST(LedgraStartupApp, ShowsLoadingWhilePendingThenTheBuiltView) {
    SharedResult<LedgraViewFactory> gate;
    int runs = 0;
    LedgraStartupApp app([&] {
        ++runs;
        return awaiting(gate);
    });
    EXPECT_EQ(app.state(), LedgraStartupApp::State::pending);
    EXPECT_TRUE(app.findChild<LedgraContextLoadingApp *>());
    EXPECT_TRUE(app.findChild<QWidget *>(QStringLiteral("ledgraLoadingSpinner")));
    // The spinner and the retry button exclude each other: without a retry callback only the
    // spinner is present.
    EXPECT_FALSE(app.findChild<QPushButton *>(QStringLiteral("ledgraLoadingRetryButton")));
    EXPECT_EQ(textOf(&app, "ledgraLoadingMessage"), QStringLiteral("Chargement de vos espaces de facturation…"));

    gate.setValue(labelView(QStringLiteral("prêt")));
    // The waiting code may resume through the event loop, so events are processed before the state
    // is read.
    processEvents();
    EXPECT_EQ(app.state(), LedgraStartupApp::State::completed);
    EXPECT_EQ(textOf(&app, "builtView"), QStringLiteral("prêt"));
    EXPECT_EQ(app.currentView()->objectName(), QStringLiteral("builtView"));
    // Replacing the loading screen with the built view must not start the builder again.
    EXPECT_EQ(runs, 1);
}

TEST(LedgraStartupApp, AFailingBuilderShowsRuntimeStartFailed) {
    // This lambda has no co_await or co_return, so it is not a coroutine: it throws from the call
    // itself, with no task to await. The state is already failed when the constructor returns.
    LedgraStartupApp throwsAtOnce([]() -> QCoro::Task<LedgraViewFactory> { throw std::runtime_error("x"); });
    EXPECT_EQ(throwsAtOnce.state(), LedgraStartupApp::State::failed);
    EXPECT_EQ(unavailableCode(throwsAtOnce), QStringLiteral("runtime_start_failed"));

    SharedResult<void> gate;
    LedgraStartupApp failsLater([&] { return failingLater(gate); });
    EXPECT_EQ(failsLater.state(), LedgraStartupApp::State::pending);
    gate.setValue({});
    processEvents();
    EXPECT_EQ(failsLater.state(), LedgraStartupApp::State::failed);
    EXPECT_EQ(unavailableCode(failsLater), QStringLiteral("runtime_start_failed"));
    // An exception from the builder shows the code alone, without its text, a diagnostic or a
    // reconnect button. The loading screen must also be gone and not merely covered.
    EXPECT_FALSE(failsLater.findChild<QWidget *>(QStringLiteral("ledgraUnavailableDiagnostic")));
    EXPECT_FALSE(failsLater.findChild<LedgraActionButton *>(QStringLiteral("ledgraReconnectButton")));
    EXPECT_FALSE(failsLater.findChild<LedgraContextLoadingApp *>());
}

TEST(LedgraStartupApp, ABuilderAnsweringAfterTheScreenClosedTouchesNothing) {
    SharedResult<LedgraViewFactory> gate;
    bool built = false;
    {
        // The app is destroyed at the end of this block while its builder still waits on the gate.
        LedgraStartupApp app([&] { return awaiting(gate); });
    }
    // The answer comes after the widget is gone. Running this factory would pass it a parent that
    // no longer exists, so the flag must stay false.
    gate.setValue([&](QWidget *parent) -> QWidget * {
        built = true;
        return new QWidget(parent);
    });
    processEvents();
    EXPECT_FALSE(built);
}

TEST(LedgraUnavailableApp, ShowsDiagnosticAndReconnectWhenGiven) {
    int reconnects = 0;
    // The values are the code, the diagnostic and the reconnect action. Giving the last two is
    // what makes their widgets appear, as the failing builder above shows neither.
    LedgraUnavailableApp screen(
        {QStringLiteral("authenticated_bootstrap_failed"), QStringLiteral("bootstrap.stock.timeout"), [&] { ++reconnects; }});
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Ledgra"));
    EXPECT_EQ(textOf(&screen, "ledgraUnavailableTitle"), QStringLiteral("Ledgra indisponible"));
    EXPECT_EQ(textOf(&screen, "ledgraUnavailableCode"), QStringLiteral("authenticated_bootstrap_failed"));
    EXPECT_EQ(textOf(&screen, "ledgraUnavailableDiagnostic"), QStringLiteral("bootstrap.stock.timeout"));
    auto *reconnect = screen.findChild<LedgraActionButton *>(QStringLiteral("ledgraReconnectButton"));
    ASSERT_TRUE(reconnect);
    EXPECT_EQ(reconnect->label(), QStringLiteral("Reconnexion"));
    EXPECT_EQ(reconnect->kind(), LedgraActionStyle::filled);
    reconnect->click();
    EXPECT_EQ(reconnects, 1);
}

TEST(LedgraContextLoadingApp, WithRetryOffersReessayerInsteadOfTheSpinner) {
    int retries = 0;
    // Passing a callback switches the screen to its timed-out form, with another message and a
    // button in place of the spinner.
    LedgraContextLoadingApp screen([&] { ++retries; });
    EXPECT_FALSE(screen.findChild<QWidget *>(QStringLiteral("ledgraLoadingSpinner")));
    EXPECT_EQ(textOf(&screen, "ledgraLoadingMessage"), QStringLiteral("Le chargement a pris trop de temps."));
    EXPECT_EQ(textOf(&screen, "ledgraLoadingReassurance"),
              QStringLiteral("Vos données restent protégées. Aucune facture n’est modifiée."));
    auto *retry = screen.findChild<QPushButton *>(QStringLiteral("ledgraLoadingRetryButton"));
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), QStringLiteral("Réessayer"));
    retry->click();
    EXPECT_EQ(retries, 1);
}

TEST(LedgraRuntimeBootstrap, TheStartAddressRefusalComesBeforeTheModeCode) {
    struct Case {
        const char *mode;
        const char *address;
        const char *code;
    };
    // The first and fourth rows share the mode "local". With a plain address the mode gives its
    // own code, but with access_token in the query the refusal of the address comes first. The
    // last row shows the same order for a callback route.
    const Case cases[] = {
        {"local", "file:///work/", "local_prototype_disabled"},
        {"", "file:///work/", "runtime_mode_required"},
        {"demo", "file:///work/", "runtime_mode_invalid"},
        {"local", "https://app.example/?access_token=1", "auth_payload_rejected"},
        {"local", "https://app.example/#/auth/sso/callback", "auth_handoff_not_available"},
    };
    for (const Case &c : cases) {
        LedgraEntryOptions options;
        options.configuration = LedgraRuntimeConfiguration::resolve(QString::fromUtf8(c.mode));
        options.readStartAddress = [&] { return QUrl(QString::fromUtf8(c.address)); };
        options.loadConfiguration = []() -> QCoro::Task<LedgraSupabaseConfiguration> {
            // ADD_FAILURE records the failure and lets the coroutine go on, so it can still return
            // a value of the promised type.
            ADD_FAILURE() << "no fetch outside the authenticated mode";
            co_return LedgraSupabaseConfiguration::builtIn();
        };
        LedgraStartupApp app(ledgraRuntimeBuilder(options));
        processEvents();
        EXPECT_EQ(unavailableCode(app), QString::fromUtf8(c.code)) << c.mode << " " << c.address;
    }
}

TEST(LedgraEntry, TheAuthenticatedModeWaitsForTheConfiguration) {
    SharedResult<LedgraSupabaseConfiguration> fetched;
    LedgraEntryOptions options;
    options.configuration = LedgraRuntimeConfiguration::resolve(QStringLiteral("authenticated"));
    options.loadConfiguration = [&] { return fetched.task(); };

    LedgraStartupApp unusable(ledgraRuntimeBuilder(options));
    EXPECT_TRUE(unusable.findChild<LedgraContextLoadingApp *>());
    // The built-in configuration has no usable address in this build, and that is reported only
    // once the fetch has answered. Until then the loading screen stays up.
    fetched.setValue(LedgraSupabaseConfiguration::builtIn());
    processEvents();
    EXPECT_EQ(unavailableCode(unusable), QStringLiteral("supabase_url_invalid"));

    const auto policy = LedgraSupabaseConfiguration::Policy::builtIn();
    // The key and the address are assembled from the build's own policy, so they fit it without
    // repeating its values: the expected prefix followed by 32 characters, and the expected host
    // over https.
    const auto usable = LedgraSupabaseConfiguration::resolve(policy.publishableKeyPrefix + QString(32, u'k'),
                                                             QStringLiteral("https://") + policy.makerApiHost);
    ASSERT_TRUE(usable.isUsable());
    SharedResult<LedgraSupabaseConfiguration> fetchedUsable;
    options.loadConfiguration = [&] { return fetchedUsable.task(); };
    std::optional<QUrl> seenAddress;
    options.startAddress = QUrl(QStringLiteral("file:///work/"));
    options.supabaseRuntime = [&](SharedResult<LedgraSupabaseConfiguration> pending, QUrl address) {
        seenAddress = address;
        // The configuration is a parameter and not a capture on purpose. This closure is a
        // temporary that dies at the end of the return statement, while the coroutine is still
        // suspended. Captures would die with it, but parameters live on in the coroutine frame.
        return [](SharedResult<LedgraSupabaseConfiguration> configuration) -> QCoro::Task<LedgraViewFactory> {
            co_await configuration;
            co_return [](QWidget *parent) -> QWidget * {
                auto *view = new QWidget(parent);
                view->setObjectName(QStringLiteral("ledgraRuntimePlaceholder"));
                return view;
            };
        }(pending);
    };
    LedgraStartupApp app(ledgraRuntimeBuilder(options));
    // The address is already known before the configuration is set, so the runtime receives it at
    // the start and only then waits.
    EXPECT_EQ(seenAddress, QUrl(QStringLiteral("file:///work/")));
    fetchedUsable.setValue(usable);
    processEvents();
    EXPECT_EQ(app.state(), LedgraStartupApp::State::completed);
    EXPECT_EQ(app.currentView()->objectName(), QStringLiteral("ledgraRuntimePlaceholder"));
}

TEST(LedgraEntry, TheConfigurationFetchWaitsForTheFirstScreenWhenAskedTo) {
    SharedResult<void> firstScreenUp;
    SharedResult<LedgraSupabaseConfiguration> fetched;
    int fetches = 0;
    LedgraEntryOptions options;
    options.configuration = LedgraRuntimeConfiguration::resolve(QStringLiteral("authenticated"));
    options.startConfigurationAfter = firstScreenUp;
    options.loadConfiguration = [&] {
        ++fetches;
        return fetched.task();
    };
    LedgraStartupApp app(ledgraRuntimeBuilder(options));
    processEvents();
    // Events have been processed and the loading screen is up, yet the loader has not been called:
    // only the first-screen signal may start it.
    EXPECT_EQ(fetches, 0);
    EXPECT_TRUE(app.findChild<LedgraContextLoadingApp *>());
    firstScreenUp.setValue({});
    // No events are processed in between, so setting the signal must start the fetch directly.
    EXPECT_EQ(fetches, 1);
    fetched.setValue(LedgraSupabaseConfiguration::builtIn());
    processEvents();
    EXPECT_EQ(unavailableCode(app), QStringLiteral("supabase_url_invalid"));
}

TEST(LedgraStartupTrace, WorkAfterTheFirstFrameRunsOnceTheWindowIsDrawnOrAfterTheFallback) {
    // The window's own surface is covered by an opaque child: only the child is painted.
    QWidget window;
    window.resize(200, 120);
    auto *cover = new QWidget(&window);
    cover->setAutoFillBackground(true);
    cover->setGeometry(window.rect());
    int ran = 0;
    // The fallback of 60,000 ms is far longer than the 5 seconds waited below, so a run within
    // that time must come from the drawing and not from the timer.
    ledgraAfterFirstFrame(window, [&] { ++ran; }, 60'000);
    processEvents();
    EXPECT_EQ(ran, 0) << "nothing drawn yet";
    window.show();
    EXPECT_TRUE(waitUntil([&] { return ran == 1; }, std::chrono::seconds(5)));
    // Asks for another paint, which must not run the work a second time.
    window.update();
    processEvents();
    EXPECT_EQ(ran, 1) << "once";

    // This window is never shown and so never drawn. Only the fallback of 20 ms can run the work,
    // which keeps it from waiting forever.
    QWidget hidden;
    int late = 0;
    ledgraAfterFirstFrame(hidden, [&] { ++late; }, 20);
    EXPECT_TRUE(waitUntil([&] { return late == 1; }, std::chrono::seconds(5)));
}
