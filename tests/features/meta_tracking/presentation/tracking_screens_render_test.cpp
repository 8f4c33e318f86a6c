/*
 * Builds the pixel page, the CAPI key dialog and the Meta status page in chosen states and hands
 * them to the screenshot helpers. ScenePage starts a WorkspacePixelPage on deferred repositories,
 * lets it issue its reads, then answers or rejects them as the scene asks. The tests loop over
 * theme and width with a fresh page for each combination, and the dialog test drives such a page
 * further through ScreenDriver. The images are the main result; the few assertions guard the steps
 * that lead to them.
 */
#include "core/widgets/ledgra_action_button.h"
// The settings screens as they look, light and dark, wide and narrow, under
// $LEDGRA_SCREENSHOT_DIR; without it the screens are still built and laid out.
#include "dialog_answerer.h"
#include "core/domain/ledgra_errors.h"
#include "integrations/supabase/ledgra_backend_client.h"
#include "fake_ledgra_transport.h"
#include "features/meta_tracking/presentation/meta_tracking_page.h"
#include "features/meta_tracking/presentation/secure_capi_dialog.h"
#include "features/meta_tracking/presentation/workspace_pixel_page.h"
#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "screenshots.h"
#include "features/meta_tracking/tracking_test_support.h"
#include "features/meta_tracking/presentation/tracking_widget_support.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

