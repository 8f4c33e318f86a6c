#pragma once

#include "core/domain/entity_id.h"
#include "features/pellik/domain/delivery_invoice_state.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <memory>

namespace ledgra {

class LedgraRemoteTransport;

// Reads who physically picked up an invoice's goods. The function is no read
// name of the transport: each call empties its read caches.
class DeliveryInvoiceAuthors {
public:
    explicit DeliveryInvoiceAuthors(std::shared_ptr<LedgraRemoteTransport> transport);

    QCoro::Task<QList<DeliveryPhysicalAuthor>> read(WorkspaceId workspaceId, InvoiceId invoiceId) const;
    const std::shared_ptr<LedgraRemoteTransport> &transport() const noexcept { return m_transport; }

private:
    std::shared_ptr<LedgraRemoteTransport> m_transport;
};

} // namespace ledgra
