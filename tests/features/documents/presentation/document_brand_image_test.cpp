/*
 * Builds pictures and raw PNG bytes in code and runs them through the brand image functions, so
 * the tests need no sample files. An input is checked by size and header, scaled to a target size,
 * encoded as PNG and, if the result is still too large, tried again at smaller sizes. The output
 * is judged by decoding it with Qt and also by inflating its rows directly, which shows filter and
 * compression choices that a decoder hides.
 */
#include "features/documents/presentation/document_brand_image_normalizer.h"

#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "failure_text.h"
#include "features/documents/domain/document_presentation.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

using namespace Qt::Literals::StringLiterals;

namespace ledgra {
namespace {

namespace image = document_brand_image;
using test::awaitTask;
using test::messageOf;

QByteArray encoded(const QImage &picture, const char *format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

QImage solid(int width, int height, QColor colour = QColor(20, 120, 200)) {
    QImage picture(width, height, QImage::Format_RGBA8888);
    picture.fill(colour);
    return picture;
}

// A PNG of a signature and an IHDR only: enough for the header checks.
QByteArray headerOnly(quint32 width, quint32 height) {
    // The CRC of a PNG chunk covers its type and data but not its length, so the type starts this
    // array and the length is added separately. The data is 4 + 4 + 5 = 13 bytes.
    QByteArray ihdr("IHDR");
    char sizes[8];
    qToBigEndian(width, sizes);
    qToBigEndian(height, sizes + 4);
    ihdr.append(sizes, 8);
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    char length[4];
    qToBigEndian(quint32(13), length);
    char crc[4];
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(ihdr.constData()), uInt(ihdr.size()))), crc);
    return QByteArrayLiteral("\x89PNG\r\n\x1A\n") + QByteArray(length, 4) + ihdr + QByteArray(crc, 4);
}

QSize sizeOf(const QByteArray &png) {
    return QImage::fromData(png, "PNG").size();
}

struct Inflated {
    int levelBits = -1;
    QByteArray rows;
};

// Walks the chunks after the 8-byte signature. A chunk takes 4 bytes of length, 4 of type, its
// data and 4 of CRC, hence the step of 12 + length.
Inflated inflateIdat(const QByteArray &png) {
    QByteArray idat;
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so they are joined before
            // inflating.
            idat += png.mid(at + 8, length);
        }
        at += 12 + length;
    }
    Inflated result;
    if (idat.size() < 2) {
        return result;
    }
    // The top two bits of the second zlib header byte record the level group: 0x9C gives 2, the
    // default level 6, and 0xDA gives 3, levels 7 to 9.
    result.levelBits = (uchar(idat.at(1)) >> 6) & 3;
    QByteArray out(64 << 20, Qt::Uninitialized);
    uLongf outLength = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &outLength, reinterpret_cast<const Bytef *>(idat.constData()),
                   uLong(idat.size())) == Z_OK) {
        out.resize(qsizetype(outLength));
        result.rows = out;
    }
    return result;
}

QImage noise(int width, int height) {
    QImage picture(width, height, QImage::Format_RGBA8888);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = random.generate() | 0xFF000000u;
        }
    }
    return picture;
}

TEST(BrandImageSizes, TargetAndShrinkSizes) {
    const struct {
        QSize header;
        QSize target;
    } cases[] = {{{600, 800}, {600, 800}},   {{2400, 1600}, {1200, 800}}, {{1000, 4000}, {400, 1600}},
                 {{1, 5000}, {1, 1600}},     {{8000, 3125}, {1200, 469}}, {{1, 1}, {1, 1}}};
    // Pictures are fitted into 1200 × 1600 and not enlarged. 8000 × 3125 scales by 1200 / 8000 =
    // 0.15, and 468.75 rounds to 469; 1 × 5000 scales by 0.32, but the width stays at 1.
    for (const auto &c : cases) {
        EXPECT_EQ(image::targetSize(c.header), c.target) << c.header.width() << "x" << c.header.height();
    }
    // A round takes 0.8 of both sides: 1200 × 1600 gives 960 × 1280, then 768 × 1024. The starting
    // size is not in the list.
    EXPECT_EQ(image::shrinkSizes({1200, 1600}),
              (QList<QSize>{{960, 1280}, {768, 1024}, {614, 819}, {491, 655}, {393, 524}, {314, 419}, {251, 335},
                            {201, 268}}));
    EXPECT_EQ(image::shrinkSizes({1, 1}).constLast(), QSize(1, 1));
}

