/*
 * Draws icons from strokes at run time and spreads a palette over a widget tree. Each icon
 * function passes a lambda to ledgraLineIcon, which runs it once per pixmap size on a painter
 * already scaled, so the lambda works in the same 24-unit coordinates at each size.
 */
#include "features/android_updates/presentation/ledgra_android_updates_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

namespace ledgra {

QIcon ledgraLineIcon(const QColor &colour, const std::function<void(QPainter &)> &draw) {
    QIcon icon;
    for (int side : {24, 48, 72}) {
        QPixmap pixmap(side, side);
        // A new pixmap has undefined pixels, so the strokes need this clear background first.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // At side 48 the factor is 48 / 24.0 = 2, so the 2.0 pen comes out 4 pixels wide.
        painter.scale(side / 24.0, side / 24.0);
        QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon ledgraBackIcon(const QColor &colour) {
    return ledgraLineIcon(colour, [](QPainter &p) {
        p.drawLine(QPointF(20, 12), QPointF(4.5, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 5), QPointF(4, 12), QPointF(11, 19)}));
    });
}

QIcon ledgraOpenLinkIcon(const QColor &colour) {
    return ledgraLineIcon(colour, [](QPainter &p) {
        p.drawPolyline(QPolygonF({QPointF(11, 4), QPointF(4, 4), QPointF(4, 20), QPointF(20, 20), QPointF(20, 13)}));
        p.drawLine(QPointF(11, 13), QPointF(20, 4));
        p.drawPolyline(QPolygonF({QPointF(14, 4), QPointF(20, 4), QPointF(20, 10)}));
    });
}

QIcon ledgraCopyIcon(const QColor &colour) {
    return ledgraLineIcon(colour, [](QPainter &p) {
        p.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(5, 16), QPointF(4, 16), QPointF(4, 3), QPointF(15, 3), QPointF(15, 4)}));
    });
}

QIcon ledgraSystemUpdateIcon(const QColor &colour, bool badge, const QColor &badgeColour) {
    return ledgraLineIcon(colour, [badge, badgeColour](QPainter &p) {
        p.drawRoundedRect(QRectF(6, 2, 12, 20), 2.5, 2.5);
        p.drawLine(QPointF(12, 7), QPointF(12, 15));
        p.drawPolyline(QPolygonF({QPointF(8.8, 12), QPointF(12, 15.2), QPointF(15.2, 12)}));
        // Drawn last because it replaces the pen and brush. The dot spans x 15.5 to 22.5 and y 1
        // to 8, over the phone's top right corner.
        if (badge) {
            p.setPen(Qt::NoPen);
            p.setBrush(badgeColour);
            p.drawEllipse(QPointF(19, 4.5), 3.5, 3.5);
        }
    });
}

void ledgraApplyPaletteToTree(QWidget *root, const QPalette &palette) {
    if (!root) {
        return;
    }
    root->setPalette(palette);
    // findChildren searches all levels but leaves out root itself, which is why root is set
    // separately.
    for (QWidget *child : root->findChildren<QWidget *>()) {
        child->setPalette(palette);
    }
}

} // namespace ledgra
