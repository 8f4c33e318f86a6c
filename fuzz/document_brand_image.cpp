// An imported brand image file: the normaliser refuses only with
// FormatException, and whatever it accepts is a PNG within the presentation's
// image limits. The same bytes as a stored image for the tint: refused with
// "PNG attendu" or recoloured at the same size.
#include "features/documents/domain/document_presentation.h"
#include "features/documents/presentation/document_brand_image_normalizer.h"

#include "fuzz_support.h"

#include <QGuiApplication>
#include <QImage>

using namespace ledgra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);

    const QByteArray bytes = fuzz::bytesOf(data, size);
    QByteArray normalized;
    if (fuzz::accepts<FormatException>([&] { normalized = document_brand_image::normalizeNow(bytes); })) {
        fuzz::require(fuzz::accepts<FormatException>([&] { checkBrandPng(normalized); }) &&
                          normalized.size() <= document_brand_image::kMaxResultBytes,
                      "a normalised image is a PNG within the image limits");
        const QSize size = QImage::fromData(normalized, "PNG").size();
        fuzz::require(size.width() >= 1 && size.width() <= document_brand_image::kMaxWidth && size.height() >= 1 &&
                          size.height() <= document_brand_image::kMaxHeight,
                      "a normalised image fits in 1200 x 1600");
    }
    QByteArray tinted;
    if (fuzz::accepts<FormatException>([&] { tinted = tintDocumentBrandImage(bytes, QStringLiteral("#1565C0")); })) {
        fuzz::require(QImage::fromData(tinted, "PNG").size() == document_brand_image::decodePng(bytes).size(),
                      "a tint keeps the dimensions");
    }
    return 0;
}
