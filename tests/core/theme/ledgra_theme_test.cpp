/*
 * Pins down what the theme classes promise to widgets: the palette colours of the light and dark
 * themes, the font families of the text roles and the way a chosen preference takes effect. Nearly
 * all palette colours are written out as literals, so a change of design value has to be made in
 * this table too. The dark text colours are read from the theme itself, so those rows check only
 * which palette role the colour ends up in.
 */
#include "core/theme/ledgra_theme.h"
#include "core/theme/ledgra_theme_controller.h"
#include "core/theme/ledgra_typography.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace ledgra;

TEST(LedgraTheme, PaletteCarriesTheSharedColourRoles) {
    struct Case {
        QPalette::ColorRole role;
        QColor light;
        QColor dark;
    };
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
        // The group is named because a QPalette keeps separate colours for active, inactive and
        // disabled widgets. The role number in the message tells which row of the table failed.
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
        // The order of the list matters: Qt takes the first family that is available and goes on
        // to the next when it is not.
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
    controller.select(LedgraThemePreference::system);
    EXPECT_EQ(changed.count(), 0);
    controller.select(LedgraThemePreference::dark);
    EXPECT_EQ(changed.count(), 1);
    // The chosen dark preference wins over the light brightness passed in.
    EXPECT_EQ(controller.effectiveBrightness(LedgraBrightness::light), LedgraBrightness::dark);
    EXPECT_EQ(LedgraThemeController::decode(QStringLiteral("light")), LedgraThemePreference::light);
    // Decoding is case-sensitive, and a word it does not know falls back to the system preference
    // instead of failing.
    EXPECT_EQ(LedgraThemeController::decode(QStringLiteral("Light")), LedgraThemePreference::system);
}
