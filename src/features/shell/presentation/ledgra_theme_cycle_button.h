#pragma once

#include "core/theme/ledgra_theme_controller.h"

#include <QToolButton>

#include <functional>

namespace ledgra {

// The header button that switches between light and dark; `system` counts as
// the theme currently drawn. It never chooses `system` itself.
class LedgraThemeCycleButton : public QToolButton {
    Q_OBJECT
public:
    using OnSelected = std::function<void(LedgraThemePreference)>;

    LedgraThemeCycleButton(LedgraThemePreference preference, OnSelected onSelected, QWidget *parent = nullptr);

    // The preference the owner now holds; replaces the button's copy when it differs.
    void setPreference(LedgraThemePreference preference);
    LedgraThemePreference preference() const { return m_preference; }
    bool showsDark() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void press();
    void refresh();

    LedgraThemePreference m_preference;
    LedgraThemePreference m_given;
    OnSelected m_onSelected;
};

} // namespace ledgra
