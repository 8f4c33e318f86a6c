#include "core/theme/ledgra_theme.h"

#include "core/theme/ledgra_typography.h"

#include <QApplication>
#include <QWidget>

namespace ledgra {

namespace {

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

LedgraThemeColors colorsFor(LedgraBrightness brightness) {
    const bool dark = brightness == LedgraBrightness::dark;
    LedgraThemeColors c;
    c.seed = QColor(0x246B9E);
    c.primary = dark ? QColor(0x9DCEF0) : QColor(0x173A5E);
    c.onPrimary = dark ? QColor(0x0B2A40) : QColor(Qt::white);
    c.secondary = QColor(0xF2B441);
    c.surface = dark ? QColor(0x17212B) : QColor(Qt::white);
    c.surfaceContainerLow = dark ? QColor(0x1C2834) : QColor(0xEFF4F8);
    c.window = dark ? QColor(0x0E151C) : QColor(0xF5F8FA);
    c.onSurface = dark ? QColor(0xEEF3F6) : QColor(0x17212B);
    c.muted = dark ? QColor(0xCAD6DE) : QColor(0x637282);
    c.appBarForeground = dark ? QColor(Qt::white) : QColor(0x17212B);
    c.outline = dark ? QColor(0x334554) : QColor(0xE0E7ED);
    c.inputBorder = dark ? QColor(0x334554) : QColor(0xD6E0E8);
    c.focusBorder = QColor(0x246B9E);
    c.link = QColor(0x246B9E);
    c.railSelectedLabel = dark ? QColor(Qt::white) : QColor(0x173A5E);
    c.railUnselectedLabel = dark ? QColor(0xCAD6DE) : QColor(0x637282);
    c.railSelectedIcon = dark ? QColor(0xBCE1FA) : QColor(0x173A5E);
    c.railIndicator = dark ? QColor(0x284B63) : QColor(0xEAF4FB);
    c.error = dark ? QColor(0xFFB4AB) : QColor(0xBA1A1A);
    return c;
}

QPalette paletteFor(const LedgraThemeColors &c, bool dark) {
    QPalette p;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? withAlpha(c.onSurface, 0.38) : c.onSurface;
        p.setColor(group, QPalette::Window, c.window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, c.surface);
        p.setColor(group, QPalette::AlternateBase, c.surfaceContainerLow);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, disabled ? withAlpha(c.muted, 0.38) : c.muted);
        p.setColor(group, QPalette::Button, c.surface);
        p.setColor(group, QPalette::ButtonText,
                   disabled ? withAlpha(c.onSurface, 0.38) : (dark ? c.onSurface : c.primary));
        p.setColor(group, QPalette::BrightText, dark ? QColor(Qt::black) : QColor(Qt::white));
        p.setColor(group, QPalette::Highlight, disabled ? withAlpha(c.onSurface, 0.12) : c.primary);
        p.setColor(group, QPalette::HighlightedText, disabled ? withAlpha(c.onSurface, 0.38) : c.onPrimary);
        p.setColor(group, QPalette::Link, c.link);
        p.setColor(group, QPalette::LinkVisited, c.link);
        p.setColor(group, QPalette::Mid, c.outline);
        p.setColor(group, QPalette::Midlight, c.inputBorder);
        p.setColor(group, QPalette::Light, dark ? c.outline.lighter(130) : QColor(Qt::white));
        p.setColor(group, QPalette::Dark, dark ? QColor(0x0A0F14) : c.outline.darker(130));
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0, dark ? 160 : 60));
        p.setColor(group, QPalette::ToolTipBase, dark ? QColor(0xE0E7ED) : QColor(0x17212B));
        p.setColor(group, QPalette::ToolTipText, dark ? QColor(0x17212B) : QColor(Qt::white));
    }
    return p;
}

