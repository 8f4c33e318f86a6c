#pragma once

#include "features/documents/infrastructure/pdf/pdf_fonts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

namespace ledgra {

// The five faces of every document: regular, bold, italic and bold-italic
// text, and the display face.
struct PdfFontFamily {
    pdf::FontSet fonts;
    bool operator==(const PdfFontFamily &) const = default;
};

// Reads one asset of the program by its resource path.
using PdfAssetReader = std::function<QByteArray(const QString &path)>;

// The program's asset bundle (":/assets/..."); FormatException when the asset is absent.
QByteArray readFontAsset(const QString &path);

class PdfFontLoader {
public:
    virtual ~PdfFontLoader() = default;
    // Safe to call from any thread. Raises when a font cannot be read.
    virtual PdfFontFamily load() = 0;
};

// Loads the fonts from the assets once: the first success is kept for the life
// of the loader, a failure is not, so the next render reads the assets again.
// The program builds one and hands it to every renderer.
class AssetPdfFontLoader final : public PdfFontLoader {
public:
    // In load order: regular, display, bold, italic, bold-italic.
    static const QStringList &assetPaths();

    explicit AssetPdfFontLoader(PdfAssetReader reader = readFontAsset);

    // FormatException "Police TrueType invalide." for a program shorter than
    // 12 bytes or without a TrueType or OpenType signature.
    PdfFontFamily load() override;

private:
    PdfAssetReader m_reader;
    std::mutex m_mutex;
    std::optional<PdfFontFamily> m_loaded;
};

} // namespace ledgra
