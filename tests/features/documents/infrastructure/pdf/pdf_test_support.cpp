#include "pdf_test_support.h"

#include <QFile>

namespace ledgra::pdf::testing {

QByteArray assetBytes(const QString &relativePath) {
    const QString root = qEnvironmentVariable("LEDGRA_TEST_ASSETS");
    QFile file(root.isEmpty() ? QStringLiteral(":/assets/") + relativePath : root + u'/' + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

const FontSet &documentFonts() {
    static const FontSet fonts = FontSet::load({assetBytes(QStringLiteral("fonts/text-regular.otf")),
                                                assetBytes(QStringLiteral("fonts/text-bold.otf")),
                                                assetBytes(QStringLiteral("fonts/text-italic.otf")),
                                                assetBytes(QStringLiteral("fonts/text-bold-italic.otf")),
                                                assetBytes(QStringLiteral("fonts/display-bold.otf"))});
    return fonts;
}

} // namespace ledgra::pdf::testing
