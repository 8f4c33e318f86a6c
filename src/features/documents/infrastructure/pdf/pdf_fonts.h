#pragma once

#include "features/documents/infrastructure/pdf/pdf_style.h"

#include <QByteArray>
#include <QFont>
#include <QString>

namespace ledgra::pdf {

// The four text faces (chosen by bold and italic) or the one display face.
enum class Typeface { text, display };

struct TextStyle {
    Typeface typeface = Typeface::text;
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // A gradient paints the glyphs themselves: the text stays real, selectable text.
    Paint paint = Paint::solid(Qt::black);

    TextStyle withSize(double value) const { auto copy = *this; copy.size = value; return copy; }
    TextStyle withBold(bool value = true) const { auto copy = *this; copy.bold = value; return copy; }
    TextStyle withItalic(bool value = true) const { auto copy = *this; copy.italic = value; return copy; }
    TextStyle withUnderline(bool value = true) const { auto copy = *this; copy.underline = value; return copy; }
    TextStyle withColor(const QColor &value) const { auto copy = *this; copy.paint = Paint::solid(value); return copy; }
    TextStyle withPaint(const Paint &value) const { auto copy = *this; copy.paint = value; return copy; }
    TextStyle withTypeface(Typeface value) const { auto copy = *this; copy.typeface = value; return copy; }
    bool operator==(const TextStyle &) const = default;
};

// The font programs (TrueType or OpenType/CFF) of one document.
struct FontBytes {
    QByteArray regular;
    QByteArray bold;
    QByteArray italic;
    QByteArray boldItalic;
    QByteArray display;
};

// The five faces registered with Qt's font database. Registration is shared per
// distinct font program, so loading the same bytes for every render is cheap.
class FontSet {
public:
    // Raises FormatException when a program cannot be read as a font.
    static FontSet load(const FontBytes &bytes);

    QFont font(const TextStyle &style) const;
    QFont font(Typeface typeface, double size, bool bold, bool italic) const;

    struct Face {
        QString family;
        int weight = QFont::Normal;
        QFont::Style style = QFont::StyleNormal;
        bool operator==(const Face &) const = default;
    };
    const Face &face(Typeface typeface, bool bold, bool italic) const;
    bool operator==(const FontSet &) const = default;

private:
    Face m_regular;
    Face m_bold;
    Face m_italic;
    Face m_boldItalic;
    Face m_display;
};

} // namespace ledgra::pdf
