/*
 * Checks how display preferences reach the widgets: theme colours and fonts as plain values, the
 * theme choice as a controller with a change signal, and the zoom as a scale that resizes a page.
 * The theme button draws its state from a preference and a palette and reports a press through a
 * callback. The zoom menu holds no scale of its own: it looks up the display settings above it in
 * the widget tree, so those tests show the settings and process events before reading sizes or
 * check marks.
 */
#include "app/presentation/ledgra_display_settings.h"
#include "app/presentation/ledgra_theme_cycle_button.h"
#include "app/presentation/ledgra_zoom_menu.h"
#include "app/theme/ledgra_theme.h"
#include "app/theme/ledgra_theme_controller.h"
#include "app/theme/ledgra_typography.h"

#include "await_task.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace ledgra;
using namespace ledgra::test;

TEST(LedgraTheme, PaletteCarriesTheSharedColourRoles) {
    struct Case {
        QPalette::ColorRole role;
        QColor light;
        QColor dark;
    };
    // The hex values carry no alpha; QColor built from such a number is opaque, so the comparisons
    // below are between solid colours. Two dark entries are read from the theme itself, which ties
    // both text roles to onSurface rather than to a literal.
    const Case cases[] = {
        {QPalette::Window, QColor(0xF5F8FA), QColor(0x0E151C)},
        {QPalette::Base, QColor(Qt::white), QColor(0x17212B)},
        {QPalette::Button, QColor(Qt::white), QColor(0x17212B)},
        {QPalette::Highlight, QColor(0x173A5E), QColor(0x9DCEF0)},
        {QPalette::Mid, QColor(0xE0E7ED), QColor(0x334554)},
        {QPalette::Midlight, QColor(0xD6E0E8), QColor(0x334554)},
        {QPalette::PlaceholderText, QColor(0x637282), QColor(0xCAD6DE)},
        {QPalette::Link, QColor(0x246B9E), QColor(0x246B9E)},
        {QPalette::ButtonText, QColor(0x173A5E), LedgraTheme::dark().colors().onSurface},
        {QPalette::WindowText, QColor(0x17212B), LedgraTheme::dark().colors().onSurface},
    };
    const QPalette light = LedgraTheme::light().palette();
    const QPalette dark = LedgraTheme::dark().palette();
    for (const Case &c : cases) {
        // The role number is streamed so that a failure names the table row it came from.
        EXPECT_EQ(light.color(QPalette::Active, c.role), c.light) << int(c.role);
        EXPECT_EQ(dark.color(QPalette::Active, c.role), c.dark) << int(c.role);
    }
    EXPECT_FALSE(LedgraTheme::isDark(light));
    EXPECT_TRUE(LedgraTheme::isDark(dark));
    EXPECT_EQ(light.color(QPalette::Text), light.color(QPalette::WindowText));
}

TEST(LedgraTypography, DisplayRolesUseTheDisplayFaceOverTheTextFace) {
    const LedgraTextTheme theme = LedgraTypography::textTheme(QFont());
    for (const auto role : {LedgraTextRole::displayLarge, LedgraTextRole::headlineSmall, LedgraTextRole::titleLarge}) {
        // Order matters in this list: Qt tries the families in turn, so the text face serves as
        // fallback for what the display face lacks.
        EXPECT_EQ(theme.font(role).families(),
                  QStringList({LedgraTypography::displayFamily(), LedgraTypography::textFamily()}));
        EXPECT_EQ(theme.font(role).weight(), QFont::Normal);
    }
    EXPECT_EQ(theme.font(LedgraTextRole::bodyMedium).families(), QStringList{LedgraTypography::textFamily()});
}

TEST(LedgraThemeController, StartsOnTheSystemThemeAndNotifiesOnlyOnChange) {
    LedgraThemeController controller;
    EXPECT_EQ(controller.preference(), LedgraThemePreference::system);
    QSignalSpy changed(&controller, &LedgraThemeController::changed);
    // Selecting the preference already held must stay silent, otherwise listeners would restyle
    // for nothing.
    controller.select(LedgraThemePreference::system);
    EXPECT_EQ(changed.count(), 0);
    controller.select(LedgraThemePreference::dark);
    EXPECT_EQ(changed.count(), 1);
    // The argument is the brightness of the system; an explicit dark preference overrides the
    // light passed here.
    EXPECT_EQ(controller.effectiveBrightness(LedgraBrightness::light), LedgraBrightness::dark);
    EXPECT_EQ(LedgraThemeController::decode(QStringLiteral("light")), LedgraThemePreference::light);
    // Decoding is case-sensitive, and text it does not recognise falls back to the system
    // preference instead of failing.
    EXPECT_EQ(LedgraThemeController::decode(QStringLiteral("Light")), LedgraThemePreference::system);
}

