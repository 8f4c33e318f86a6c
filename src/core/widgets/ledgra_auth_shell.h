#pragma once

#include "core/theme/ledgra_theme.h"

#include <QWidget>

#include <functional>

namespace ledgra {

// The frame of every start-up screen and of the sign-in screen: a window of its
// own titled "Ledgra" in the system's light or dark theme, with a centred,
// scrollable column at most 460 px wide holding the logo and the content.
class LedgraAuthShell : public QWidget {
    Q_OBJECT
public:
    using ContentBuilder = std::function<QWidget *(QWidget *parent)>;

    static constexpr int kColumnMaxWidth = 460;
    static constexpr int kLogoSize = 76;

    explicit LedgraAuthShell(const ContentBuilder &content, QWidget *parent = nullptr);
    // With a given brightness instead of the system's (screens drawn for a check).
    LedgraAuthShell(const ContentBuilder &content, LedgraBrightness brightness, QWidget *parent = nullptr);

    LedgraBrightness brightness() const { return m_brightness; }

private:
    LedgraBrightness m_brightness;
};

// The theme of the start-up screens and of the application in the given
// brightness, built once per brightness for the process.
const LedgraTheme &ledgraStartupTheme(LedgraBrightness brightness);

} // namespace ledgra
