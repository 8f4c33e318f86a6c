/*
 * Scales the logo asset into a clipped square pixmap once per key and answers later calls from the
 * application's pixmap cache.
 */
#include "core/presentation/ledgra_logo.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace ledgra {

QPixmap ledgraRoundedLogo(int size, qreal cornerRadius, qreal pixelRatio) {
    // Drawn once per size, corner and pixel ratio; the cache lives with the application.
    const QString key = QStringLiteral("ledgra-rounded-logo/%1/%2/%3").arg(size).arg(cornerRadius).arg(pixelRatio);
    QPixmap logo;
    if (QPixmapCache::find(key, &logo)) {
        return logo;
    }
    const QPixmap source(QStringLiteral(":/assets/branding/ledgra.png"));
    // A size of 32 at ratio 1.5 gives 48 pixels a side; the ratio set next lets the painter work
    // in points.
    logo = QPixmap(QSize(size, size) * pixelRatio);
    logo.setDevicePixelRatio(pixelRatio);
    logo.fill(Qt::transparent);
    // The blank result is not cached, so the next call tries the asset again.
    if (source.isNull()) {
        return logo;
    }
    {
        // The block ends the painter before the pixmap is shared.
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, size, size), cornerRadius, cornerRadius);
        painter.setClipPath(clip);
        painter.drawPixmap(QRectF(0, 0, size, size), source, QRectF(source.rect()));
    }
    QPixmapCache::insert(key, logo);
    return logo;
}

} // namespace ledgra
