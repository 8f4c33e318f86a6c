/*
 * Picks one of four layouts for a render and delegates the page content to that layout's class.
 * choose() reads the request alone, so it can be called without a context; build() follows its
 * answer and puts a tagged marker first. The footer comes from pdfRunningFooter() whatever the
 * layout.
 */
#include "features/documents/infrastructure/renderer/pdf_content_builder.h"

#include "features/documents/infrastructure/renderer/pdf_retail_layout.h"
#include "features/documents/infrastructure/renderer/pdf_retail_pos.h"
#include "features/documents/infrastructure/renderer/pdf_standard_flow.h"
#include "features/documents/infrastructure/renderer/pdf_training_layout.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

PdfContentBuilder::PdfContentBuilder(const PdfRenderContext &context) : m_context(context) {}

// Each special layout needs its own model and a template without visible blocks. A request without
// a presentation has an empty model and so ends at standard.
PdfLayoutChoice PdfContentBuilder::choose(const BillDocumentRenderRequest &request) {
    const BillDocumentTemplate &documentTemplate = request.documentTemplate();
    const bool pos = documentTemplate.layout().surface() == DocumentSurfaceKind::pos;
    const bool noBlocks = documentTemplate.visibleBlocks().isEmpty();
    const QString model = documentTemplate.presentation() ? documentTemplate.presentation()->model() : QString();
    const BillDocumentKind kind = request.snapshot().kind();
    if (!pos && model == u"retail"_s && (kind == BillDocumentKind::invoice || request.isSettlementStatement()) &&
        noBlocks) {
        return PdfLayoutChoice::retailA4;
    }
    // The roll excludes credit notes only, while A4 above admits invoices and settlement
    // statements only. A kind added to the enum would thus get the retail layout on a roll but,
    // unless it is a settlement statement, the standard one on A4.
    if (pos && model == u"retail"_s && kind != BillDocumentKind::creditNote && noBlocks) {
        return PdfLayoutChoice::retailPos;
    }
    // Without operating terms, a training document goes to the standard flow.
    if (!pos && model == u"training"_s && request.snapshot().operatingTermsV1() && noBlocks) {
        return PdfLayoutChoice::training;
    }
    return PdfLayoutChoice::standard;
}

QList<pdf::Element> PdfContentBuilder::build() const {
    // A marker of no size at the top of the first page names the layout.
    const auto tagged = [](QList<pdf::Element> content, const QString &tag) {
        content.prepend(pdf::verticalGap(0).withTag(tag));
        return content;
    };
    switch (layoutChoice()) {
    case PdfLayoutChoice::retailA4: return tagged(PdfRetailLayout(m_context).build(), u"layout:retail-a4"_s);
    case PdfLayoutChoice::retailPos: return tagged(PdfRetailPos(m_context).build(), u"layout:retail-pos"_s);
    case PdfLayoutChoice::training: return tagged(PdfTrainingLayout(m_context).build(), u"layout:training"_s);
    // Leaves the switch for the return below, which also gives the function a result on every
    // path.
    case PdfLayoutChoice::standard: break;
    }
    return tagged(PdfStandardFlow(m_context).build(), u"layout:standard"_s);
}

pdf::Element PdfContentBuilder::footer(const pdf::PageContext &page) const { return pdfRunningFooter(m_context, page); }

} // namespace ledgra
