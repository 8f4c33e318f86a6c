/*
 * Registers font programs with Qt and hands out QFont objects that select them by family, weight
 * and slant. FontSet::load() passes the five programs through registerFace(), which remembers each
 * result under a hash of the bytes; face() then picks one and font() adds the size and rendering
 * settings.
 */
#include "features/documents/infrastructure/pdf/pdf_fonts.h"

#include "core/domain/ledgra_errors.h"

#include <QCryptographicHash>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>

namespace ledgra::pdf {
namespace {

FontSet::Face registerFace(const QByteArray &bytes) {
    // Qt keeps every registered program for the life of the process; register
    // each distinct program once. Only the GUI thread lays out documents.
    static QHash<QByteArray, FontSet::Face> registered;
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    if (const auto found = registered.constFind(key); found != registered.constEnd()) {
        return *found;
    }
    // The size is arbitrary here. The raw font serves to check the program before it is registered
    // and to read its weight and slant.
    const QRawFont raw(bytes, 12);
    const int id = raw.isValid() ? QFontDatabase::addApplicationFontFromData(bytes) : -1;
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty()) {
        throw FormatException(QStringLiteral("Police du document illisible."));
    }
    // Oblique is recorded as italic, so a face is either upright or italic.
    FontSet::Face face{families.first(), raw.weight(),
                       raw.style() == QFont::StyleNormal ? QFont::StyleNormal : QFont::StyleItalic};
    registered.insert(key, face);
    return face;
}

} // namespace

FontSet FontSet::load(const FontBytes &bytes) {
    FontSet set;
    set.m_regular = registerFace(bytes.regular);
    set.m_bold = registerFace(bytes.bold);
    set.m_italic = registerFace(bytes.italic);
    set.m_boldItalic = registerFace(bytes.boldItalic);
    set.m_display = registerFace(bytes.display);
    return set;
}

const FontSet::Face &FontSet::face(Typeface typeface, bool bold, bool italic) const {
    // There is one display face, so bold and italic have no effect on it.
    if (typeface == Typeface::display) {
        return m_display;
    }
    if (bold) {
        return italic ? m_boldItalic : m_bold;
    }
    return italic ? m_italic : m_regular;
}

QFont FontSet::font(Typeface typeface, double size, bool bold, bool italic) const {
    const Face &chosen = face(typeface, bold, italic);
    QFont font(chosen.family);
    font.setWeight(static_cast<QFont::Weight>(chosen.weight));
    font.setStyle(chosen.style);
    // Point sizes are device pixels on the 72 dpi devices used for layout and writing.
    font.setPointSizeF(size);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without font merging a glyph missing from the face is not borrowed from another installed
    // font.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoFontMerging));
    font.setKerning(true);
    return font;
}

// Underline is not part of a face; it is set on the finished font.
QFont FontSet::font(const TextStyle &style) const {
    QFont result = font(style.typeface, style.size, style.bold, style.italic);
    result.setUnderline(style.underline);
    return result;
}

} // namespace ledgra::pdf
