/*
 * Animates a segment across a pale track: a timer advances a phase, and paintEvent() turns it into
 * a position. The show and hide events start and stop the timer, and the phase survives hiding.
 */
#include "core/widgets/ledgra_thin_bar.h"

#include <QPainter>

namespace ledgra {

LedgraThinBar::LedgraThinBar(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ledgraThinBar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Chargement"));
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // About 84 ticks of 16 ms make one sweep, roughly 1.3 seconds; 996 wraps to 8.
        m_phase = (m_phase + 12) % 1000;
        update();
    });
}

void LedgraThinBar::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void LedgraThinBar::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

void LedgraThinBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QColor primary = palette().color(QPalette::Highlight);
    QColor track = primary;
    track.setAlphaF(0.18f);
    painter.fillRect(rect(), track);
    // A segment a third of the width sweeping across, entering and leaving.
    const qreal span = width() / 3.0;
    // At a width of 300 the segment is 100 wide and starts at -100 for phase 0 and at 100 for
    // phase 500.
    const qreal start = (m_phase / 1000.0) * (width() + span) - span;
    painter.fillRect(QRectF(start, 0, span, height()).intersected(QRectF(rect())), primary);
}

} // namespace ledgra