TEST(BrandImageNormalizer, TheFileSizeLimitHoldsAtItsBoundary) {
    QTemporaryDir folder;
    QByteArray jpeg = encoded(solid(40, 30), "JPEG", 90);
    ASSERT_EQ(image::sniff(jpeg), image::Format::jpeg);
    // Trailing bytes after the end of the image are ignored by decoders.
    jpeg.append(QByteArray(image::kMaxFileBytes - jpeg.size(), '\0'));
    for (const qsizetype extra : {0, 1}) {
        const QString path = folder.filePath(u"photo-%1.png"_s.arg(extra));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg + QByteArray(extra, '\0'));
        file.close();
        if (extra == 0) {
            const QByteArray result = image::normalizeNow(image::readFile(path));
            EXPECT_EQ(sizeOf(result), QSize(40, 30));
        } else {
            // One byte too many is refused on both ways in: when a file is read, and when bytes
            // are handed straight to the normalizer.
            EXPECT_EQ(messageOf<FormatException>([&] { image::readFile(path); }), QString());
            EXPECT_EQ(messageOf<FormatException>([&] { image::normalizeNow(jpeg + QByteArray(1, '\0')); }),
                      QString());
        }
    }
}

TEST(BrandImageNormalizer, HeadersOutsideTheLimitsAndOtherFormatsAreRefused) {
    // 8000 × 3126 is 25,008,000 pixels, just over the 25,000,000 of the picture accepted in the
    // next test. 8001 × 10 has few pixels and fails on its width. The bare PNG signature and JPEG
    // marker are recognisable starts with no size to read.
    const QByteArray refused[] = {
        headerOnly(8000, 3126),
        headerOnly(8001, 10),
        headerOnly(0, 10),
        QByteArrayLiteral("GIF89a\x08\x00\x08\x00\x80\x00\x00"),
        encoded(solid(8, 8), "BMP"),
        QByteArrayLiteral("\x89PNG\r\n\x1A\n"),
        QByteArrayLiteral("\xFF\xD8\xFF"),
        QByteArray(),
    };
    for (const QByteArray &bytes : refused) {
        EXPECT_EQ(messageOf<FormatException>([&] { image::normalizeNow(bytes); }), QString())
            << bytes.left(12).toHex().toStdString();
    }
}

TEST(BrandImageNormalizer, TheLargestHeaderIsAcceptedAndScaled) {
    const QByteArray png = image::encodePng(solid(8000, 3125), 1);
    const QByteArray result = image::normalizeNow(png);
    EXPECT_EQ(sizeOf(result), QSize(1200, 469));
    EXPECT_NO_THROW(checkBrandPng(result));
}

TEST(BrandImageNormalizer, ANoisyImageGoesThroughTheRoundsOrIsRefused) {
    const QByteArray png = encoded(noise(1200, 1600), "PNG");
    // Random pixels hardly compress, so the picture starts over the result limit. It already has
    // the largest target size, so only the shrinking rounds can make it fit.
    ASSERT_GT(png.size(), image::kMaxResultBytes);
    try {
        const QByteArray result = awaitTask(normalizeDocumentBrandImage(png));
        EXPECT_LE(result.size(), image::kMaxResultBytes);
        // The list leaves out 1200 × 1600, so a match proves that at least one round was run.
        EXPECT_TRUE(image::shrinkSizes({1200, 1600}).contains(sizeOf(result)));
        EXPECT_NO_THROW(checkBrandPng(result));
    } catch (const FormatException &failure) {
        EXPECT_EQ(failure.message(), u"Image trop complexe après compression"_s);
    }
}

