#pragma once

#include "features/documents/application/document_rendering_ports.h"
#include "features/documents/domain/document_invoice_colors.h"
#include "features/documents/infrastructure/pdf/pdf_document.h"
#include "features/documents/infrastructure/renderer/pdf_font_loader.h"

#include <memory>

namespace ledgra {

// Renders a snapshot with its template to PDF bytes: display currency, fonts,
// metadata, one roll page or a paginated flow with its running footer, the
// page-height limit and the digest. Every failure after the fonts are loaded
// is pdfGenerationFailed, so no document data leaves in a message.
class PdfDocumentRenderer final : public BillDocumentRenderer {
public:
    explicit PdfDocumentRenderer(std::shared_ptr<PdfFontLoader> fonts,
                                 QString darkIdentityWorkspaceId =
                                     DocumentInvoiceColors::defaultDarkIdentityWorkspaceId());

    QCoro::Task<RenderedPdfDocument> renderPdf(BillDocumentRenderRequest request) override;

    // The same work without suspending. It touches no widget or pixmap, so
    // the composer's preview may run it on a worker thread.
    RenderedPdfDocument render(const BillDocumentRenderRequest &request) const;

    // The request in its display currency, rebuilt (and so checked) again.
    static BillDocumentRenderRequest displayRequest(const BillDocumentRenderRequest &request);
    static pdf::DocumentMetadata metadata(const BillDocumentRenderRequest &request);

private:
    RenderedPdfDocument renderGuarded(const BillDocumentRenderRequest &request, const PdfFontFamily &fonts) const;

    std::shared_ptr<PdfFontLoader> m_fonts;
    QString m_darkIdentityWorkspaceId;
};

} // namespace ledgra
