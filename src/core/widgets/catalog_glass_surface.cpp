/*
 * Blurs pictures and paints the translucent rounded surface that lies over them. blurred()
 * approximates a Gaussian with four box averages along the rows, transposes the pixels, repeats
 * the passes for the columns and transposes back. Two equally large buffers trade roles
 * throughout, so the order of swaps and transposes decides which one holds the result. paint()
 * works independently of the blur, and frame() only switches a dialog to the glass look.
 */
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
void boxLine(const quint32 *in, quint32 *out, int count, int radius) {
    // For radius 1 the width is 3 and the scale 21845: three channel values of 255 sum to 765, and
    // (765 * 21845 + 32768) >> 16 gives 255 again.
    const int width = 2 * radius + 1;
    // (sum * scale) >> 16 divides by the width, rounded.
    const quint32 scale = (65536u + quint32(width) / 2) / quint32(width);
    quint32 a = 0, r = 0, g = 0, b = 0;
    const int last = count - 1;
    // The first window is centred on pixel 0, so positions left of the line count the first pixel
    // repeatedly and those past a short line count the last.
    for (int index = -radius; index <= radius; ++index) {
        const quint32 pixel = in[index < 0 ? 0 : (index > last ? last : index)];
        a += pixel >> 24;
        r += (pixel >> 16) & 0xff;
        g += (pixel >> 8) & 0xff;
        b += pixel & 0xff;
    }
    for (int index = 0; index < count; ++index) {
        out[index] = (((a * scale + 0x8000) >> 16) << 24) | (((r * scale + 0x8000) >> 16) << 16) |
                     (((g * scale + 0x8000) >> 16) << 8) | ((b * scale + 0x8000) >> 16);
        // index never passes last, so the leaving position can only fall off the left end and the
        // entering one only off the right; one clamp each is enough.
        const int leaving = index - radius;
        const int entering = index + radius + 1;
        const quint32 gone = in[leaving < 0 ? 0 : leaving];
        const quint32 come = in[entering > last ? last : entering];
        // The difference may wrap below zero in unsigned arithmetic, but adding it still gives the
        // right sum modulo 2^32, as the sum itself is never negative.
        a += (come >> 24) - (gone >> 24);
        r += ((come >> 16) & 0xff) - ((gone >> 16) & 0xff);
        g += ((come >> 8) & 0xff) - ((gone >> 8) & 0xff);
        b += (come & 0xff) - (gone & 0xff);
    }
}

// Every pass along the rows of a width × height picture; the result ends in `a`.
void boxRows(std::vector<quint32> &a, std::vector<quint32> &b, int width, int height, const std::array<int, 4> &radii) {
    for (const int radius : radii) {
        for (int y = 0; y < height; ++y) {
            // Input and output must be different buffers: the running sums still need the original
            // value of a pixel when it leaves the window.
            boxLine(a.data() + qsizetype(y) * width, b.data() + qsizetype(y) * width, width, radius);
        }
        std::swap(a, b);
    }
}

// The pixel at (x, y) moves to x * height + y, so the result has rows of length height; out must
// already hold width * height elements.
void transpose(const std::vector<quint32> &in, std::vector<quint32> &out, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const quint32 *row = in.data() + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            out[qsizetype(x) * height + y] = row[x];
        }
    }
}

// Box widths whose four passes add up to the variance of the Gaussian.
std::array<int, 4> boxRadii(qreal sigma) {
    constexpr int passes = 4;
    // For sigma 2 the ideal width is sqrt(13), about 3.6, so lower is 3 and upper 5. lowerCount is
    // then 3, giving radii 1, 1, 1, 2. Their variances, 3 * 8/12 + 24/12, add up to 4, which is
    // sigma squared.
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = int(std::floor(ideal));
    // A box needs an odd width to be centred on its pixel; ideal exceeds 1 for a positive sigma,
    // so lower stays at least 1.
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
    // Averaging premultiplied channels weights each colour by its alpha, so transparent pixels do
    // not tint their neighbours.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    // The passes work on device pixels: sigma 2 at a device pixel ratio of 2 becomes 4.
    const std::array<int, 4> radii = boxRadii(sigma * source.devicePixelRatio());

    std::vector<quint32> a(qsizetype(width) * height);
    std::vector<quint32> b(a.size());
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(source.constScanLine(y));
        std::copy(line, line + width, a.begin() + qsizetype(y) * width);
    }
    boxRows(a, b, width, height, radii);
    // The columns as rows of the transposed picture, so the passes read memory in order.
    transpose(a, b, width, height);
    // Brings the transposed picture back into a, where boxRows() expects its input; width and
    // height trade places until the last transpose, which leaves the result in b.
    std::swap(a, b);
    boxRows(a, b, height, width, radii);
    transpose(a, b, height, width);

    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(source.devicePixelRatio());
    for (int y = 0; y < height; ++y) {
        std::copy(b.begin() + qsizetype(y) * width, b.begin() + qsizetype(y + 1) * width,
                  reinterpret_cast<quint32 *>(out.scanLine(y)));
    }
    return out;
}

void CatalogGlassSurface::paint(QPainter &painter, const QRectF &box, const QPalette &palette, qreal radius,
                                qreal opacity) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the 1 px pen on pixel centres, keeping the edge crisp and
    // inside the box.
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
