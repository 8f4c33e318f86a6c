#include "features/documents/infrastructure/renderer/pdf_font_loader.h"

#include "core/domain/ledgra_errors.h"

#include <QFile>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

void checkFontProgram(const QByteArray &bytes) {
    const bool trueType = bytes.startsWith(QByteArray("\x00\x01\x00\x00", 4));
    const bool openType = bytes.startsWith("OTTO");
    if (bytes.size() < 12 || !(trueType || openType)) {
        throw FormatException(u"Police TrueType invalide."_s);
    }
}

} // namespace

QByteArray readFontAsset(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FormatException(u"Police du document introuvable."_s);
    }
    return file.readAll();
}

const QStringList &AssetPdfFontLoader::assetPaths() {
    static const QStringList paths{u":/assets/fonts/text-regular.otf"_s, u":/assets/fonts/display-bold.otf"_s,
                                   u":/assets/fonts/text-bold.otf"_s, u":/assets/fonts/text-italic.otf"_s,
                                   u":/assets/fonts/text-bold-italic.otf"_s};
    return paths;
}

AssetPdfFontLoader::AssetPdfFontLoader(PdfAssetReader reader) : m_reader(std::move(reader)) {}

PdfFontFamily AssetPdfFontLoader::load() {
    // One lock for the whole load: callers that come while it runs wait for
    // its outcome instead of reading the assets again.
    const std::lock_guard lock(m_mutex);
    if (m_loaded) {
        return *m_loaded;
    }
    QList<QByteArray> programs;
    for (const QString &path : assetPaths()) {
        programs.append(m_reader(path));
    }
    for (const QByteArray &program : programs) {
        checkFontProgram(program);
    }
    const pdf::FontBytes bytes{.regular = programs[0],
                               .bold = programs[2],
                               .italic = programs[3],
                               .boldItalic = programs[4],
                               .display = programs[1]};
    {
        // The engine registers each font program in a table of its own that is
        // not guarded; loaders on different threads take turns.
        static std::mutex registration;
        const std::lock_guard registering(registration);
        m_loaded = PdfFontFamily{pdf::FontSet::load(bytes)};
    }
    return *m_loaded;
}

} // namespace ledgra
