/*
 * Holds the theme preference and resolves it to a brightness. Construction passes the stored text
 * through decode(); select() updates the member, writes the new text and then emits changed(), so
 * slots already see the new value. Reading and writing share the strings of
 * ledgraThemePreferenceName(), which keeps the two directions in step.
 */
#include "core/theme/ledgra_theme_controller.h"

namespace ledgra {

QString ledgraThemePreferenceName(LedgraThemePreference preference) {
    switch (preference) {
    case LedgraThemePreference::light:
        return QStringLiteral("light");
    case LedgraThemePreference::dark:
        return QStringLiteral("dark");
    case LedgraThemePreference::system:
        break;
    }
    return QStringLiteral("system");
}

// m_storage is declared before m_preference and so is initialised first; decode(m_storage.read())
// depends on that member order.
LedgraThemeController::LedgraThemeController(LedgraBrowserThemeStorage storage, QObject *parent)
    : QObject(parent), m_storage(storage), m_preference(decode(m_storage.read())) {}

LedgraThemePreference LedgraThemeController::decode(const std::optional<QString> &stored) {
    if (stored) {
        for (const auto preference :
             {LedgraThemePreference::light, LedgraThemePreference::dark, LedgraThemePreference::system}) {
            // The match is exact and case-sensitive: "dark" gives dark, while "Dark" or an empty
            // text falls through to system.
            if (*stored == ledgraThemePreferenceName(preference)) {
                return preference;
            }
        }
    }
    return LedgraThemePreference::system;
}

void LedgraThemeController::select(LedgraThemePreference preference) {
    if (preference == m_preference) {
        return;
    }
    m_preference = preference;
    m_storage.write(ledgraThemePreferenceName(preference));
    emit changed();
}

LedgraBrightness LedgraThemeController::effectiveBrightness(LedgraBrightness system) const {
    switch (m_preference) {
    case LedgraThemePreference::light:
        return LedgraBrightness::light;
    case LedgraThemePreference::dark:
        return LedgraBrightness::dark;
    case LedgraThemePreference::system:
        break;
    }
    return system;
}

} // namespace ledgra
