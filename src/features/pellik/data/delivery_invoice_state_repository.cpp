/*
 * Asks a remote function for the delivery state of one invoice and parses the reply into a checked
 * value. The constructor refuses a null transport, so read uses it without a test. Both the call
 * and the parsing run inside the error mapper's guard.
 */
#include "features/pellik/data/delivery_invoice_state_repository.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_function.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/postgrest_repository_error_mapper.h"

namespace ledgra {

DeliveryInvoiceStateRepository::DeliveryInvoiceStateRepository(std::shared_ptr<LedgraRemoteTransport> transport)
    : m_transport(std::move(transport)) {
    if (!m_transport) {
        throw ArgumentException(QStringLiteral("Transport distant manquant."), QStringLiteral("transport"));
    }
}

QCoro::Task<DeliveryInvoiceState> DeliveryInvoiceStateRepository::read(WorkspaceId workspaceId,
                                                                       InvoiceId invoiceId) const {
    // The lambda captures this shared pointer rather than `this`, so it holds the transport itself
    // and does not reach back into the repository.
    std::shared_ptr<LedgraRemoteTransport> transport = m_transport;
    return PostgrestRepositoryErrorMapper::guard(
        QStringLiteral("l’état de livraison"), [transport, workspaceId, invoiceId]() -> QCoro::Task<DeliveryInvoiceState> {
            // The function's own short names, not the usual p_ prefix.
            Json parameters{{"w", workspaceId.value().toStdString()}, {"i", invoiceId.value().toStdString()}};
            QCoro::Task<Json> call =
                transport->rpc(RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("pellik_invoice_state_v1")},
                               std::move(parameters));
            const Json reply = co_await std::move(call);
            // fromJson takes the invoice id first, the reverse of read's own parameters. Both are
            // strings here, so swapping them would compile and then fail the scope check.
            co_return DeliveryInvoiceState::fromJson(reply, invoiceId.value(), workspaceId.value());
        });
}

} // namespace ledgra
