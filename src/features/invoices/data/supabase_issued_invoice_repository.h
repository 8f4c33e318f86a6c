#pragma once

#include "core/domain/entity_id.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/issued_invoice_document.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace ledgra {

// Reads an issued invoice back as the backend froze it.
class SupabaseIssuedInvoiceRepository {
public:
    explicit SupabaseIssuedInvoiceRepository(std::shared_ptr<LedgraRemoteTransport> transport);

    // The document, its author, its presentation and its shop identity, read
    // at once and decoded together. A failure of any call fails the read with
    // that failure as it is; a reply that does not fit is a FormatException.
    QCoro::Task<IssuedInvoiceDocument> read(WorkspaceId workspaceId, InvoiceId invoiceId);

private:
    std::shared_ptr<LedgraRemoteTransport> m_transport;
};

} // namespace ledgra
