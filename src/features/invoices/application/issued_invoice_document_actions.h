#pragma once

#include "core/domain/entity_id.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/documents/application/document_output_ports.h"
#include "features/documents/application/document_rendering_ports.h"
#include "features/invoices/domain/invoice_draft_format.h"
#include "features/invoices/domain/issued_invoice_document.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace ledgra {

class SupabaseIssuedInvoiceRepository;

// Outputs of an issued invoice, always from the PDF the backend keeps: the
// first output of a format renders the frozen snapshot and uploads it, every
// output then hands out the stored bytes checked against their digest, so
// every copy is the same document. Nothing is kept between calls: each
// preparation reads the invoice and its archive again.
class IssuedInvoiceDocumentActions {
public:
    static constexpr const char *kPrintProfileId = "issued-a4-dialog";

    IssuedInvoiceDocumentActions(std::shared_ptr<SupabaseIssuedInvoiceRepository> repository,
                                 std::shared_ptr<LedgraRemoteTransport> transport,
                                 std::shared_ptr<BillDocumentRenderer> renderer,
                                 std::shared_ptr<BillDocumentLocalPdfExportPort> exportPort,
                                 std::shared_ptr<BillDocumentPrintPort> printPort);

    // The invoice read again, its archive of that format, and the file name
    // its number and kind give.
    QCoro::Task<PdfExportRequest> prepareExport(WorkspaceId workspaceId, InvoiceId invoiceId,
                                                InvoiceDocumentFormat format) const;
    // The stored A4 PDF, made first when there is none (see
    // IssuedInvoiceArchiveDecoder::a4 for what a stored record must be).
    QCoro::Task<RenderedPdfDocument> prepare(IssuedInvoiceDocument document) const;
    // A4 and roll documents alike go through the print dialog profile, which
    // takes the document's own surface.
    QCoro::Task<BillDocumentPrintResult> printPrepared(RenderedPdfDocument document) const;
    QCoro::Task<LocalPdfExportResult> exportPrepared(PdfExportRequest request) const;

    struct Parts {
        std::shared_ptr<SupabaseIssuedInvoiceRepository> repository;
        std::shared_ptr<LedgraRemoteTransport> transport;
        std::shared_ptr<BillDocumentRenderer> renderer;
        std::shared_ptr<BillDocumentLocalPdfExportPort> exportPort;
        std::shared_ptr<BillDocumentPrintPort> printPort;
    };

private:
    // Shared with the calls in flight, which may outlive the actions.
    std::shared_ptr<const Parts> m_parts;
};

} // namespace ledgra
