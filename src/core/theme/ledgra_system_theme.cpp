/*
 * Works out a light or dark answer from the platform's own settings, falling back to the
 * application palette and then to light. The first call fixes the answer for the whole process, so
 * for the palette fallback to count, that call belongs after the application object exists and
 * before the program sets a palette of its own.
 */
#include "core/theme/ledgra_system_theme.h"

#include <QGuiApplication>
#include <QPalette>

#include <QSettings>

#ifndef Q_OS_WIN
#include <QFileInfo>
#include <QStandardPaths>
#endif

namespace ledgra {

namespace {

LedgraBrightness detectedBrightness() {
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    // A missing value settles nothing and falls through to the palette; 0 means dark, any other
    // number light.
    if (light.isValid()) {
        return light.toInt() == 0 ? LedgraBrightness::dark : LedgraBrightness::light;
    }
#else
    // GTK desktops name a dark variant in GTK_THEME ("Adwaita:dark") or ask
    // for it in the user's GTK settings file.
    const QString gtkTheme = qEnvironmentVariable("GTK_THEME").toLower();
    // A name without these endings, such as "Adwaita", does not mean light yet: the settings file
    // is asked next.
    if (gtkTheme.endsWith(QLatin1String(":dark")) || gtkTheme.endsWith(QLatin1String("-dark"))) {
        return LedgraBrightness::dark;
    }
    const QString gtkSettings =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/gtk-3.0/settings.ini");
    if (QFileInfo::exists(gtkSettings)) {
        const QSettings settings(gtkSettings, QSettings::IniFormat);
        const QString preferDark =
            settings.value(QStringLiteral("Settings/gtk-application-prefer-dark-theme")).toString().trimmed().toLower();
        if (preferDark == QLatin1String("1") || preferDark == QLatin1String("true")) {
            return LedgraBrightness::dark;
        }
    }
#endif
    // Without a GUI application the cast gives null and the palette is not read.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
        LedgraTheme::isDark(QGuiApplication::palette())) {
        return LedgraBrightness::dark;
    }
    return LedgraBrightness::light;
}

} // namespace

LedgraBrightness ledgraSystemBrightness() {
    // Read once: afterwards the application palette is the program's own.
    static const LedgraBrightness brightness = detectedBrightness();
    return brightness;
}

} // namespace ledgra
