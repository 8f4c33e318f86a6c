/*
 * Derives, from one render request, the surface, colours, page geometry and single-page mode that
 * the document's sections share. The constructor settles them once, and the sections then read the
 * finished context by reference. The footer is a free function taking the context, so that the
 * height left for content can be worked out by measuring a real footer.
 */
#include "features/documents/infrastructure/renderer/pdf_render_context.h"

#include "core/domain/ledgra_errors.h"
#include "features/documents/infrastructure/renderer/pdf_measure.h"

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

pdf::PageFormat pageFormatOf(const BillDocumentSnapshot &snapshot, const BillDocumentLayout &layout) {
    const DocumentInsetsMm &insets = layout.insets();
    const pdf::Insets margins{pdf::millimetres(insets.top()), pdf::millimetres(insets.right()),
                              pdf::millimetres(insets.bottom()), pdf::millimetres(insets.left())};
    const double heightMm = layout.heightMm().value_or(estimatedPosHeightMm(snapshot));
    return pdf::PageFormat{pdf::millimetres(layout.widthMm()), pdf::millimetres(heightMm), margins};
}

} // namespace

// Members are initialised in their order of declaration, and the later ones build on `request`. By
// then `renderRequest` has been moved from, so the initialisers must read the member and not the
// parameter. Moving `request` below `isPos`, `colors` or `pageFormat` in the struct would make
// them read an unset request.
PdfRenderContext::PdfRenderContext(BillDocumentRenderRequest renderRequest, pdf::FontSet documentFonts,
                                   const QString &darkIdentityWorkspace)
    : request(std::move(renderRequest)), fonts(std::move(documentFonts)), darkIdentityWorkspaceId(darkIdentityWorkspace),
      isPos(request.documentTemplate().layout().surface() == DocumentSurfaceKind::pos),
      colors(request, darkIdentityWorkspace),
      pageFormat(pageFormatOf(request.snapshot(), request.documentTemplate().layout())),
      singlePage(isPos && request.documentTemplate().presentation().has_value()) {
    // Drops the height even when the layout sets one; flowContentHeight() then has no upper bound
    // for such a roll.
    if (singlePage) {
        pageFormat.height = std::nullopt;
    }
}

// Callers get a reference into the request held here, so it must not outlive the context.
const DocumentPresentation &PdfRenderContext::requirePresentation() const {
    if (!presentation()) {
        throw StateException(u"Présentation documentaire requise"_s);
    }
    return *presentation();
}

double PdfRenderContext::flowContentHeight() const {
    // Page 1 of 1 stands in for all pages. The name is held to one line, so a long one does not
    // make the footer taller.
    const double footer = measuredHeight(fonts, pdfRunningFooter(*this, {1, 1}), contentWidth());
    return pageFormat.height.value_or(pdf::unbounded) - pageFormat.margins.vertical() - footer;
}

pdf::TextStyle PdfRenderContext::baseStyle(double size) const {
    return pdf::TextStyle{pdf::Typeface::text, size}.withColor(colors.bodyText());
}

pdf::Element pdfRunningFooter(const PdfRenderContext &context, const pdf::PageContext &page) {
    QString name = context.presentation() ? context.presentation()->value(u"name"_s) : QString();
    // A missing presentation and an empty brand name both end here, with the seller's display
    // name.
    if (name.isEmpty()) {
        name = context.snapshot().seller().displayName();
    }
    const pdf::TextStyle style = context.colors.bodyStyle(context.size(6, 7), true);
    return pdf::row({pdf::text(name, style, {.maxLines = 1}).withFlex(1).withTag(u"footer:name"_s),
                     pdf::text(QString::number(page.pageNumber) + u'/' + QString::number(page.pageCount), style)
                         .withTag(u"footer:page"_s)},
                    {.main = pdf::MainAxis::spaceBetween, .cross = pdf::CrossAxis::center})
        .withTag(u"footer"_s);
}

double estimatedPosHeightMm(const BillDocumentSnapshot &snapshot) {
    qint64 units = 0;
    for (const BillDocumentLineSnapshot &line : snapshot.lines()) {
        // Adding 23 before the integer division rounds up: 30 characters give 53 / 24 = 2, so the
        // line counts 3 units, while an empty description counts 1. Ten such 30-character lines
        // make 30 units, or 220 mm; a single one would give 85 mm and is raised to 110.
        units += 1 + (line.description().size() + 23) / 24;
    }
    return std::clamp(70.0 + 5.0 * double(units), 110.0, 297.0);
}

} // namespace ledgra
