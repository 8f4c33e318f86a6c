/*
 * Reads the origin of one invoice and saves its lead source through two remote functions. A save
 * sends the revision carried by the origin it was given and ends with the same read and decoding
 * as read(), so both give the state held by the backend. The coroutines are free functions owning
 * a share of the transport, so a running task does not depend on the repository object.
 */
#include "features/invoices/data/supabase_invoice_origin_repository.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

Json idText(const EntityId &id) { return qStringToJson(id.value()); }

QCoro::Task<InvoiceOrigin> readOrigin(std::shared_ptr<LedgraRemoteTransport> transport, WorkspaceId workspaceId,
                                      InvoiceId invoiceId) {
    QCoro::Task<Json> call = transport->rpc(RemoteFunction{u"public"_s, u"ledgra_invoice_origin_read_v1"_s},
                                            Json{{"p_workspace_id", idText(workspaceId)},
                                                 {"p_invoice_id", idText(invoiceId)}});
    const Json reply = co_await std::move(call);
    co_return InvoiceOrigin::decode(reply, workspaceId, invoiceId);
}

QCoro::Task<InvoiceOrigin> saveOrigin(std::shared_ptr<LedgraRemoteTransport> transport, InvoiceOrigin origin,
                                      std::optional<QString> leadSource, QString reason) {
    // An absent lead source goes out as an explicit JSON null, so the parameter is present in
    // every call.
    QCoro::Task<Json> call = transport->rpc(
        RemoteFunction{u"public"_s, u"ledgra_invoice_lead_source_save_v1"_s},
        Json{{"p_workspace_id", idText(origin.workspaceId)},
             {"p_invoice_id", idText(origin.invoiceId)},
             {"p_lead_source", leadSource ? qStringToJson(*leadSource) : Json(nullptr)},
             {"p_expected_revision", origin.originRevision},
             {"p_reason", qStringToJson(reason.trimmed())}});
    co_await std::move(call);
    // The save has been accepted by now. If this second read fails, save() throws although the
    // change was made, so a failure does not prove that nothing was written.
    QCoro::Task<InvoiceOrigin> again = readOrigin(transport, origin.workspaceId, origin.invoiceId);
    co_return co_await std::move(again);
}

} // namespace

SupabaseInvoiceOriginRepository::SupabaseInvoiceOriginRepository(std::shared_ptr<LedgraRemoteTransport> transport)
    : m_transport(std::move(transport)) {}

QCoro::Task<InvoiceOrigin> SupabaseInvoiceOriginRepository::read(WorkspaceId workspaceId, InvoiceId invoiceId) {
    return readOrigin(m_transport, std::move(workspaceId), std::move(invoiceId));
}

QCoro::Task<InvoiceOrigin> SupabaseInvoiceOriginRepository::save(InvoiceOrigin origin,
                                                                 std::optional<QString> leadSource, QString reason) {
    return saveOrigin(m_transport, std::move(origin), std::move(leadSource), std::move(reason));
}

} // namespace ledgra
