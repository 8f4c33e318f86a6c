#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/invoice_creation_context.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

namespace ledgra {

// The numbering state of a shop. Over the writing transport, which the
// creation-context read reuses.
class SupabaseInvoiceNumberingRepository {
public:
    explicit SupabaseInvoiceNumberingRepository(LedgraRemoteTransport &transport);

    LedgraRemoteTransport &transport() const noexcept { return m_transport; }

    // No repository translation: "Numérotation indisponible" and the
    // transport's failures reach the caller as they are.
    QCoro::Task<InvoiceNumberingState> read(InvoiceDraftTarget target);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
