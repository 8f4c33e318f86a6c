/*
 * Picks the start brightness from the platform's own setting first, then from the application
 * palette, and falls back to light when neither says dark.
 */
#include "app/theme/ledgra_system_theme.h"

#include <QGuiApplication>
#include <QPalette>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace ledgra {

LedgraBrightness ledgraSystemBrightness() {
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (light.isValid()) {
        // A stored 0 means dark and any other number light; a missing value falls through to the
        // palette.
        return light.toInt() == 0 ? LedgraBrightness::dark : LedgraBrightness::light;
    }
#else
    // GTK desktops name a dark variant in GTK_THEME ("Adwaita:dark").
    const QString gtkTheme = qEnvironmentVariable("GTK_THEME").toLower();
    if (gtkTheme.endsWith(QLatin1String(":dark")) || gtkTheme.endsWith(QLatin1String("-dark"))) {
        return LedgraBrightness::dark;
    }
#endif
    // The cast gives null without an application or with a console-only one, and the palette is
    // then not consulted.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
        LedgraTheme::isDark(QGuiApplication::palette())) {
        return LedgraBrightness::dark;
    }
    return LedgraBrightness::light;
}

} // namespace ledgra
