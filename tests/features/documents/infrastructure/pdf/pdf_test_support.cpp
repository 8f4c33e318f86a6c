/*
 * Reads test files from the folder in LEDGRA_TEST_ASSETS, or from the Qt resources under :/assets/
 * when it is unset, builds the font set from them, and writes output to disk on request.
 */
#include "pdf_test_support.h"

#include <QDir>
#include <QFile>

namespace ledgra::pdf::testing {

// A file that won't open gives an empty array, not an error, so a wrong path shows up only where
// the bytes are used.
QByteArray assetBytes(const QString &relativePath) {
    const QString root = qEnvironmentVariable("LEDGRA_TEST_ASSETS");
    QFile file(root.isEmpty() ? QStringLiteral(":/assets/") + relativePath : root + u'/' + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Loaded on the first call and then shared, so changing LEDGRA_TEST_ASSETS later has no effect.
const FontSet &documentFonts() {
    static const FontSet fonts = FontSet::load({assetBytes(QStringLiteral("fonts/text-regular.otf")),
                                                assetBytes(QStringLiteral("fonts/text-bold.otf")),
                                                assetBytes(QStringLiteral("fonts/text-italic.otf")),
                                                assetBytes(QStringLiteral("fonts/text-bold-italic.otf")),
                                                assetBytes(QStringLiteral("fonts/display-bold.otf"))});
    return fonts;
}

void keepForLooking(const QByteArray &bytes, const QString &name) {
    const QString folder = qEnvironmentVariable("LEDGRA_PDF_SAMPLES");
    if (!folder.isEmpty()) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(bytes);
        }
    }
}

} // namespace ledgra::pdf::testing
