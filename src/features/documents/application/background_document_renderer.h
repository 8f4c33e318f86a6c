#pragma once

#include "features/documents/application/document_rendering_ports.h"

#include <functional>

namespace ledgra {

// Lays a document out and writes it on a worker thread, so that the screen
// stays responsive while a long document renders; the result (or failure) is
// handed back on the thread of the program's event loop. The render function
// must work on immutable inputs only.
class BackgroundBillDocumentRenderer final : public BillDocumentRenderer {
public:
    using Render = std::function<RenderedPdfDocument(const BillDocumentRenderRequest &request)>;

    explicit BackgroundBillDocumentRenderer(Render render);

    QCoro::Task<RenderedPdfDocument> renderPdf(BillDocumentRenderRequest request) override;

private:
    Render m_render;
};

} // namespace ledgra
