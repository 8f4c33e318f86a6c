#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/documents/application/document_rendering_ports.h"
#include "features/documents/domain/bill_document_template.h"
#include "features/invoices/domain/invoice_draft_format.h"
#include "features/invoices/domain/issued_invoice_document.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace ledgra {

// The receipt-roll copies of an issued invoice, one stored PDF per roll width,
// made from the issued snapshot by the first output of that width.
class IssuedInvoicePosActions {
public:
    IssuedInvoicePosActions(std::shared_ptr<LedgraRemoteTransport> transport,
                            std::shared_ptr<BillDocumentRenderer> renderer);

    // The stored roll PDF of that width, at its stored page size. Argument
    // error "POS requis" for a4; transport, render and upload failures and
    // the archive's refusals (see IssuedInvoiceArchiveDecoder::pos) pass on.
    QCoro::Task<RenderedPdfDocument> prepare(IssuedInvoiceDocument document, InvoiceDocumentFormat format) const;

    // The issued A4 template on the roll: "issued-pos80-v1" named "POS 80 mm"
    // (or the 58 mm twin), with the A4 template's kinds, theme, blocks,
    // revision and brand presentation. "POS requis" for a4.
    static BillDocumentTemplate rollTemplate(const IssuedInvoiceDocument &document, InvoiceDocumentFormat format);

private:
    std::shared_ptr<LedgraRemoteTransport> m_transport;
    std::shared_ptr<BillDocumentRenderer> m_renderer;
};

} // namespace ledgra
