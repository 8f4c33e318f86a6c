/*
 * Checks the theme button, the zoom menu and the display settings that scale a page. The menu sits
 * inside the page and the page is handed to the display settings; a chosen step travels from the
 * menu up to those settings, which lay the page out again. A zoomed page is shown through a
 * graphics view, so lookups and mouse clicks are also tested across that border. The two tests
 * that apply a theme to the application both end on the light one.
 */
#include "features/shell/presentation/ledgra_display_settings.h"
#include "features/shell/presentation/ledgra_theme_cycle_button.h"
#include "features/shell/presentation/ledgra_zoom_menu.h"
#include "core/theme/ledgra_theme.h"
#include "core/theme/ledgra_theme_controller.h"
#include "shell_test_support.h"

#include "await_task.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace ledgra;
using namespace ledgra::test;

TEST(LedgraThemeCycleButton, SystemCountsAsTheThemeDrawnAndAPressFlipsIt) {
    struct Case {
        LedgraThemePreference preference;
        QPalette palette;
        const char *tooltip;
        LedgraThemePreference chosen;
    };
    // A system preference is judged by the palette around the button, so a dark palette counts as
    // dark and a press asks for light. An explicit preference wins over the palette: dark on a
    // light palette still reads as dark.
    const Case cases[] = {
        {LedgraThemePreference::system, LedgraTheme::dark().palette(), "Thème foncé", LedgraThemePreference::light},
        {LedgraThemePreference::system, LedgraTheme::light().palette(), "Thème clair", LedgraThemePreference::dark},
        {LedgraThemePreference::dark, LedgraTheme::light().palette(), "Thème foncé", LedgraThemePreference::light},
        {LedgraThemePreference::light, LedgraTheme::dark().palette(), "Thème clair", LedgraThemePreference::dark},
    };
    for (const Case &c : cases) {
        QWidget frame;
        // Set before the button is built, so the button already inherits this palette when it
        // first works out its theme.
        frame.setPalette(c.palette);
        std::vector<LedgraThemePreference> chosen;
        auto *button = new LedgraThemeCycleButton(c.preference, [&](auto p) { chosen.push_back(p); }, &frame);
        auto *found = frame.findChild<LedgraThemeCycleButton *>(QStringLiteral("ledgraThemeCycleButton"));
        ASSERT_EQ(found, button);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tooltip));
        button->click();
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen.front(), c.chosen);
        // The copy now holds the choice: a second press goes back.
        button->click();
        ASSERT_EQ(chosen.size(), 2u);
        // The palette has not changed since the first press, so the button can only flip back by
        // remembering its own choice. It flips between light and dark and does not return to
        // system.
        EXPECT_NE(chosen.back(), c.chosen);
        EXPECT_NE(chosen.back(), LedgraThemePreference::system);
    }
}

TEST(LedgraZoomMenu, ListsTheStepsAndChecksTheCurrentScale) {
    auto *page = new QWidget;
    auto *zoom = new LedgraZoomMenu(page);
    LedgraDisplaySettings settings(page);
    settings.resize(1000, 800);
    settings.show();
    processEvents();

    QStringList labels;
    QString checked;
    for (QAction *entry : zoom->entries()) {
        labels << entry->text();
        if (entry->isChecked()) {
            checked = entry->text();
        }
    }
    EXPECT_EQ(labels, QStringList({QStringLiteral("75 %"), QStringLiteral("90 %"), QStringLiteral("100 % · Réinitialiser"),
                                   QStringLiteral("110 %"), QStringLiteral("125 %")}));
    EXPECT_EQ(checked, QStringLiteral("100 % · Réinitialiser"));
    EXPECT_EQ(zoom->toolTip(), QStringLiteral("Zoom de l’interface"));

    auto *step125 = zoom->findChild<QAction *>(QStringLiteral("ledgraZoomStep125"));
    ASSERT_TRUE(step125);
    // Triggers the action without opening the menu, so this covers the path from entry to scale
    // alone.
    step125->trigger();
    EXPECT_DOUBLE_EQ(settings.scale(), 1.25);
    EXPECT_TRUE(step125->isChecked());
    // Still found across the zoomed view.
    EXPECT_EQ(LedgraDisplaySettings::of(zoom), &settings);
    zoom->findChild<QAction *>(QStringLiteral("ledgraZoomStep100"))->trigger();
    EXPECT_DOUBLE_EQ(settings.scale(), 1.0);
}

