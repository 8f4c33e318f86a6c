// The settings destination of the application, with the program's own pages:
// the pixel page while the tracking composition has a pixel repository, the
// static status page otherwise.
#include "app/root/presentation/ledgra_app.h"
#include "core/platform/ledgra_url_launcher.h"
#include "features/meta_tracking/presentation/meta_tracking_page.h"
#include "features/meta_tracking/presentation/workspace_pixel_form_state.h"
#include "features/meta_tracking/presentation/workspace_pixel_page.h"
#include "features/meta_tracking/tracking_test_support.h"
#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Declines each URL by returning false and opens nothing.
class NoBrowser final : public LedgraUrlLauncher {
public:
    bool openExternal(const QUrl &) override { return false; }
};

// Completes at once with an empty list, so no release lookup holds up the application.
QCoro::Task<QList<LedgraAndroidRelease>> noReleases() {
    co_return QList<LedgraAndroidRelease>{};
}

// Runs the application straight on the settings route. One flag decides whether the tracking
// composition receives the pixel and commerce repositories; the fakes exist either way, so a test
// can also prove that they were not called.
struct SettingsApp {
    explicit SettingsApp(bool signedIn, int width = 1280, LedgraBrightness brightness = LedgraBrightness::light) {
        LedgraApp::Compositions compositions;
        InvoiceIssueComposition invoices;
        invoices.targets = {targetIn(kWorkspaceA, u"Atelier"_s, u"1"_s), targetIn(kWorkspaceB, u"Boutique"_s, u"2"_s)};
        invoices.workspaces = {workspaceNamed(kWorkspaceA, u"Atelier"_s), workspaceNamed(kWorkspaceB, u"Boutique"_s)};
        invoices.transport = transport;
        compositions.invoices = std::move(invoices);
        compositions.tracking = MetaTrackingPageComposition::local();
        // The verified sign-on and both repositories are set together. Without them the
        // composition stays as local() made it, and the static page is shown.
        if (signedIn) {
            compositions.tracking.signOnVerified = true;
            compositions.tracking.pixelRepository = pixels;
            compositions.tracking.commerceRepository = commerce;
        }
        // The application opens on this route, so the page has already sent its first reads when
        // the constructor returns; tests need no navigation.
        compositions.startRoute = u"/settings"_s;
        LedgraApp::Platform platform;
        platform.urlLauncher = std::make_shared<NoBrowser>();
        platform.releases = noReleases;
        // The application follows the system's brightness, not the test's theme.
        platform.systemBrightness = brightness;
        app = LedgraApp::authenticatedReadOnly(std::move(compositions), std::move(platform));
        app->resize(width, 900);
        app->show();
        processEvents();
    }
    template <typename T>
    T *page() const {
        // Searches by type below the current route only, so null means that this kind of page is
        // not showing there.
        return app->currentRoute()->findChild<T *>();
    }

    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    // A read stays pending until the test calls resolve(), which lets it look at the arguments
    // before any reply arrives.
    std::shared_ptr<DeferredPixelRepository> pixels = std::make_shared<DeferredPixelRepository>();
    std::shared_ptr<DeferredCommerceRepository> commerce = std::make_shared<DeferredCommerceRepository>();
    std::unique_ptr<LedgraApp> app;
};

