/*
 * Shows the theme in effect as an icon and tooltip, and switches between light and dark on each
 * click. A press changes the button at once and then reports the choice through the callback.
 */
#include "features/shell/presentation/ledgra_theme_cycle_button.h"

#include "core/presentation/ledgra_icons.h"

#include <QEvent>

namespace ledgra {

LedgraThemeCycleButton::LedgraThemeCycleButton(LedgraThemePreference preference, OnSelected onSelected,
                                               QWidget *parent)
    : QToolButton(parent), m_preference(preference), m_given(preference), m_onSelected(std::move(onSelected)) {
    setObjectName(QStringLiteral("ledgraThemeCycleButton"));
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    setFixedSize(40, 40);
    connect(this, &QToolButton::clicked, this, [this] { press(); });
    refresh();
}

// Compares with the value last given, not the one shown, so repeating an old value does not undo a
// press. Given system and pressed to dark, another system is ignored.
void LedgraThemeCycleButton::setPreference(LedgraThemePreference preference) {
    if (preference == m_given) {
        return;
    }
    m_given = preference;
    m_preference = preference;
    refresh();
}

bool LedgraThemeCycleButton::showsDark() const {
    switch (m_preference) {
    case LedgraThemePreference::dark:
        return true;
    case LedgraThemePreference::light:
        return false;
    case LedgraThemePreference::system:
        break;
    }
    // The system preference has no fixed answer, so the palette decides.
    return LedgraTheme::isDark(palette());
}

void LedgraThemeCycleButton::press() {
    // Yields light or dark, never system: pressing under system with a dark palette gives light.
    m_preference = showsDark() ? LedgraThemePreference::light : LedgraThemePreference::dark;
    refresh();
    if (m_onSelected) {
        m_onSelected(m_preference);
    }
}

void LedgraThemeCycleButton::refresh() {
    const bool dark = showsDark();
    setIcon(ledgraIcon(dark ? LedgraAppIcon::darkMode : LedgraAppIcon::lightMode));
    const QString tip = dark ? QStringLiteral("Thème foncé") : QStringLiteral("Thème clair");
    setToolTip(tip);
    setAccessibleName(tip);
}

void LedgraThemeCycleButton::changeEvent(QEvent *event) {
    QToolButton::changeEvent(event);
    // Under the system preference the icon depends on the palette and must follow it.
    if (event->type() == QEvent::PaletteChange) {
        refresh();
    }
}

} // namespace ledgra
