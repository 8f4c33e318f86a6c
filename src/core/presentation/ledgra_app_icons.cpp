/*
 * Draws a small set of icons as vector shapes in one colour, at whatever size Qt asks for.
 * ledgraAppIcon wraps an icon and its colour in an engine; when Qt paints the icon, the engine
 * maps the target rectangle onto the 24 x 24 grid and lets paintIcon draw there. Pixmaps take the
 * same path, through a painter opened on a cleared pixmap.
 */
#include "core/presentation/ledgra_app_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace ledgra {

namespace {

// Paths on a 24 x 24 grid.
void paintIcon(QPainter &p, LedgraAppIcon icon, const QColor &colour) {
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (icon) {
    case LedgraAppIcon::lock: {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPainterPath body;
        body.addRoundedRect(QRectF(4.5, 10, 15, 11), 2, 2);
        QPainterPath hole;
        hole.addEllipse(QPointF(12, 15.5), 1.6, 1.6);
        // The keyhole is cut out of the body, not painted over it, so the background shows
        // through.
        p.drawPath(body.subtracted(hole));
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        QPainterPath shackle;
        shackle.moveTo(8, 10);
        shackle.lineTo(8, 7);
        // Qt counts angles anticlockwise from three o'clock, so starting at 180 and sweeping by
        // -180 runs from (8, 7) over the top to (16, 7), where the right leg goes on.
        shackle.arcTo(QRectF(8, 3, 8, 8), 180, -180);
        shackle.lineTo(16, 10);
        p.drawPath(shackle);
        break;
    }
    case LedgraAppIcon::signIn: {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPainterPath frame;
        frame.moveTo(13, 4);
        frame.lineTo(18, 4);
        frame.quadTo(20, 4, 20, 6);
        frame.lineTo(20, 18);
        frame.quadTo(20, 20, 18, 20);
        frame.lineTo(13, 20);
        p.drawPath(frame);
        p.drawLine(QPointF(4, 12), QPointF(14.5, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 8.5), QPointF(14.5, 12), QPointF(11, 15.5)}));
        break;
    }
    case LedgraAppIcon::zoomIn: {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        p.drawLine(QPointF(7, 10), QPointF(13, 10));
        p.drawLine(QPointF(10, 7), QPointF(10, 13));
        break;
    }
    case LedgraAppIcon::darkMode: {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPainterPath moon;
        moon.addEllipse(QPointF(12, 12), 8.5, 8.5);
        QPainterPath bite;
        bite.addEllipse(QPointF(16.5, 8), 7, 7);
        // What the second circle leaves of the first is the crescent.
        p.drawPath(moon.subtracted(bite));
        break;
    }
    case LedgraAppIcon::lightMode: {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
        p.setPen(pen);
        for (int ray = 0; ray < 8; ++ray) {
            // Eight rays, 45 degrees apart, each from radius 7.5 to 10. Ray 2 points straight
            // down, from (12, 19.5) to (12, 22), as y grows downwards.
            const double angle = ray * M_PI / 4;
            p.drawLine(QPointF(12 + 7.5 * std::cos(angle), 12 + 7.5 * std::sin(angle)),
                       QPointF(12 + 10 * std::cos(angle), 12 + 10 * std::sin(angle)));
        }
        break;
    }
    case LedgraAppIcon::refresh: {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPainterPath arc;
        // Moves to the start of the arc first; arcTo alone would join it to the path's origin with
        // a line. The sweep of 300 degrees from 60 ends at 0, leaving a gap at the upper right for
        // the arrow head.
        arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
        arc.arcTo(QRectF(5, 5, 14, 14), 60, 300);
        p.drawPath(arc);
        p.drawPolyline(QPolygonF({QPointF(15.5, 3.5), QPointF(15.5, 7.5), QPointF(19.5, 7.5)}));
        break;
    }
    }
}

class ShapeIconEngine final : public QIconEngine {
public:
    ShapeIconEngine(LedgraAppIcon icon, QColor colour) : m_icon(icon), m_colour(colour) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->translate(rect.topLeft());
        // Each axis has its own factor, so a rectangle that is not square stretches the icon: 48 x
        // 24 gives factors 2 and 1.
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        QColor colour = m_colour;
        if (mode == QIcon::Disabled) {
            // Replaces the colour's own alpha and does not multiply it.
            colour.setAlphaF(0.38f);
        }
        paintIcon(*painter, m_icon, colour);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap's content is undefined, so it is cleared before the shapes are blended onto
        // it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new ShapeIconEngine(m_icon, m_colour); }

private:
    LedgraAppIcon m_icon;
    QColor m_colour;
};

} // namespace

QIcon ledgraAppIcon(LedgraAppIcon icon, const QColor &colour) {
    // QIcon takes ownership of the engine.
    return QIcon(new ShapeIconEngine(icon, colour));
}

} // namespace ledgra
