#pragma once

#include "features/documents/infrastructure/pdf/pdf_element.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace ledgra {

// Text whose box is its glyphs' ink, filled with a gradient. The glyphs stay
// real text, so the number band can still be read and searched.
class PdfGradientText {
public:
    // The ink box of the text in the base face at `size`, relative to the
    // baseline origin (top is negative).
    static QRectF glyphBox(const pdf::FontSet &fonts, const QString &text, double size, bool bold);
    static pdf::Element element(const pdf::FontSet &fonts, const QString &text, double size,
                                const pdf::LinearGradient &gradient, bool bold);
};

// A dashed vertical line filled with a gradient: 3-pt dashes with 3-pt gaps,
// counted from the bottom edge.
class PdfGradientSeparator {
public:
    static constexpr double kPreferredWidth = 1;
    static constexpr double kPreferredHeight = 50;

    static QList<QRectF> dashes(const QSizeF &box);
    static pdf::Element element(const pdf::LinearGradient &gradient);
};

} // namespace ledgra
