/*
 * Builds the context for composing an invoice in one of two ways. For a draft that may continue a
 * historical bill, one call returns the whole context; for a generic draft, the next number and
 * the price right are read by separate calls and combined. The coroutines keep the target by value
 * but the transport by reference, so the transport must outlive the returned tasks.
 */
#include "features/invoices/data/supabase_veyra_invoice_creation_repository.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QLatin1String kTelluraPrefix("tellura:");

QCoro::Task<InvoiceCreationContext> readContext(LedgraRemoteTransport &transport, InvoiceDraftTarget target,
                                                std::optional<QString> sourceBill) {
    const Json parameters{{"p_workspace_id", target.workspaceId().value().toStdString()},
                          {"p_business_profile_id", target.businessProfileId().value().toStdString()},
                          {"p_store_id", target.storeId().value().toStdString()},
                          {"p_source_bill", sourceBill ? Json(sourceBill->toStdString()) : Json(nullptr)}};
    QCoro::Task<Json> call = transport.rpc(RemoteFunction{u"ledgra"_s, u"read_veyra_invoice_creation_context_v1"_s}, parameters);
    const Json reply = co_await std::move(call);
    // Decoding also receives the bill that was asked for, not just the reply.
    co_return InvoiceCreationContext::fromRpc(reply, sourceBill);
}

QCoro::Task<InvoiceCreationContext> readGenericContext(LedgraRemoteTransport &transport, InvoiceDraftTarget target) {
    // Lives in the coroutine frame, so it stays valid while the numbering call is suspended.
    SupabaseInvoiceNumberingRepository numbering(transport);
    QCoro::Task<InvoiceNumberingState> numberingCall = numbering.read(target);
    // Awaited before the price right is requested: if numbering fails, the second call is not
    // made.
    const InvoiceNumberingState state = co_await std::move(numberingCall);
    const Json parameters{{"p_workspace_id", target.workspaceId().value().toStdString()}};
    QCoro::Task<Json> call = transport.rpc(RemoteFunction{u"ledgra"_s, u"can_change_invoice_price_v1"_s}, parameters);
    const Json reply = co_await std::move(call);
    // Null, 0 or the text "true" is an error here, not a silent "no right".
    if (!reply.is_boolean()) {
        throw FormatException(u"Droits de prix indisponibles."_s);
    }
    // Only these two members are set; the rest keep their defaults.
    InvoiceCreationContext context;
    context.nextNumber = state.nextNumber;
    context.canChangePrice = reply.get<bool>();
    co_return context;
}

} // namespace

SupabaseVeyraInvoiceCreationRepository::SupabaseVeyraInvoiceCreationRepository(LedgraRemoteTransport &transport)
    : m_transport(transport) {}

std::optional<QString> SupabaseVeyraInvoiceCreationRepository::sourceBillOf(
    const std::optional<QString> &sourceReference) {
    // The comparison is case-sensitive: "tellura:F-7" gives "F-7", while "Tellura:F-7" gives none.
    // The bare prefix gives an empty string, which is not the same as none.
    if (!sourceReference || !sourceReference->startsWith(kTelluraPrefix)) {
        return std::nullopt;
    }
    // The whole bill reference after the eight characters of the prefix.
    return sourceReference->mid(kTelluraPrefix.size());
}

QCoro::Task<InvoiceCreationContext> SupabaseVeyraInvoiceCreationRepository::read(
    InvoiceDraftTarget target, std::optional<QString> sourceReference) {
    return readContext(m_transport, std::move(target), sourceBillOf(sourceReference));
}

QCoro::Task<InvoiceCreationContext> SupabaseVeyraInvoiceCreationRepository::readGeneric(InvoiceDraftTarget target) {
    return readGenericContext(m_transport, std::move(target));
}

} // namespace ledgra