// Follows one page through load, refresh and workspace change, telling form objects apart by their
// address. The read counts are cumulative.
TEST(LedgraSettingsDestinationTest, ThePixelPageFollowsTheSelectedWorkspace) {
    SettingsApp f(true);
    ASSERT_EQ(f.app->currentShell()->destination(), LedgraDestination::settings);
    auto *page = f.page<WorkspacePixelPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(f.page<MetaTrackingPage>(), nullptr);
    // One read is out although nothing has been answered yet. The first argument of a read is the
    // workspace.
    ASSERT_EQ(f.pixels->reads.callCount(), 1);
    EXPECT_EQ(std::get<0>(f.pixels->reads.arguments()), kWorkspaceA);
    EXPECT_EQ(std::get<0>(f.commerce->reads.arguments()), kWorkspaceA);
    // Both replies must be in, and events processed, before the form holds a configuration; the
    // revision checked next comes from that reply. It also leaves the page clean for the refresh
    // below.
    f.pixels->reads.resolve(pixelConfiguration());
    f.commerce->reads.resolve(commerceReply());
    processEvents();
    EXPECT_EQ(page->form()->state().configuration()->revision(), 3);

    // A refresh of the workspace reads a clean page again, under the same form.
    WorkspacePixelForm *form = page->form();
    f.app->workspaceController().refresh();
    processEvents();
    // One more read each, from 1 to 2: the refresh asks both repositories again but must not
    // replace the form, or a maintainer would lose the state tied to it.
    EXPECT_EQ(f.pixels->reads.callCount(), 2);
    EXPECT_EQ(f.commerce->reads.callCount(), 2);
    EXPECT_EQ(page->form(), form);

    // Another workspace gets a fresh form on the same page.
    f.app->workspaceController().select(WorkspaceId(kWorkspaceB));
    processEvents();
    // The page object survives the change of workspace, and only its form is exchanged.
    EXPECT_EQ(f.page<WorkspacePixelPage>(), page);
    EXPECT_NE(page->form(), form);
    EXPECT_EQ(std::get<0>(f.pixels->reads.arguments()), kWorkspaceB);
}

TEST(LedgraSettingsDestinationTest, WithoutPixelRepositoryTheStaticPageShows) {
    SettingsApp f(false);
    ASSERT_NE(f.page<MetaTrackingPage>(), nullptr);
    EXPECT_EQ(f.page<WorkspacePixelPage>(), nullptr);
    auto *title = f.app->currentRoute()->findChild<QLabel *>(u"metaTrackingDependencyTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"SSO Zephan requis"_s);
    // The fake repository exists in the fixture but was not handed over, so a read here would mean
    // the page had found another way to it.
    EXPECT_EQ(f.pixels->reads.callCount(), 0);

    // The lambda is called on the spot to fill a Platform in a single expression. This application
    // gets no compositions and no start route, hence the explicit move to /settings; it is never
    // shown, as looking up a child does not need a visible window.
    auto local = LedgraApp::local([] {
        LedgraApp::Platform platform;
        platform.urlLauncher = std::make_shared<NoBrowser>();
        platform.releases = noReleases;
        platform.systemBrightness = LedgraBrightness::light;
        return platform;
    }());
    local->replaceRoute({u"/settings"_s, {}});
    processEvents();
    EXPECT_NE(local->currentRoute()->findChild<MetaTrackingPage *>(), nullptr) << "the local mode";
}

// The settings destination inside the shell, as the program shows it.
TEST(LedgraSettingsDestinationTest, Screens) {
    // Two brightnesses by two widths, each with the signed-in and the local application: eight
    // pictures in all.
    for (const bool dark : {false, true}) {
        // The theme object and the application's brightness are separate settings, so both are
        // derived from the same flag to keep them in step.
        const ScopedTheme theme(dark);
        for (const int width : {1280, 560}) {
            const LedgraBrightness brightness = dark ? LedgraBrightness::dark : LedgraBrightness::light;
            SettingsApp f(true, width, brightness);
            // Without these replies the picture would show a page still waiting for its data. The
            // local application below needs none, since its static page reads nothing.
            f.pixels->reads.resolve(pixelConfiguration());
            f.commerce->reads.resolve(commerceReply());
            processEvents();
            // Dark at 560 gives shell-settings-dark-560.png; the local variant has "local" before
            // the brightness.
            const QString name = u"shell-settings-%1-%2.png"_s.arg(dark ? u"dark"_s : u"light"_s).arg(width);
            saveScreenshot(f.app.get(), name);
            SettingsApp local(false, width, brightness);
            saveScreenshot(local.app.get(), u"shell-settings-local-%1-%2.png"_s.arg(dark ? u"dark"_s : u"light"_s).arg(width));
        }
    }
}

} // namespace
} // namespace ledgra::test
