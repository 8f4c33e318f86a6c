#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/invoice_creation_context.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace ledgra {

// The creation context of an invoice about to be composed. Over the writing
// transport (these reads are not on the read-only allow-list); no error
// mapping, retry or cache of its own: failures reach the caller as they are.
class SupabaseVeyraInvoiceCreationRepository {
public:
    explicit SupabaseVeyraInvoiceCreationRepository(LedgraRemoteTransport &transport);

    // The bill a "tellura:" reference continues (the reference without its
    // prefix), none for any other reference.
    static std::optional<QString> sourceBillOf(const std::optional<QString> &sourceReference);

    // The server's view of the historical bill the draft continues, or of a
    // draft without one.
    QCoro::Task<InvoiceCreationContext> read(InvoiceDraftTarget target, std::optional<QString> sourceReference);
    // The shop's next number and the user's price right. FormatException
    // "Droits de prix indisponibles." when the right is not a boolean.
    QCoro::Task<InvoiceCreationContext> readGeneric(InvoiceDraftTarget target);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
