#pragma once

#include "core/domain/entity_id.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/invoice_origin.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <optional>

namespace ledgra {

// The commercial origin of an issued invoice, in the schema "public". No
// error mapping: backend refusals pass unchanged, replies that do not fit are
// the decoder's FormatException.
class SupabaseInvoiceOriginRepository {
public:
    explicit SupabaseInvoiceOriginRepository(std::shared_ptr<LedgraRemoteTransport> transport);

    QCoro::Task<InvoiceOrigin> read(WorkspaceId workspaceId, InvoiceId invoiceId);
    // Sets or clears the lead source on the origin's revision with the trimmed
    // reason, then reads the origin again; its answer is not read. A refused
    // save fails with the refusal and reads nothing.
    QCoro::Task<InvoiceOrigin> save(InvoiceOrigin origin, std::optional<QString> leadSource, QString reason);

private:
    std::shared_ptr<LedgraRemoteTransport> m_transport;
};

} // namespace ledgra
