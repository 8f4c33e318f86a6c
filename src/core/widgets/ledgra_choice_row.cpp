/*
 * Paints a tint behind a flat button when it stands for the current choice, and builds the thin
 * lines that separate such buttons.
 */
#include "core/widgets/ledgra_choice_row.h"

#include "core/theme/ledgra_theme.h"

#include <QFrame>
#include <QPainter>
#include <QPainterPath>

namespace ledgra {

LedgraChoiceRow::LedgraChoiceRow(const QString &objectName, const QString &accessibleName, bool current, int height,
                                 QWidget *parent)
    : QPushButton(parent), m_current(current) {
    // The button has no text of its own, so the accessible name is what a screen reader announces.
    setObjectName(objectName);
    setAccessibleName(accessibleName);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(height);
    ledgraSetRole(this, LedgraRole::choiceRow);
}

void LedgraChoiceRow::paintEvent(QPaintEvent *event) {
    if (m_current) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = palette().color(QPalette::Highlight);
        // A dark palette gets a stronger tint, 22 % against 10 %.
        tint.setAlphaF(LedgraTheme::isDark(palette()) ? 0.22f : 0.10f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, tint);
    }
    // Runs after the tint, so that what the button draws stays on top of it.
    QPushButton::paintEvent(event);
}

QFrame *ledgraListDivider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    // Without a frame shape, the filled background is the whole line: 1 px of the Mid colour.
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Mid);
    return line;
}

} // namespace ledgra