TEST(LedgraThemeCycleButton, SystemCountsAsTheThemeDrawnAndAPressFlipsIt) {
    struct Case {
        LedgraThemePreference preference;
        QPalette palette;
        const char *tooltip;
        LedgraThemePreference chosen;
    };
    // The first two rows leave the decision to the palette, since the preference is system. The
    // last two pair a preference with the opposite palette to show that an explicit preference
    // wins over what is drawn.
    const Case cases[] = {
        {LedgraThemePreference::system, LedgraTheme::dark().palette(), "Thème foncé", LedgraThemePreference::light},
        {LedgraThemePreference::system, LedgraTheme::light().palette(), "Thème clair", LedgraThemePreference::dark},
        {LedgraThemePreference::dark, LedgraTheme::light().palette(), "Thème foncé", LedgraThemePreference::light},
        {LedgraThemePreference::light, LedgraTheme::dark().palette(), "Thème clair", LedgraThemePreference::dark},
    };
    for (const Case &c : cases) {
        QWidget frame;
        frame.setPalette(c.palette);
        std::vector<LedgraThemePreference> chosen;
        // The frame is the parent, so it deletes the button at the end of each round, and its
        // palette is set first because the button needs it to resolve the system preference.
        auto *button = new LedgraThemeCycleButton(c.preference, [&](auto p) { chosen.push_back(p); }, &frame);
        auto *found = frame.findChild<LedgraThemeCycleButton *>(QStringLiteral("ledgraThemeCycleButton"));
        ASSERT_EQ(found, button);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tooltip));
        button->click();
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen.front(), c.chosen);
        // The copy now holds the choice: a second press goes back.
        button->click();
        ASSERT_EQ(chosen.size(), 2u);
        EXPECT_NE(chosen.back(), c.chosen);
        // Pressing alternates between light and dark and does not return to system: on a dark
        // palette, system goes to light, then to dark.
        EXPECT_NE(chosen.back(), LedgraThemePreference::system);
    }
}

TEST(LedgraZoomMenu, ListsTheStepsAndChecksTheCurrentScale) {
    auto *page = new QWidget;
    auto *zoom = new LedgraZoomMenu(page);
    LedgraDisplaySettings settings(page);
    settings.resize(1000, 800);
    settings.show();
    // Lets the show and its layout take effect before the entries are read.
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
    // Triggering the action takes the same path as a user's choice: the menu finds the settings
    // above it and changes their scale, and the check mark follows.
    step125->trigger();
    EXPECT_DOUBLE_EQ(settings.scale(), 1.25);
    EXPECT_TRUE(step125->isChecked());
    // Still found across the zoomed view.
    EXPECT_EQ(LedgraDisplaySettings::of(zoom), &settings);
    zoom->findChild<QAction *>(QStringLiteral("ledgraZoomStep100"))->trigger();
    EXPECT_DOUBLE_EQ(settings.scale(), 1.0);
}

// With no display settings among its parents the menu has nothing to scale, so a trigger must
// neither crash nor move the check mark away from 100 %.
TEST(LedgraZoomMenu, WithoutDisplaySettingsChoosingDoesNothing) {
    LedgraZoomMenu zoom;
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
    // Each side is divided by the scale and rounded to the nearest pixel: at 0.75, 1000 gives
    // 1333.3 and so 1333, while 800 gives 1066.7 and so 1067.
    const Case cases[] = {{1.25, {800, 640}}, {0.75, {1333, 1067}}, {0.9, {1111, 889}}, {1.0, {1000, 800}}};
    for (const Case &c : cases) {
        settings.setScale(c.scale);
        processEvents();
        EXPECT_EQ(page->size(), c.laidOut) << c.scale;
        EXPECT_EQ(settings.layoutSize(), c.laidOut) << c.scale;
    }
    // Out-of-range scales are clamped to the nearest end, here 1.25; parsing does the same below,
    // where 0.5 becomes 0.75. Missing or unreadable text gives 1.0 instead.
    settings.setScale(3.0);
    EXPECT_DOUBLE_EQ(settings.scale(), 1.25);
    EXPECT_DOUBLE_EQ(LedgraDisplaySettings::parseScale(std::nullopt), 1.0);
    EXPECT_DOUBLE_EQ(LedgraDisplaySettings::parseScale(QStringLiteral("abc")), 1.0);
    EXPECT_DOUBLE_EQ(LedgraDisplaySettings::parseScale(QStringLiteral("0.5")), 0.75);
}
