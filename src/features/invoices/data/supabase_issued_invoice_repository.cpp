/*
 * Reads issued invoices over the remote transport and turns the JSON replies into domain objects.
 * A document read sends four calls for one invoice and gives all four replies to the decoder
 * together; a history read sends one call and decodes its rows, each checked against the requested
 * workspace. The two public methods only forward to free coroutines, which hold their own copy of
 * the transport pointer and of the arguments, so a read under way does not depend on the
 * repository object staying alive.
 */
#include "features/invoices/data/supabase_issued_invoice_repository.h"

#include "core/async/shared_result.h"
#include "core/domain/ledgra_errors.h"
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
    // The await order decides which failure the caller sees: if the author call fails first and
    // the document call fails later, the document's failure is the one thrown. Reordering these
    // lines changes the reported error.
    const Json documentReply = co_await document;
    const Json authorReply = co_await author;
    const Json presentationReply = co_await presentation;
    const Json shopIdentityReply = co_await shopIdentity;
    co_return IssuedInvoiceDocumentDecoder::decode(documentReply, workspaceId, invoiceId, authorReply,
                                                   presentationReply, shopIdentityReply);
}

QCoro::Task<QList<InvoiceHistoryEntry>> readHistory(std::shared_ptr<LedgraRemoteTransport> transport,
                                                    WorkspaceId workspaceId, InvoiceHistoryFilter filter,
                                                    std::optional<InvoiceId> after) {
    Json parameters{{"p_workspace_id", workspaceId.value().toStdString()},
                    {"p_after_id", after ? Json(after->value().toStdString()) : Json(nullptr)},
                    {"p_limit", SupabaseIssuedInvoiceRepository::kHistoryPageLimit}};
    // Decides both the parameters and the function below, so the two cannot disagree: the list
    // function is called without filter parameters, the search function with them.
    const bool plain = filter.isEmpty();
    if (!plain) {
        // update() overwrites keys of the same name, so a filter key equal to one of the three
        // above would replace it. This runs before the call, so an exception from toParameters()
        // costs no request.
        parameters.update(filter.toParameters());
    }
    const RemoteFunction function{u"ledgra"_s, plain ? u"list_invoice_history_v1"_s : u"search_invoice_history_v2"_s};
    QCoro::Task<Json> call = transport->rpc(function, parameters);
    const Json reply = co_await std::move(call);
    co_return decodeInvoiceHistoryPage(reply, workspaceId);
}

// A missing key and an explicit null both come back as null. The row must already be known to be
// an object, because value() throws the JSON library's own type error on anything else.
Json member(const Json &row, const char *key) { return row.value(key, Json()); }

InvoiceHistoryEntry historyEntry(const Json &value, const WorkspaceId &workspaceId) {
    using Decoder = IssuedInvoiceDocumentDecoder;
    // Has to come first, since each member() call below needs an object.
    const Json row = Decoder::object(value);
    // A row without a workspace_id fails here too: null never equals a string.
    if (member(row, "workspace_id") != Json(workspaceId.value().toStdString())) {
        throw FormatException(u"Facture hors workspace"_s);
    }
    InvoiceId invoiceId(Decoder::text(member(row, "invoice_id")));
    // Number and customer name may be null or absent and then get a placeholder label. The other
    // text fields have no such fallback and go straight to the decoder.
    const Json number = member(row, "number");
    const Json customer = member(row, "customer_display_name");
    QString numberText = number.is_null() ? u"Numéro indisponible"_s : Decoder::text(number);
    QString customerName = customer.is_null() ? u"Client"_s : Decoder::text(customer);
    QString currencyCode = Decoder::text(member(row, "currency_code"));
    // Read for the decoder's check alone; the value is dropped because the entry carries only the
    // remaining amount.
    Decoder::integer(member(row, "total_minor"));
    // A credit note leaves nothing to collect, whatever its row says.
    const qint64 remaining =
        member(row, "document_type") == Json("credit_note") ? 0 : Decoder::integer(member(row, "remaining_minor"));
    QString documentStatus = Decoder::text(member(row, "document_status"));
    QString paymentStatus = Decoder::text(member(row, "payment_status"));
    return InvoiceHistoryEntry{std::move(invoiceId), std::move(numberText),  std::move(customerName),
                               std::move(currencyCode), remaining,          std::move(documentStatus),
                               std::move(paymentStatus)};
}

} // namespace

// All or nothing: one row that throws discards the entries already decoded, so a page is never
// returned with rows left out.
QList<InvoiceHistoryEntry> decodeInvoiceHistoryPage(const Json &reply, const WorkspaceId &workspaceId) {
    // A null reply is refused as well; an empty array is valid and gives an empty list.
    if (!reply.is_array()) {
        throw FormatException(u"Historique invalide"_s);
    }
    QList<InvoiceHistoryEntry> entries;
    entries.reserve(qsizetype(reply.size()));
    for (const Json &row : reply) {
        entries.append(historyEntry(row, workspaceId));
    }
    return entries;
}

SupabaseIssuedInvoiceRepository::SupabaseIssuedInvoiceRepository(std::shared_ptr<LedgraRemoteTransport> transport)
    : m_transport(std::move(transport)) {}

QCoro::Task<IssuedInvoiceDocument> SupabaseIssuedInvoiceRepository::read(WorkspaceId workspaceId,
                                                                         InvoiceId invoiceId) {
    return readDocument(m_transport, std::move(workspaceId), std::move(invoiceId));
}

QCoro::Task<QList<InvoiceHistoryEntry>> SupabaseIssuedInvoiceRepository::list(WorkspaceId workspaceId,
                                                                             InvoiceHistoryFilter filter,
                                                                             std::optional<InvoiceId> after) {
    return readHistory(m_transport, std::move(workspaceId), std::move(filter), std::move(after));
}

} // namespace ledgra
