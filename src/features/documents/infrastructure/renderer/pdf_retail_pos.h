#pragma once

#include "features/documents/infrastructure/renderer/pdf_render_context.h"

#include <QList>

namespace ledgra {

// The receipt of retail documents on a point-of-sale roll: shop identity,
// number and date, customer lines, a compact item table, amount lines,
// payment and notes, then the closing in its roll form. One column on a page
// as tall as its content.
class PdfRetailPos {
public:
    explicit PdfRetailPos(const PdfRenderContext &context);

    // Narrower than 70 mm: a 58 mm roll.
    bool narrow() const;
    // 7 pt on a narrow roll, else 8.
    double baseSize() const { return narrow() ? 7 : 8; }
    double cellSize() const { return narrow() ? 6.5 : 7.5; }

    QList<pdf::Element> build() const;
    pdf::Element itemTable() const;
    pdf::Element amounts() const;
    // The money text without its final currency code: "2 500".
    static QString amountWithoutCode(const Money &amount);

private:
    QList<pdf::Element> identity() const;
    QList<pdf::Element> customerLines() const;

    const PdfRenderContext &m_context;
};

} // namespace ledgra