TEST(LedgraZoomMenu, WithoutDisplaySettingsChoosingDoesNothing) {
    LedgraZoomMenu zoom;
    // Triggering a checkable action moves the mark by itself. With no settings to scale, the mark
    // has to end up back on 100.
    zoom.findChild<QAction *>(QStringLiteral("ledgraZoomStep75"))->trigger();
    EXPECT_TRUE(zoom.findChild<QAction *>(QStringLiteral("ledgraZoomStep100"))->isChecked());
}

TEST(LedgraDisplaySettings, LaysTheChildOutInTheAreaDividedByTheScale) {
    auto *page = new QWidget;
    LedgraDisplaySettings settings(page);
    settings.resize(1000, 800);
    settings.show();
    processEvents();
    EXPECT_DOUBLE_EQ(settings.scale(), 1.0);
    EXPECT_EQ(page->size(), QSize(1000, 800));

    struct Case {
        double scale;
        QSize laidOut;
    };
    // The sizes are rounded to the nearest pixel, not cut: 800 / 0.75 = 1066.67 gives 1067, and
    // 1000 / 0.75 = 1333.33 gives 1333. The last case checks that 1.0 restores the full area.
    const Case cases[] = {{1.25, {800, 640}}, {0.75, {1333, 1067}}, {0.9, {1111, 889}}, {1.0, {1000, 800}}};
    for (const Case &c : cases) {
        settings.setScale(c.scale);
        processEvents();
        EXPECT_EQ(page->size(), c.laidOut) << c.scale;
        EXPECT_EQ(settings.layoutSize(), c.laidOut) << c.scale;
    }
    // Scales are held between 0.75 and 1.25, both when set and when parsed from text. Missing or
    // unreadable text gives 1.0.
    settings.setScale(3.0);
    EXPECT_DOUBLE_EQ(settings.scale(), 1.25);
    EXPECT_DOUBLE_EQ(LedgraDisplaySettings::parseScale(std::nullopt), 1.0);
    EXPECT_DOUBLE_EQ(LedgraDisplaySettings::parseScale(QStringLiteral("abc")), 1.0);
    EXPECT_DOUBLE_EQ(LedgraDisplaySettings::parseScale(QStringLiteral("0.5")), 0.75);
}

namespace {

// The pixel of an image that stands out most from the background.
QColor inkOf(const QImage &image, const QColor &background) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const auto distance = [&](const QColor &c) {
        return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
               std::abs(c.blue() - background.blue());
    };
    QColor ink;
    // Only a pixel more than 60 away counts, the distance being the sum of the three channel
    // differences. On a background of 250 in each channel, a grey of 235 is 45 away and ignored,
    // while 40 is 630 away. If nothing passes, the returned colour stays invalid, which the caller
    // checks.
    int best = 60;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            if (distance(c) > best) {
                best = distance(c);
                ink = c;
            }
        }
    }
    return ink;
}

} // namespace