TEST(BrandImageEncoder, EveryRowIsPaethAtTheAskedLevelAndDecodesBack) {
    QImage picture = noise(37, 23);
    picture.setPixelColor(3, 4, QColor(10, 20, 30, 0));
    const QImage resized = image::boxResize(picture, {30, 18});
    const QByteArray shrunk = image::encodePng(resized, image::kShrinkLevel);
    const QByteArray tinted = tintDocumentBrandImage(image::encodePng(picture, 9), u"#1565C0"_s);
    // The tinted PNG comes from a level 9 source yet must carry level bits 2, so the level is set
    // by the tinting and not by its input. Its null picture skips the pixel comparison.
    const struct {
        QByteArray png;
        QImage pixels;
        int levelBits;
    } cases[] = {{shrunk, resized, 3}, {tinted, QImage(), 2}};
    for (const auto &c : cases) {
        const Inflated inflated = inflateIdat(c.png);
        EXPECT_EQ(inflated.levelBits, c.levelBits);
        const QSize size = sizeOf(c.png);
        // PNG puts one filter byte before the pixels of a row: 30 pixels give 1 + 30 × 4 = 121
        // bytes. A wrong total must stop the test, because the loop reads at multiples of this
        // stride. Filter 4 is Paeth.
        const qsizetype stride = 1 + qsizetype(size.width()) * 4;
        ASSERT_EQ(inflated.rows.size(), stride * size.height());
        for (int y = 0; y < size.height(); ++y) {
            EXPECT_EQ(int(inflated.rows.at(y * stride)), 4) << "row " << y;
        }
        if (!c.pixels.isNull()) {
            EXPECT_EQ(QImage::fromData(c.png, "PNG").convertToFormat(QImage::Format_RGBA8888), c.pixels);
        }
    }
}

TEST(BrandImageResize, EachPixelIsTheMeanOfWhatItCovers) {
    QImage picture(3, 1, QImage::Format_RGBA8888);
    picture.setPixelColor(0, 0, QColor(0, 0, 0, 255));
    picture.setPixelColor(1, 0, QColor(255, 255, 255, 255));
    picture.setPixelColor(2, 0, QColor(100, 50, 0, 255));
    // 1.5 source pixels per target pixel: (0 + 0.5 × 255) / 1.5 = 85, (0.5 × 255 + 100) / 1.5 = 151.67.
    const QImage half = image::boxResize(picture, {2, 1});
    EXPECT_EQ(half.pixelColor(0, 0), QColor(85, 85, 85, 255));
    // Green is (0.5 × 255 + 50) / 1.5 = 118.33 and blue is 0.5 × 255 / 1.5 = 85, so means are
    // rounded to the nearest value.
    EXPECT_EQ(half.pixelColor(1, 0), QColor(152, 118, 85, 255));
}

TEST(BrandImageTint, KeepsTransparencyAndStartsFromTheGivenImage) {
    QImage picture(4, 2, QImage::Format_RGBA8888);
    picture.fill(QColor(200, 10, 10, 255));
    picture.setPixelColor(1, 1, QColor(0, 0, 0, 0));
    picture.setPixelColor(2, 0, QColor(5, 5, 5, 128));
    const QByteArray source = image::encodePng(picture, 9);
    const QByteArray once = tintDocumentBrandImage(source, u"#00897B"_s);
    const QImage tinted = QImage::fromData(once, "PNG").convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(tinted.size(), QSize(4, 2));
    EXPECT_EQ(tinted.pixelColor(0, 0), QColor(0x00, 0x89, 0x7B, 255));
    EXPECT_EQ(tinted.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(tinted.pixelColor(2, 0), QColor(0x00, 0x89, 0x7B, 128));
    // Tinting twice gives the same bytes as the last colour alone: the new colour replaces the old
    // one without mixing, and the encoding is repeatable.
    EXPECT_EQ(tintDocumentBrandImage(tintDocumentBrandImage(source, u"#C62828"_s), u"#00897B"_s), once);
    EXPECT_EQ(messageOf<FormatException>([&] { tintDocumentBrandImage(encoded(picture, "JPEG"), u"#00897B"_s); }),
              u"PNG attendu"_s);
}

} // namespace
} // namespace ledgra
