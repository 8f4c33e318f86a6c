/*
 * Draws the sign-in icons as strokes: each function hands ledgraLineIcon a callback whose shapes
 * are laid out around the point (12, 12). Arc angles follow QPainter, in sixteenths of a degree,
 * counter-clockwise from three o'clock.
 */
#include "app/auth/presentation/ledgra_native_login_icons.h"

#include "features/android_updates/presentation/ledgra_android_updates_style.h"

#include <QPainter>

namespace ledgra {

QIcon ledgraAccountIcon(const QColor &colour) {
    return ledgraLineIcon(colour, [](QPainter &p) {
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 10), 3.2, 3.2);
        p.drawArc(QRectF(6.5, 14.5, 11, 8), 30 * 16, 120 * 16);
    });
}

QIcon ledgraVisibilityIcon(const QColor &colour, bool shown) {
    return ledgraLineIcon(colour, [shown](QPainter &p) {
        p.drawArc(QRectF(2.5, 6, 19, 16), 25 * 16, 130 * 16);
        p.drawArc(QRectF(2.5, 2, 19, 16), 205 * 16, 130 * 16);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        if (!shown) {
            p.drawLine(QPointF(4, 4), QPointF(20, 20));
        }
    });
}

QIcon ledgraSpinnerIcon(const QColor &colour, int angle) {
    return ledgraLineIcon(colour, [angle](QPainter &p) {
        QPen pen = p.pen();
        pen.setWidthF(2.4);
        p.setPen(pen);
        // Negated so that a growing angle turns the arc clockwise: 90 starts it at six o'clock.
        p.drawArc(QRectF(4, 4, 16, 16), -angle * 16, 270 * 16);
    });
}

} // namespace ledgra
