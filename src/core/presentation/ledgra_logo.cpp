#include "core/presentation/ledgra_logo.h"

#include <QPainter>
#include <QPainterPath>

namespace ledgra {

QPixmap ledgraRoundedLogo(int size, qreal cornerRadius, qreal pixelRatio) {
    const QPixmap source(QStringLiteral(":/assets/branding/ledgra.png"));
    QPixmap logo(QSize(size, size) * pixelRatio);
    logo.setDevicePixelRatio(pixelRatio);
    logo.fill(Qt::transparent);
    if (source.isNull()) {
        return logo;
    }
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    painter.drawPixmap(QRectF(0, 0, size, size), source, QRectF(source.rect()));
    return logo;
}

} // namespace ledgra