TEST(LedgraZoomMenu, ChoosingStepsWithTheMouseWhileZoomedKeepsTheViewThatDeliversTheClick) {
    QWidget window;
    auto *page = new QWidget;
    auto *zoom = new LedgraZoomMenu(page);
    zoom->move(10, 10);
    auto *settings = new LedgraDisplaySettings(page, &window);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(settings);
    window.resize(1000, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Step {
        const char *entry;
        double scale;
        QSize laidOut;
    };
    // The order covers each kind of change: from unzoomed to zoomed, from one zoom to another, and
    // back to unzoomed.
    const Step steps[] = {{"ledgraZoomStep125", 1.25, {800, 640}},
                          {"ledgraZoomStep90", 0.9, {1111, 889}},
                          {"ledgraZoomStep100", 1.0, {1000, 800}}};
    for (const Step &step : steps) {
        QAction *entry = zoom->findChild<QAction *>(QString::fromLatin1(step.entry));
        ASSERT_NE(entry, nullptr);
        // The view that carries the press to the button, when zoomed.
        QPointer<QGraphicsProxyWidget> proxy = page->graphicsProxyWidget();
        bool proxyAliveAfterTheEntry = true;
        // Runs while the entry is still being triggered. It fails if the page is by then in a new
        // proxy and the one noted before the press is gone or never existed, meaning the view was
        // swapped in the middle of the click it was delivering. The QPointer turns null on
        // deletion, so the test reads no dead object.
        const auto spy = QObject::connect(entry, &QAction::triggered, &window,
                                          [&] { proxyAliveAfterTheEntry = proxy || !page->graphicsProxyWidget(); });
        // The menu may run its own event loop inside the press: pick the entry from a timer.
        bool picked = false;
        QTimer picker;
        picker.setInterval(5);
        QObject::connect(&picker, &QTimer::timeout, &window, [&] {
            QMenu *menu = zoom->zoomMenu();
            if (!menu->isVisible()) {
                return;
            }
            // Stopped before the click, so that a tick handled during the click cannot pick the
            // entry a second time.
            picker.stop();
            picked = true;
            clickThroughWindow(menu, menu->actionGeometry(entry).center());
        });
        picker.start();
        clickThroughWindow(zoom, zoom->rect().center());
        // Waits for the pick and the scale together, since the new scale may only be applied after
        // the press has returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return picked && qFuzzyCompare(settings->scale(), step.scale); }, 2000))
            << step.entry;
        processEvents();
        // The lambda refers to variables of this turn of the loop, while the entry outlives them.
        QObject::disconnect(spy);
        EXPECT_TRUE(proxyAliveAfterTheEntry) << step.entry;
        EXPECT_TRUE(entry->isChecked()) << step.entry;
        EXPECT_FALSE(zoom->zoomMenu()->isVisible());
        EXPECT_EQ(page->size(), step.laidOut) << step.entry;
        EXPECT_EQ(LedgraDisplaySettings::of(zoom), settings);
    }
}

TEST(LedgraZoomMenu, TheIconTakesTheThemeItIsDrawnIn) {
    LedgraTheme::light().applyToApplication();
    QWidget frame;
    auto *zoom = new LedgraZoomMenu(&frame);
    frame.resize(60, 60);
    frame.show();
    processEvents();
    // The frame starts out light, so going to dark and then back to light makes each turn a real
    // change on the same button.
    for (const LedgraTheme &theme : {LedgraTheme::dark(), LedgraTheme::light()}) {
        theme.applyToApplication();
        processEvents();
        const QColor drawn = inkOf(zoom->grab().toImage(), theme.colors().window);
        const QColor text = theme.palette().color(QPalette::ButtonText);
        ASSERT_TRUE(drawn.isValid()) << "no icon drawn";
        // Close is enough here: smoothed edges blend the icon with the background, so its
        // strongest pixel need not match the text colour exactly.
        EXPECT_LT(std::abs(drawn.lightness() - text.lightness()), 30)
            << drawn.name().toStdString() << " vs " << text.name().toStdString();
    }
}

TEST(LedgraZoomMenu, TheMenuHasTheThemesEntriesCornersAndCheckColumn) {
    for (const LedgraTheme &theme : {LedgraTheme::light(), LedgraTheme::dark()}) {
        theme.applyToApplication();
        LedgraZoomMenu zoom;
        zoom.show();
        zoom.click();
        QMenu *menu = zoom.zoomMenu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 1000));
        const QImage shot = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QAction *checked = zoom.findChild<QAction *>(QStringLiteral("ledgraZoomStep100"));
        const QRect row = menu->actionGeometry(checked);
        EXPECT_GE(row.height(), 48);
        // Rounded: the outline does not reach the corner.
        const QColor corner = shot.pixelColor(0, 0);
        const QColor edge = shot.pixelColor(shot.width() / 2, 0);
        EXPECT_NE(corner, edge);
        // The check mark stands in its own column, away from the edge.
        const QColor surface = shot.pixelColor(row.right() - 4, row.center().y());
        int firstMark = -1;
        // Scans columns from the left and stops at the first one holding a clearly different
        // pixel. The rows skip 4 pixels at top and bottom to stay off the entry's edges. If no
        // mark is drawn, firstMark stays -1 and the check below fails as well.
        for (int x = 0; x < row.width() / 2 && firstMark < 0; ++x) {
            for (int y = row.top() + 4; y < row.bottom() - 4; ++y) {
                const QColor c = shot.pixelColor(row.left() + x, y);
                if (std::abs(c.lightness() - surface.lightness()) > 60) {
                    firstMark = x;
                    break;
                }
            }
        }
        EXPECT_GE(firstMark, 12);
        menu->hide();
    }
    LedgraTheme::light().applyToApplication();
}