namespace ledgra::test {
namespace {

// owner and member differ in can_manage, loadFailed rejects both reads, and checksFailed is an
// owner's page on which a save is tried with bad input.
enum class PixelScene { owner, member, loadFailed, checksFailed };

// A page of workspace A whose replies the scene gives; the repositories live
// as long as the page.
class ScenePage : public QWidget {
public:
    ScenePage(PixelScene scene, int width) {
        // A width under 1000 gets the taller page: 1280 is drawn 1380 high, 560 is drawn 2500
        // high.
        const int height = width >= 1000 ? 1380 : 2500;
        setFixedSize(width, height);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new WorkspacePixelPage(workspaces, pixels, commerce, this);
        layout->addWidget(page);
        // The page must be shown and its events run first, because the reads it starts are what
        // the branches below answer.
        show();
        processEvents();
        if (scene == PixelScene::loadFailed) {
            pixels->reads.reject(FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied"), 403));
            commerce->reads.reject(std::make_exception_ptr(FormatException(QStringLiteral("Configuration Vantro indisponible."))));
        } else {
            const bool owner = scene != PixelScene::member;
            pixels->reads.resolve(pixelConfiguration([&](Json &r) {
                r["can_manage"] = owner;
                r["connection_state"] = scene == PixelScene::member ? "provider_error" : "not_configured";
                r["ad_account_ids"] = Json::array({"11111", "22222", "33333"});
            }));
            commerce->reads.resolve(commerceReply([&](Json &r) { r["can_manage"] = owner; }));
        }
        // Delivers the replies before the checks scene types, so that the typing meets a loaded
        // form.
        processEvents();
        if (scene == PixelScene::checksFailed) {
            ScreenDriver ui(this);
            // Account 3 repeats account 2 once the trailing space is dropped, and 12a is not
            // numeric, so the click brings up field errors rather than a save.
            ui.type(QStringLiteral("pixel-account-3"), QStringLiteral("22222 "));
            ui.type(QStringLiteral("pixel-dataset"), QStringLiteral("12a"));
            ui.click(QStringLiteral("pixel-save"));
        }
        processEvents();
    }

    // Member initialisers run before the constructor body, so the controller and both repositories
    // exist when the page is built from them.
    LedgraWorkspaceController workspaces{{targetIn(kWorkspaceA, QStringLiteral("Kora"), QStringLiteral("1"))}, {},
                                         QString()};
    std::shared_ptr<DeferredPixelRepository> pixels = std::make_shared<DeferredPixelRepository>();
    std::shared_ptr<DeferredCommerceRepository> commerce = std::make_shared<DeferredCommerceRepository>();
    WorkspacePixelPage *page;
};

TEST(TrackingScreensRender, PixelPageScenes) {
    const std::pair<PixelScene, const char *> scenes[] = {{PixelScene::owner, "pixel-page-owner"},
                                                          {PixelScene::member, "pixel-page-member"},
                                                          {PixelScene::loadFailed, "pixel-page-load-failed"},
                                                          {PixelScene::checksFailed, "pixel-page-checks"}};
    for (const auto &[scene, name] : scenes) {
        SCOPED_TRACE(name);
        for (const bool dark : {false, true}) {
            // Set before the page is built and still in force when the page is destroyed, since
            // the page belongs to the inner scope.
            const ScopedTheme theme(dark);
            for (const int width : {1280, 560}) {
                ScenePage page(scene, width);
                EXPECT_NE(page.page->form(), nullptr);
                // The name carries scene, theme and width so that no combination overwrites
                // another, for example pixel-page-owner-light-1280.png.
                saveScreenshot(&page, QStringLiteral("%1-%2-%3.png")
                                          .arg(QString::fromLatin1(name), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                          .arg(width));
            }
        }
    }
}

TEST(TrackingScreensRender, KeyDialog) {
    for (const bool failed : {false, true}) {
        for (const bool dark : {false, true}) {
            const ScopedTheme theme(dark);
            for (const int width : {1280, 560}) {
                ScenePage page(PixelScene::owner, width);
                // Replaces the height ScenePage chose, so both widths are pictured 800 high.
                page.setFixedSize(width, 800);
                processEvents();
                ScreenDriver(&page).click(QStringLiteral("pixel-connect"));
                // The dialog is picked by type among the visible ones. A null result ends the
                // test, because the steps after it dereference the pointer.
                auto *dialog = qobject_cast<SecureCapiDialog *>(
                    visibleDialog([](QDialog *d) { return qobject_cast<SecureCapiDialog *>(d) != nullptr; }));
                ASSERT_NE(dialog, nullptr);
                QTest::keyClicks(dialog->keyEdit(), QStringLiteral("EAAB-secret"));
                if (failed) {
                    // The click has to start the connection before there is a pending call to
                    // reject. The second typing puts text in the key box again after the failure.
                    dialog->connectButton()->click();
                    processEvents();
                    page.pixels->connections.reject(
                        std::make_exception_ptr(BackendRestException(409, QStringLiteral("stale"), QString())));
                    processEvents();
                    QTest::keyClicks(dialog->keyEdit(), QStringLiteral("EAAB"));
                }
                processEvents();
                // The first two parts are filled in together, giving
                // capi-dialog-failed-dark-560.png or, with an empty first part,
                // capi-dialog-light-1280.png.
                saveScreenshot(&page, QStringLiteral("capi-dialog%1-%2-%3.png")
                                          .arg(failed ? QStringLiteral("-failed") : QString(),
                                               dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                          .arg(width));
                // Closes the dialog while its page still exists and lets the closing events run
                // before the page is destroyed.
                dialog->reject();
                processEvents();
            }
        }
    }
}

TEST(TrackingScreensRender, StaticStatusPage) {
    for (const bool verified : {false, true}) {
        MetaTrackingPageComposition composition = MetaTrackingPageComposition::local();
        // Only this flag changes between the two rounds, so the two sets of images differ by it
        // alone.
        composition.signOnVerified = verified;
        saveScreenshots(verified ? QStringLiteral("meta-tracking-verified") : QStringLiteral("meta-tracking-required"),
                        [&](int width) {
                            // Each call builds a new page without a parent, its minimum height
                            // picked from the width the helper passes in.
                            auto *page = new MetaTrackingPage(composition);
                            page->setMinimumHeight(width >= 1000 ? 860 : 1100);
                            return page;
                        });
    }
}

} // namespace
} // namespace ledgra::test
