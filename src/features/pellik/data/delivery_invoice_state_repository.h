#pragma once

#include "core/domain/entity_id.h"
#include "features/pellik/domain/delivery_invoice_state.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace ledgra {

class LedgraRemoteTransport;

// Reads the delivery product's state of one invoice. The function is no read
// name of the transport: each call empties its read caches.
class DeliveryInvoiceStateRepository {
public:
    explicit DeliveryInvoiceStateRepository(std::shared_ptr<LedgraRemoteTransport> transport);

    QCoro::Task<DeliveryInvoiceState> read(WorkspaceId workspaceId, InvoiceId invoiceId) const;
    const std::shared_ptr<LedgraRemoteTransport> &transport() const noexcept { return m_transport; }

private:
    std::shared_ptr<LedgraRemoteTransport> m_transport;
};

} // namespace ledgra
