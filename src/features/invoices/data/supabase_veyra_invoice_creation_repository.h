#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/invoice_creation_context.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace ledgra {

// The creation context of an invoice about to be composed, over the writing
// transport; failures reach the caller as they are.
class SupabaseVeyraInvoiceCreationRepository {
public:
    explicit SupabaseVeyraInvoiceCreationRepository(LedgraRemoteTransport &transport);

    // The bill a "tellura:" reference continues (the reference without its
    // prefix), none for any other reference.
    static std::optional<QString> sourceBillOf(const std::optional<QString> &sourceReference);

    QCoro::Task<InvoiceCreationContext> read(InvoiceDraftTarget target, std::optional<QString> sourceReference);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
