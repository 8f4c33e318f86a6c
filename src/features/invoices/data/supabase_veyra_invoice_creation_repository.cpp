#include "features/invoices/data/supabase_veyra_invoice_creation_repository.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QLatin1String kTelluraPrefix("tellura:");

QCoro::Task<InvoiceCreationContext> readContext(LedgraRemoteTransport &transport, InvoiceDraftTarget target,
                                                std::optional<QString> sourceBill) {
    const Json parameters{{"p_workspace_id", target.workspaceId().value().toStdString()},
                          {"p_business_profile_id", target.businessProfileId().value().toStdString()},
                          {"p_store_id", target.storeId().value().toStdString()},
                          {"p_source_bill", sourceBill ? qStringToJson(*sourceBill) : Json(nullptr)}};
    QCoro::Task<Json> call = transport.rpc({u"ledgra"_s, u"read_veyra_invoice_creation_context_v1"_s}, parameters);
    const Json reply = co_await std::move(call);
    co_return InvoiceCreationContext::fromRpc(reply, sourceBill);
}

} // namespace

SupabaseVeyraInvoiceCreationRepository::SupabaseVeyraInvoiceCreationRepository(LedgraRemoteTransport &transport)
    : m_transport(transport) {}

std::optional<QString> SupabaseVeyraInvoiceCreationRepository::sourceBillOf(
    const std::optional<QString> &sourceReference) {
    if (!sourceReference || !sourceReference->startsWith(kTelluraPrefix)) {
        return std::nullopt;
    }
    return sourceReference->mid(kTelluraPrefix.size());
}

QCoro::Task<InvoiceCreationContext> SupabaseVeyraInvoiceCreationRepository::read(
    InvoiceDraftTarget target, std::optional<QString> sourceReference) {
    return readContext(m_transport, std::move(target), sourceBillOf(sourceReference));
}

} // namespace ledgra
