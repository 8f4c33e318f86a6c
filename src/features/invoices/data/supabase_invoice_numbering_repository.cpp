/*
 * Reads a shop's numbering state with one remote call that names the workspace, brand and shop of
 * the target, and leaves the whole reply to InvoiceNumberingState::fromRpc.
 */
#include "features/invoices/data/supabase_invoice_numbering_repository.h"

namespace ledgra {

namespace {

// Takes the target by value and the transport by reference: a running task needs the transport to
// stay alive, not the repository that started it.
QCoro::Task<InvoiceNumberingState> readNumbering(LedgraRemoteTransport &transport, InvoiceDraftTarget target) {
    const Json parameters{{"p_workspace_id", target.workspaceId().value().toStdString()},
                          {"p_business_profile_id", target.businessProfileId().value().toStdString()},
                          {"p_store_id", target.storeId().value().toStdString()}};
    QCoro::Task<Json> call =
        transport.rpc(RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("read_invoice_numbering_v1")}, parameters);
    const Json reply = co_await std::move(call);
    co_return InvoiceNumberingState::fromRpc(reply);
}

} // namespace

SupabaseInvoiceNumberingRepository::SupabaseInvoiceNumberingRepository(LedgraRemoteTransport &transport)
    : m_transport(transport) {}

QCoro::Task<InvoiceNumberingState> SupabaseInvoiceNumberingRepository::read(InvoiceDraftTarget target) {
    return readNumbering(m_transport, std::move(target));
}

} // namespace ledgra
