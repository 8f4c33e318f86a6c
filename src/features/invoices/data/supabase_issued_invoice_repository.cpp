#include "features/invoices/data/supabase_issued_invoice_repository.h"

#include "core/async/shared_result.h"
#include "features/invoices/data/issued_invoice_document_decoder.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<IssuedInvoiceDocument> readDocument(std::shared_ptr<LedgraRemoteTransport> transport,
                                                WorkspaceId workspaceId, InvoiceId invoiceId) {
    const Json parameters{{"p_workspace_id", workspaceId.value().toStdString()},
                          {"p_invoice_id", invoiceId.value().toStdString()}};
    const auto function = [](const QString &name) { return RemoteFunction{u"ledgra"_s, name}; };
    // All four are on their way before the first answer is awaited; each runs
    // to its end even when an earlier one has already failed the read.
    const auto document = SharedResult<Json>::start(transport->rpc(function(u"read_invoice_document_v1"_s), parameters));
    const auto author = SharedResult<Json>::start(transport->rpc(function(u"read_invoice_author_v1"_s), parameters));
    const auto presentation =
        SharedResult<Json>::start(transport->rpc(function(u"read_invoice_presentation_v1"_s), parameters));
    const auto shopIdentity =
        SharedResult<Json>::start(transport->rpc(function(u"read_invoice_shop_identity_v1"_s), parameters));
    const Json documentReply = co_await document;
    const Json authorReply = co_await author;
    const Json presentationReply = co_await presentation;
    const Json shopIdentityReply = co_await shopIdentity;
    co_return IssuedInvoiceDocumentDecoder::decode(documentReply, workspaceId, invoiceId, authorReply,
                                                   presentationReply, shopIdentityReply);
}

} // namespace

SupabaseIssuedInvoiceRepository::SupabaseIssuedInvoiceRepository(std::shared_ptr<LedgraRemoteTransport> transport)
    : m_transport(std::move(transport)) {}

QCoro::Task<IssuedInvoiceDocument> SupabaseIssuedInvoiceRepository::read(WorkspaceId workspaceId,
                                                                         InvoiceId invoiceId) {
    return readDocument(m_transport, std::move(workspaceId), std::move(invoiceId));
}

} // namespace ledgra
