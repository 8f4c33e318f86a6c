#pragma once

#include "core/domain/clock.h"
#include "core/domain/entity_id.h"
#include "features/documents/application/document_output_ports.h"
#include "features/documents/application/document_rendering_ports.h"
#include "features/invoices/domain/invoice_draft_format.h"
#include "features/invoices/domain/issued_invoice_document.h"

#include <qcoro/qcorotask.h>

#include <QTimeZone>

#include <functional>
#include <memory>

namespace ledgra {

class InvoiceFinancialRepository;

// Prepares, prints and saves the payment statement of an issued invoice. Each
// preparation reads the invoice and its money afresh and checks that the
// rendered PDF is the statement of the invoice asked for; nothing is kept.
class InvoicePaymentStatementActions {
public:
    static constexpr const char *kPrintProfileId = "reglement-print-dialog";
    using IssuedInvoiceRead = std::function<QCoro::Task<IssuedInvoiceDocument>(WorkspaceId, InvoiceId)>;

    // The clock and zone give the statement's moment (by default the system's zone).
    InvoicePaymentStatementActions(IssuedInvoiceRead readIssued, std::shared_ptr<InvoiceFinancialRepository> financial,
                                   std::shared_ptr<BillDocumentRenderer> renderer,
                                   std::shared_ptr<BillDocumentLocalPdfExportPort> saving,
                                   std::shared_ptr<BillDocumentPrintPort> printing, LedgraClock &clock,
                                   QTimeZone zone = QTimeZone::systemTimeZone());

    // "Facture hors périmètre demandé." when the read gives another invoice;
    // the factory's refusals; "Document de règlement hors périmètre." when the
    // rendered document belongs elsewhere. Reads and renderer failures pass.
    QCoro::Task<PdfExportRequest> prepareExport(WorkspaceId workspaceId, InvoiceId invoiceId,
                                                InvoiceDocumentFormat format) const;
    QCoro::Task<BillDocumentPrintResult> printPrepared(RenderedPdfDocument rendered) const;
    QCoro::Task<LocalPdfExportResult> exportPrepared(PdfExportRequest request) const;

private:
    struct Parts {
        IssuedInvoiceRead readIssued;
        std::shared_ptr<InvoiceFinancialRepository> financial;
        std::shared_ptr<BillDocumentRenderer> renderer;
        std::shared_ptr<BillDocumentLocalPdfExportPort> saving;
        std::shared_ptr<BillDocumentPrintPort> printing;
        LedgraClock *clock;
        QTimeZone zone;
    };
    std::shared_ptr<const Parts> m_parts;
};

} // namespace ledgra