QString styleSheetFor(const LedgraThemeColors &c) {
    const auto hex = [](const QColor &colour) {
        return colour.alpha() == 255 ? colour.name()
                                     : QStringLiteral("rgba(%1, %2, %3, %4)")
                                           .arg(colour.red())
                                           .arg(colour.green())
                                           .arg(colour.blue())
                                           .arg(colour.alpha());
    };
    // Both program faces draw accents on capitals ("É", "À") about a quarter of
    // an em above their declared ascent; a label sized to the ascent would cut
    // them off, hence the room above every label's text.
    QString sheet = QStringLiteral(R"(
QLineEdit, QPlainTextEdit, QTextEdit {
  background: %1; color: %2; border: 1px solid %3; border-radius: %4px; padding: %5px;
  selection-background-color: %6; selection-color: %7;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border: 2px solid %8; padding: %9px; }
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled { color: %10; }
QFrame[ledgraCard="true"] { background: %1; border: 1px solid %11; border-radius: %12px; }
QPushButton[ledgraFilled="true"] {
  background: %6; color: %7; border: none; border-radius: %13px; padding: %14px %15px;
}
QPushButton[ledgraFilled="true"]:disabled { background: %16; color: %10; }
QPushButton[ledgraTextButton="true"] {
  background: transparent; color: %6; border: none; border-radius: 20px; padding: 10px 12px; min-height: 24px;
}
QPushButton[ledgraTextButton="true"]:hover { background: %17; }
QToolButton#ledgraZoomMenu::menu-indicator { image: none; width: 0px; }
QToolTip { background: %18; color: %19; border: none; padding: 4px 8px; }
QLabel { padding-top: 0.24em; }
)");
    return sheet.arg(hex(c.surface), hex(c.onSurface), hex(c.inputBorder))
        .arg(LedgraTheme::kInputRadius)
        .arg(LedgraTheme::kInputPadding)
        .arg(hex(c.primary), hex(c.onPrimary), hex(c.focusBorder))
        .arg(LedgraTheme::kInputPadding - 1)
        .arg(hex(withAlpha(c.onSurface, 0.38)), hex(c.outline))
        .arg(LedgraTheme::kCardRadius)
        .arg(LedgraTheme::kFilledButtonRadius)
        .arg(LedgraTheme::kFilledButtonPaddingV)
        .arg(LedgraTheme::kFilledButtonPaddingH)
        .arg(hex(withAlpha(c.onSurface, 0.12)), hex(withAlpha(c.primary, 0.08)),
             hex(c.appBarForeground == QColor(Qt::white) ? QColor(0xE0E7ED) : QColor(0x17212B)),
             hex(c.appBarForeground == QColor(Qt::white) ? QColor(0x17212B) : QColor(Qt::white)));
}

} // namespace

LedgraTheme LedgraTheme::build(LedgraBrightness brightness) {
    LedgraTheme theme;
    theme.m_brightness = brightness;
    theme.m_colors = colorsFor(brightness);
    theme.m_palette = paletteFor(theme.m_colors, brightness == LedgraBrightness::dark);
    theme.m_styleSheet = styleSheetFor(theme.m_colors);
    return theme;
}

LedgraTheme LedgraTheme::light() { return build(LedgraBrightness::light); }
LedgraTheme LedgraTheme::dark() { return build(LedgraBrightness::dark); }

LedgraTheme LedgraTheme::forBrightness(LedgraBrightness brightness) { return build(brightness); }

QFont LedgraTheme::font() const { return LedgraTypography::textTheme(QFont()).font(LedgraTextRole::bodyMedium); }

void LedgraTheme::applyTo(QWidget *frame) const {
    if (!frame) {
        return;
    }
    frame->setPalette(m_palette);
    frame->setFont(font());
    frame->setAutoFillBackground(true);
}

void LedgraTheme::applyToApplication() const {
    QApplication::setPalette(m_palette);
    QApplication::setFont(font());
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        application->setStyleSheet(m_styleSheet);
    }
}

bool LedgraTheme::isDark(const QPalette &palette) {
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

} // namespace ledgra
