#include "core/widgets/catalog_glass_surface.h"

#include "core/widgets/ledgra_dialog.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <array>
#include <vector>

namespace ledgra {

namespace {

// One box average along a line of premultiplied pixels, with running sums so
// that the cost does not grow with the radius; the edges repeat.
void boxLine(const quint32 *in, quint32 *out, int count, qsizetype step, int radius) {
    const int width = 2 * radius + 1;
    const auto at = [&](int index) { return in[qsizetype(qBound(0, index, count - 1)) * step]; };
    std::array<int, 4> sum{};
    const auto add = [&sum](quint32 pixel, int sign) {
        sum[0] += sign * int(pixel >> 24);
        sum[1] += sign * int((pixel >> 16) & 0xff);
        sum[2] += sign * int((pixel >> 8) & 0xff);
        sum[3] += sign * int(pixel & 0xff);
    };
    for (int index = -radius; index <= radius; ++index) {
        add(at(index), 1);
    }
    const int half = width / 2;
    for (int index = 0; index < count; ++index) {
        out[qsizetype(index) * step] = (quint32((sum[0] + half) / width) << 24) |
                                       (quint32((sum[1] + half) / width) << 16) |
                                       (quint32((sum[2] + half) / width) << 8) | quint32((sum[3] + half) / width);
        add(at(index - radius), -1);
        add(at(index + radius + 1), 1);
    }
}

// Box widths whose four passes add up to the variance of the Gaussian.
std::array<int, 4> boxRadii(qreal sigma) {
    constexpr int passes = 4;
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const qreal lowerCount =
        (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) / (-4.0 * lower - 4.0);
    const int m = qBound(0, qRound(lowerCount), passes);
    std::array<int, 4> radii{};
    for (int pass = 0; pass < passes; ++pass) {
        radii[pass] = ((pass < m ? lower : upper) - 1) / 2;
    }
    return radii;
}

} // namespace

QImage CatalogGlassSurface::blurred(const QImage &image, qreal sigma) {
    if (image.isNull() || sigma <= 0) {
        return image;
    }
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    const std::array<int, 4> radii = boxRadii(sigma * source.devicePixelRatio());

    std::vector<quint32> a(qsizetype(width) * height);
    std::vector<quint32> b(a.size());
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(source.constScanLine(y));
        std::copy(line, line + width, a.begin() + qsizetype(y) * width);
    }
    for (const int radius : radii) {
        for (int y = 0; y < height; ++y) {
            boxLine(a.data() + qsizetype(y) * width, b.data() + qsizetype(y) * width, width, 1, radius);
        }
        std::swap(a, b);
    }
    for (const int radius : radii) {
        for (int x = 0; x < width; ++x) {
            boxLine(a.data() + x, b.data() + x, height, width, radius);
        }
        std::swap(a, b);
    }
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(source.devicePixelRatio());
    for (int y = 0; y < height; ++y) {
        std::copy(a.begin() + qsizetype(y) * width, a.begin() + qsizetype(y + 1) * width,
                  reinterpret_cast<quint32 *>(out.scanLine(y)));
    }
    return out;
}

void CatalogGlassSurface::paint(QPainter &painter, const QRectF &box, const QPalette &palette, qreal radius,
                                qreal opacity) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QColor surface = palette.color(QPalette::Base);
    surface.setAlphaF(float(opacity));
    painter.fillPath(shape, surface);
    painter.setPen(QPen(palette.color(QPalette::Mid), 1));
    painter.drawPath(shape);
    painter.restore();
}

void CatalogGlassSurface::frame(LedgraDialog *dialog) {
    if (dialog) {
        dialog->setGlassSurface(true);
    }
}

} // namespace ledgra
