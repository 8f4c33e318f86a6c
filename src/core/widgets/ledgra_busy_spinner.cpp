/*
 * Paints a faint full ring with a 100-degree arc turning clockwise over it; a timer advances the
 * angle and runs only between show and hide.
 */
#include "core/widgets/ledgra_busy_spinner.h"

#include <QPainter>

namespace ledgra {

LedgraBusySpinner::LedgraBusySpinner(QWidget *parent, int diameter) : QWidget(parent), m_diameter(diameter) {
    setFixedSize(diameter, diameter);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // 6 degrees every 16 ms make a full turn in 60 steps, about 0.96 s.
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void LedgraBusySpinner::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void LedgraBusySpinner::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

void LedgraBusySpinner::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // 4 px at 36, 2 px at 16.
    const qreal stroke = qMax(2.0, m_diameter / 9.0);
    // The pen is centred on its path, so half the stroke must lie inside the widget. At 36 the
    // inset is 2 + 1 = 3, at 16 it is 1 + 0.5 = 1.5.
    const qreal inset = stroke / 2 + (m_diameter > kSmall ? 1 : 0.5);
    const QRectF arc = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QColor track = palette().color(QPalette::Highlight);
    track.setAlphaF(0.15f);
    painter.setPen(QPen(track, stroke));
    painter.drawEllipse(arc);
    painter.setPen(QPen(palette().color(QPalette::Highlight), stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counterclockwise; the minus sign makes it turn
    // clockwise.
    painter.drawArc(arc, -m_angle * 16, 100 * 16);
}

} // namespace ledgra
