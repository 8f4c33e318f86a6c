// Renders the shell frame to PNG for looking at it: set LEDGRA_SCREENSHOT_DIR.
#include "core/theme/ledgra_theme.h"
#include "features/shell/presentation/ledgra_app_bar.h"
#include "features/shell/presentation/ledgra_drawer.h"
#include "features/shell/presentation/ledgra_workspace_dialog.h"
#include "features/shell/presentation/ledgra_workspace_picker.h"
#include "features/shell/presentation/ledgra_zoom_menu.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace ledgra {
namespace {

// The widget as it draws itself and, on a real display, the screen where its
// window stands, popups and all, as a user sees it.
void saveShot(QWidget *widget, const QString &path) {
    // Draws the widget and its children only. A menu in a window of its own is missing from this
    // picture, which is what the screen shot below adds.
    widget->grab().save(path);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QWidget *window = widget->window();
        // Gives the window system time to put the last frame on the screen, since the next grab
        // reads the screen and not the widget.
        QTest::qWait(150);
        const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
        // Window id 0 grabs from the screen itself. The second picture lands beside the first:
        // shell-light-1280.png gets shell-light-1280-screen.png.
        window->screen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(QString(path).replace(QStringLiteral(".png"), QStringLiteral("-screen.png")));
    }
}

// Asserts nothing about the looks: the result is the set of pictures, and without the folder
// variable the test is skipped.
TEST(ShellScreenshots, RenderTheFrameAtItsWidths) {
    const QString folder = qEnvironmentVariable("LEDGRA_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    QDir().mkpath(folder);
    for (const bool dark : {false, true}) {
        (dark ? LedgraTheme::dark() : LedgraTheme::light()).applyToApplication();
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const int width : {1280, 900, 560}) {
            // A new fixture for each width, so a menu or drawer opened at one width cannot show up
            // in the next picture.
            test::ShellFixture fixture(LedgraDestination::invoices, InvoiceSection::edit, true);
            fixture.showAt(width, 1.0, 760);
            // The first arg call fills %1 and %2 together and leaves %3 for the width, so dark at
            // 900 becomes shell-dark-900.png.
            saveShot(fixture.scaffold.get(), QStringLiteral("%1/shell-%2-%3.png").arg(folder, theme).arg(width));
            if (width == 1280) {
                LedgraZoomMenu *zoom = fixture.scaffold->findChild<LedgraZoomMenu *>();
                zoom->click();
                test::ShellFixture::settle();
                zoom->zoomMenu()->grab().save(QStringLiteral("%1/zoom-menu-%2.png").arg(folder, theme));
                saveShot(fixture.scaffold.get(), QStringLiteral("%1/zoom-menu-open-%2.png").arg(folder, theme));
                zoom->zoomMenu()->hide();
            }
            if (width == 560) {
                QMenu *menu = fixture.scaffold->appBar()->overflowMenu();
                // popup returns at once, where exec would block until the menu closed and the grab
                // would never see it open.
                menu->popup(fixture.scaffold->mapToGlobal(QPoint(300, 60)));
                test::ShellFixture::settle();
                menu->grab().save(QStringLiteral("%1/overflow-menu-%2.png").arg(folder, theme));
                menu->hide();
                fixture.scaffold->appBar()->drawerButton()->click();
                test::ShellFixture::settle();
                fixture.scaffold->grab().save(QStringLiteral("%1/shell-%2-%3-drawer.png").arg(folder, theme).arg(width));
            }
        }
        test::ShellFixture collapsed(LedgraDestination::overview);
        // At zoom 1.25 the frame is laid out in 1280 / 1.25 = 1024 by 760 / 1.25 = 608, so this
        // shows the collapsed rail in a narrower layout than the window suggests.
        collapsed.showAt(1280, 1.25, 760);
        collapsed.scaffold->setRailCollapsed(true);
        test::ShellFixture::settle();
        collapsed.scaffold->grab().save(QStringLiteral("%1/shell-%2-collapsed-zoom125.png").arg(folder, theme));

        test::ShellFixture picker(LedgraDestination::overview);
        picker.showAt(1280, 1.0, 760);
        picker.scaffold->appBar()->picker()->click();
        test::ShellFixture::settle();
        // If the dialog did not open, only its picture is left out and the run goes on.
        if (LedgraWorkspaceDialog *dialog = picker.scaffold->appBar()->picker()->openDialog()) {
            saveShot(picker.scaffold.get(), QStringLiteral("%1/workspace-dialog-%2.png").arg(folder, theme));
            // The picker is disabled while its dialog is open, and a click on a disabled button
            // does nothing. The dialog must therefore be closed and the events handled before the
            // second opening below.
            dialog->reject();
            test::ShellFixture::settle();
        }
        // Zoomed: the dialog still covers the whole window, unscaled.
        picker.scaffold->displaySettings()->setScale(1.25);
        test::ShellFixture::settle();
        picker.scaffold->appBar()->picker()->click();
        test::ShellFixture::settle();
        if (LedgraWorkspaceDialog *dialog = picker.scaffold->appBar()->picker()->openDialog()) {
            saveShot(picker.scaffold.get(), QStringLiteral("%1/workspace-dialog-zoom125-%2.png").arg(folder, theme));
            dialog->reject();
            test::ShellFixture::settle();
        }
    }
    // The loop ends on the dark theme, which would otherwise stay on for later tests in the same
    // process.
    LedgraTheme::light().applyToApplication();
}

} // namespace
} // namespace ledgra
