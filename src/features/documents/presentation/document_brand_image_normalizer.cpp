/*
 * Turns untrusted PNG or JPEG bytes into a PNG of limited dimensions and size, and recolours such
 * PNGs. normalizeNow() checks the file length, the leading bytes and the header dimensions in that
 * order before it decodes pixels, then encodes and, if the result is too long, shrinks it in
 * rounds. The helpers report failure as a null image or empty bytes, and their callers turn that
 * into a FormatException. Tinting reuses the same bounded decode and the libpng encoder.
 */
#include "features/documents/presentation/document_brand_image_normalizer.h"

#include "core/domain/ledgra_errors.h"
#include "features/documents/domain/document_presentation.h"

#include <png.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>
#include <csetjmp>
#include <vector>

namespace ledgra {

namespace document_brand_image {

namespace {

// Qt's PNG handler decodes at full size before it scales, so the limit admits
// the largest accepted header at four bytes a pixel, and no more.
constexpr int kAllocationLimitMiB = int((kMaxHeaderPixels * 4 + (1 << 20) - 1) >> 20);

[[noreturn]] void refuse(const QString &message = {}) {
    throw FormatException(message);
}

int rounded(double value) {
    return int(std::round(value));
}

// Has to run before the reader is asked for its size or pixels. Fixing the format keeps Qt from
// trying other handlers on the content, and without the automatic transform an orientation tag
// cannot swap the sides that were checked in the header.
void configure(QImageReader &reader, Format format) {
    reader.setDecideFormatFromContent(false);
    reader.setFormat(format == Format::jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
    reader.setAllocationLimit(kAllocationLimitMiB);
    reader.setAutoTransform(false);
}

QByteArray qtPng(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArrayLiteral("png"));
    if (!writer.write(image.convertToFormat(QImage::Format_RGBA8888))) {
        return {};
    }
    return bytes;
}

// Frees the libpng structures on each way out of encodePng(), including the early returns where
// one or both are still null.
struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWrite() { png_destroy_write_struct(&png, &info); }
};

void appendTo(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// Memory needs no flush, but a null callback would make libpng fall back to its default, which
// treats the output pointer as a FILE.
void noFlush(png_structp) {}

} // namespace

std::optional<Format> sniff(const QByteArray &bytes) {
    if (bytes.startsWith(QByteArrayLiteral("\xFF\xD8\xFF"))) {
        return Format::jpeg;
    }
    if (bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1A\n"))) {
        return Format::png;
    }
    return std::nullopt;
}

// Both sides must be positive, as they are divisors; normalizeNow() checks this first. A 4000 ×
// 3000 header scales by min(0.3, 0.533, 1) to 1200 × 900. For 8000 × 1 the height would round to
// 0, so it is raised to 1.
QSize targetSize(QSize header) {
    const double scale = std::min({double(kMaxWidth) / header.width(), double(kMaxHeight) / header.height(), 1.0});
    return {std::max(1, rounded(header.width() * scale)), std::max(1, rounded(header.height() * scale))};
}

QList<QSize> shrinkSizes(QSize start) {
    QList<QSize> sizes;
    QSize current = start;
    for (int round = 0; round < kShrinkRounds; ++round) {
        // The rounded size feeds the next round: from 1200 × 1600 come 960 × 1280, 768 × 1024, 614
        // × 819 and so on, down to 201 × 268.
        current = {std::max(1, rounded(current.width() * 0.8)), std::max(1, rounded(current.height() * 0.8))};
        sizes.append(current);
    }
    return sizes;
}

// Works one target row at a time: the covered source rows are first summed into `row`, then that
// buffer is summed across for each target pixel. Only one row of doubles is held, whatever the
// image height.
QImage boxResize(const QImage &source, QSize target) {
    const QImage from = source.convertToFormat(QImage::Format_RGBA8888);
    const int sw = from.width();
    const int sh = from.height();
    const int tw = target.width();
    const int th = target.height();
    QImage to(tw, th, QImage::Format_RGBA8888);
    // A target side of 0 yields a null image, so returning here also protects the divisions below.
    if (from.isNull() || to.isNull()) {
        return {};
    }
    const double sx = double(sw) / tw;
    const double sy = double(sh) / th;
    std::vector<double> row(size_t(sw) * 4);
    for (int ty = 0; ty < th; ++ty) {
        // The source rows this target row covers, each weighted by its share.
        std::fill(row.begin(), row.end(), 0.0);
        const double y0 = ty * sy;
        const double y1 = std::min(double(sh), (ty + 1) * sy);
        for (int y = int(std::floor(y0)); y < sh && y < y1; ++y) {
            const double weight = std::min(y1, y + 1.0) - std::max(y0, double(y));
            if (weight <= 0) {
                continue;
            }
            const uchar *line = from.constScanLine(y);
            for (int i = 0; i < sw * 4; ++i) {
                row[size_t(i)] += line[i] * weight;
            }
        }
        uchar *out = to.scanLine(ty);
        for (int tx = 0; tx < tw; ++tx) {
            const double x0 = tx * sx;
            const double x1 = std::min(double(sw), (tx + 1) * sx);
            double sums[4] = {0, 0, 0, 0};
            for (int x = int(std::floor(x0)); x < sw && x < x1; ++x) {
                // The weight is the overlap of source pixel x with the target's span. Going from 5
                // to 4 pixels, target pixel 1 covers 1.25 to 2.5, so source pixel 1 counts 0.75
                // and pixel 2 counts 0.5.
                const double weight = std::min(x1, x + 1.0) - std::max(x0, double(x));
                if (weight <= 0) {
                    continue;
                }
                for (int c = 0; c < 4; ++c) {
                    sums[c] += row[size_t(x) * 4 + size_t(c)] * weight;
                }
            }
            const double area = (x1 - x0) * (y1 - y0);
            for (int c = 0; c < 4; ++c) {
                out[tx * 4 + c] = uchar(std::clamp(rounded(sums[c] / area), 0, 255));
            }
        }
    }
    return to;
}

QByteArray encodePng(const QImage &image, int zlibLevel) {
    // The conversion gives rows of four bytes a pixel in R, G, B, A order, which is the layout
    // declared in the header below, so scan lines can be passed to libpng as they are.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull()) {
        return {};
    }
    QByteArray bytes;
    PngWrite write;
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!write.png) {
        return {};
    }
    write.info = png_create_info_struct(write.png);
    if (!write.info) {
        return {};
    }
    // libpng reports errors by jumping back here, where setjmp then returns non-zero. The point
    // must be set before the write calls, and `bytes` and `write` are created above it so that
    // they are still destroyed normally on this return.
    if (setjmp(png_jmpbuf(write.png))) {
        return {};
    }
    png_set_write_fn(write.png, &bytes, appendTo, noFlush);
    png_set_IHDR(write.png, write.info, png_uint_32(rgba.width()), png_uint_32(rgba.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(write.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_compression_level(write.png, zlibLevel);
    png_write_info(write.png, write.info);
    for (int y = 0; y < rgba.height(); ++y) {
        png_write_row(write.png, const_cast<png_bytep>(rgba.constScanLine(y)));
    }
    png_write_end(write.png, nullptr);
    return bytes;
}

QImage decodePng(const QByteArray &bytes) {
    if (sniff(bytes) != Format::png) {
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    configure(reader, Format::png);
    // The size comes from the header, before any pixels are decoded. The side and pixel limits
    // both apply: 5000 × 5000 passes, while 8000 × 8000 has allowed sides but too many pixels.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() < 1 || size.height() < 1 || size.width() > kMaxHeaderSide ||
        size.height() > kMaxHeaderSide || qint64(size.width()) * size.height() > kMaxHeaderPixels) {
        return {};
    }
    return reader.read();
}

QByteArray normalizeNow(const QByteArray &bytes) {
    if (bytes.size() > kMaxFileBytes) {
        refuse();
    }
    const std::optional<Format> format = sniff(bytes);
    if (!format) {
        refuse();
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    configure(reader, *format);
    const QSize header = reader.size();
    if (!header.isValid() || header.width() < 1 || header.height() < 1 || header.width() > kMaxHeaderSide ||
        header.height() > kMaxHeaderSide || qint64(header.width()) * header.height() > kMaxHeaderPixels) {
        refuse();
    }
    const QSize target = targetSize(header);
    reader.setScaledSize(target);
    QImage frame = reader.read();
    if (frame.isNull()) {
        refuse();
    }
    // The shrink rounds and the result limits count on exactly the target size, so a handler that
    // delivers another one is corrected here.
    if (frame.size() != target) {
        frame = frame.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QByteArray png = qtPng(frame);
    if (png.isEmpty()) {
        refuse();
    }
    if (png.size() <= kMaxResultBytes) {
        return png;
    }
    QImage current = decodePng(png);
    if (current.isNull()) {
        refuse();
    }
    for (const QSize size : shrinkSizes(current.size())) {
        // Each round resizes the previous round's image, matching the way shrinkSizes() derives
        // its sizes. The first result that fits is returned, so the image loses no more size than
        // needed.
        current = boxResize(current, size);
        if (current.isNull()) {
            refuse();
        }
        const QByteArray round = encodePng(current, kShrinkLevel);
        if (!round.isEmpty() && round.size() <= kMaxResultBytes) {
            return round;
        }
    }
    refuse(QStringLiteral("Image trop complexe après compression"));
}

QByteArray readFile(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileBytes) {
        refuse();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refuse();
    }
    // The file may have grown since it was measured.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        refuse();
    }
    return bytes;
}

} // namespace document_brand_image

// The bytes are taken by value so that the coroutine owns them. Nothing is awaited inside, so the
// work runs on the calling thread, and a FormatException reaches the caller when the task is
// awaited.
QCoro::Task<QByteArray> normalizeDocumentBrandImage(QByteArray bytes) {
    co_return document_brand_image::normalizeNow(bytes);
}

QByteArray tintDocumentBrandImage(const QByteArray &png, const QString &color) {
    QImage image = document_brand_image::decodePng(png);
    if (image.isNull()) {
        throw FormatException(QStringLiteral("PNG attendu"));
    }
    bool ok = false;
    // Drops the leading character and reads the rest as hexadecimal: "#1A2B3C" becomes 0x1A2B3C,
    // giving red 26, green 43 and blue 60.
    const uint rgb = color.mid(1).toUInt(&ok, 16);
    if (!ok) {
        throw FormatException(QStringLiteral("Couleur attendue : #RRGGBB"));
    }
    image = image.convertToFormat(QImage::Format_RGBA8888);
    const uchar red = uchar((rgb >> 16) & 0xFF);
    const uchar green = uchar((rgb >> 8) & 0xFF);
    const uchar blue = uchar(rgb & 0xFF);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // The fourth byte, the alpha, is left alone, so the shape and its soft edges survive.
            line[x * 4] = red;
            line[x * 4 + 1] = green;
            line[x * 4 + 2] = blue;
        }
    }
    const QByteArray out = document_brand_image::encodePng(image, document_brand_image::kTintLevel);
    if (out.isEmpty()) {
        throw FormatException(QStringLiteral("PNG attendu"));
    }
    return out;
}

} // namespace ledgra
