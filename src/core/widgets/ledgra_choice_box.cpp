/*
 * Gives a combo box its frame through a style sheet and paints the arrow by hand on top. The
 * constructor sets the look and the sizing once, while each repaint reads the palette again, so
 * the arrow follows a change of theme or of enabled state.
 */
#include "core/widgets/ledgra_choice_box.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"

#include <QPainter>

namespace ledgra {

LedgraChoiceBox::LedgraChoiceBox(QWidget *parent, int height) : QComboBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(height);
    // The focus border is 1 px thicker and its padding 1 px smaller: 1 + 12 and 2 + 11 both make
    // 13, so the text does not shift on focus.
    setStyleSheet(QStringLiteral("QComboBox { border: 1px solid palette(midlight); border-radius: %1px;"
                                 " padding: 0px 12px; background: palette(base); color: palette(text); }"
                                 " QComboBox:focus { border: 2px solid palette(highlight); padding: 0px 11px; }"
                                 " QComboBox:disabled { color: palette(mid); }"
                                 " QComboBox::drop-down { border: none; width: 32px; }")
                      .arg(LedgraTheme::kInputRadius));
    // The width follows the minimum contents length, so a long entry cannot widen the form.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LedgraChoiceBox::paintEvent(QPaintEvent *event) {
    // The style sheet that gives the box its frame leaves the drop-down bare.
    QComboBox::paintEvent(event);
    QPainter painter(this);
    const int side = 24;
    // 24 px of arrow and 8 px of margin fill the 32 px drop-down of the style sheet.
    const QRect arrow(width() - side - 8, (height() - side) / 2, side, side);
    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    ledgraIcon(QStringLiteral("expand_more"), colour)
        .paint(&painter, arrow, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

} // namespace ledgra
