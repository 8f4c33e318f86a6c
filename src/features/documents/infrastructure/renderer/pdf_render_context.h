#pragma once

#include "features/documents/application/document_rendering_ports.h"
#include "features/documents/infrastructure/pdf/pdf_document.h"
#include "features/documents/infrastructure/renderer/pdf_invoice_colors.h"

#include <optional>

namespace ledgra {

// What every section of one render reads: the request (already in its display
// currency), the faces, the surface and the colours, and the page geometry.
struct PdfRenderContext {
    PdfRenderContext(BillDocumentRenderRequest renderRequest, pdf::FontSet documentFonts,
                     const QString &darkIdentityWorkspaceId =
                         DocumentInvoiceColors::defaultDarkIdentityWorkspaceId());

    BillDocumentRenderRequest request;
    pdf::FontSet fonts;
    // The one workspace whose identity band is dark and framed by its bottom rule alone.
    QString darkIdentityWorkspaceId;
    bool isPos;
    PdfInvoiceColors colors;
    // Margins from the layout's insets; the height is the layout's, else the
    // estimated roll height.
    pdf::PageFormat pageFormat;
    // One page as tall as its content (a roll with a presentation), no footer.
    bool singlePage;

    const BillDocumentSnapshot &snapshot() const { return request.snapshot(); }
    const std::optional<DocumentPresentation> &presentation() const {
        return request.documentTemplate().presentation();
    }
    // The presentation of a layout that cannot do without one; StateException otherwise.
    const DocumentPresentation &requirePresentation() const;
    // A size of the roll / A4 pair.
    double size(double roll, double a4) const { return isPos ? roll : a4; }
    double contentWidth() const { return pageFormat.width - pageFormat.margins.horizontal(); }
    // The height that a flow page leaves for content beside its running footer.
    double flowContentHeight() const;
    // Texts given no colour of their own: the brand's body-text colour.
    pdf::TextStyle baseStyle(double size) const;
};

// The flow pages' footer: the brand (or seller) name on the left, "n/N" on the right.
pdf::Element pdfRunningFooter(const PdfRenderContext &context, const pdf::PageContext &page);

// Height of a roll page without its own height, in millimetres: 70 + 5 per
// line and per 24 characters of description, within 110..297.
double estimatedPosHeightMm(const BillDocumentSnapshot &snapshot);

} // namespace ledgra
