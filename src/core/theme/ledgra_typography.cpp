/*
 * Builds a font for each text role from one base font. textTheme() picks the two families through
 * firstInstalled(), then walks kRoles and stores an adjusted copy of the base under each role.
 * Nothing is cached: the families are looked up on every call, and font() builds a whole theme to
 * return one entry.
 */
#include "core/theme/ledgra_typography.h"

#include <QFontDatabase>

namespace ledgra {

namespace {

// The faces shipped with the program stand in for the two brand faces; the
// brand names are kept as fallbacks for machines that have them.
QString firstInstalled(const QString &shipped, const QString &brand) {
    // Only families already known to the font database count, so shipped fonts have to be
    // registered before a theme is built.
    if (QFontDatabase::hasFamily(shipped)) {
        return shipped;
    }
    return brand;
}

struct RoleStyle {
    LedgraTextRole role;
    int pixelSize;
    QFont::Weight weight;
    bool display;
};

// A role without a row here would get a default-constructed QFont, since QHash::value() returns
// that for a missing key.
constexpr RoleStyle kRoles[] = {
    {LedgraTextRole::displayLarge, 57, QFont::Normal, true},
    {LedgraTextRole::displayMedium, 45, QFont::Normal, true},
    {LedgraTextRole::displaySmall, 36, QFont::Normal, true},
    {LedgraTextRole::headlineLarge, 32, QFont::Normal, true},
    {LedgraTextRole::headlineMedium, 28, QFont::Normal, true},
    {LedgraTextRole::headlineSmall, 24, QFont::Normal, true},
    {LedgraTextRole::titleLarge, 22, QFont::Normal, true},
    {LedgraTextRole::titleMedium, 16, QFont::Medium, false},
    {LedgraTextRole::titleSmall, 14, QFont::Medium, false},
    {LedgraTextRole::bodyLarge, 16, QFont::Normal, false},
    {LedgraTextRole::bodyMedium, 14, QFont::Normal, false},
    {LedgraTextRole::bodySmall, 12, QFont::Normal, false},
    {LedgraTextRole::labelLarge, 14, QFont::Medium, false},
    {LedgraTextRole::labelMedium, 12, QFont::Medium, false},
    {LedgraTextRole::labelSmall, 11, QFont::Medium, false},
};

} // namespace

QString LedgraTypography::textFamily() {
    return firstInstalled(QStringLiteral("TeX Gyre Adventor"), QStringLiteral("Century Gothic"));
}

QString LedgraTypography::displayFamily() {
    return firstInstalled(QStringLiteral("League Spartan"), QStringLiteral("LEMON MILK"));
}

LedgraTextTheme LedgraTypography::textTheme(const QFont &base) {
    const QString text = textFamily();
    const QString display = displayFamily();
    LedgraTextTheme theme;
    for (const RoleStyle &style : kRoles) {
        QFont font = base;
        // Display roles list the text family second, so Qt can fall back to it when the display
        // face is absent or lacks a glyph.
        font.setFamilies(style.display ? QStringList{display, text} : QStringList{text});
        // A pixel size replaces any point size of the base; attributes not set here, such as
        // italics, carry over.
        font.setPixelSize(style.pixelSize);
        font.setWeight(style.weight);
        theme.set(style.role, font);
    }
    return theme;
}

} // namespace ledgra
