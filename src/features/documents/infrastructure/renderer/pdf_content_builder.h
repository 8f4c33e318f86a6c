#pragma once

#include "features/documents/infrastructure/renderer/pdf_render_context.h"

#include <QList>

namespace ledgra {

// Which layout fills the pages of a render.
enum class PdfLayoutChoice { retailA4, retailPos, training, standard };

// The page format and content of one render: chooses the layout from the
// surface, the presentation's model and the document kind.
class PdfContentBuilder {
public:
    explicit PdfContentBuilder(const PdfRenderContext &context);

    static PdfLayoutChoice choose(const BillDocumentRenderRequest &request);

    PdfLayoutChoice layoutChoice() const { return choose(m_context.request); }
    const pdf::PageFormat &pageFormat() const { return m_context.pageFormat; }
    const pdf::Insets &margins() const { return m_context.pageFormat.margins; }
    QList<pdf::Element> build() const;
    pdf::Element footer(const pdf::PageContext &page) const;

private:
    const PdfRenderContext &m_context;
};

} // namespace ledgra
