/*
 * Reads the revisions of a historical bill number and the links between such numbers. Both public
 * methods normalise the reference first and then start a coroutine that sends one call and decodes
 * the reply, so the request and the decoding use the same spelling. The transport is held by
 * reference and must outlive the returned tasks.
 */
#include "features/invoices/data/supabase_veyra_invoice_history_repository.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<VeyraInvoiceHistory> readHistory(LedgraRemoteTransport &transport, WorkspaceId workspaceId,
                                             QString billRef, std::optional<qint64> beforeRevision) {
    // Measured on the normalised reference, so surrounding spaces do not count: 64 characters
    // pass, 65 are refused. As this is thrown inside the coroutine, the caller receives it when
    // awaiting the task, not from the call to read().
    if (billRef.isEmpty() || billRef.size() > SupabaseVeyraInvoiceHistoryRepository::kMaxBillRefLength) {
        throw FormatException(u"Numéro de facture requis."_s);
    }
    const Json parameters{{"p_workspace_id", workspaceId.value().toStdString()},
                          {"p_bill_ref", billRef.toStdString()},
                          {"p_before_revision", beforeRevision ? Json(*beforeRevision) : Json(nullptr)},
                          {"p_limit", SupabaseVeyraInvoiceHistoryRepository::kPageLimit}};
    QCoro::Task<Json> call = transport.rpc({u"ledgra"_s, u"read_veyra_invoice_history_v1"_s}, parameters);
    const Json reply = co_await std::move(call);
    co_return VeyraInvoiceHistory::fromRpc(reply, billRef);
}

QCoro::Task<QList<VeyraInvoiceLineage>> readLineage(LedgraRemoteTransport &transport, WorkspaceId workspaceId,
                                                     QString billRef) {
    // Kept as text because the request and the decoding of each row both use it.
    const QString workspace = workspaceId.value();
    const Json parameters{{"p_workspace_id", workspace.toStdString()}, {"p_bill_ref", billRef.toStdString()}};
    QCoro::Task<Json> call = transport.rpc({u"ledgra"_s, u"read_veyra_invoice_lineage_v1"_s}, parameters);
    const Json reply = co_await std::move(call);
    // Null is refused rather than taken as "no links"; an empty array gives an empty list.
    if (!reply.is_array()) {
        throw FormatException(u"Liens historiques invalides."_s);
    }
    QList<VeyraInvoiceLineage> links;
    for (const Json &row : reply) {
        // A row that throws ends the read, so no partial list is returned.
        links.append(VeyraInvoiceLineage::fromRpc(row, workspace, billRef));
    }
    co_return links;
}

} // namespace

SupabaseVeyraInvoiceHistoryRepository::SupabaseVeyraInvoiceHistoryRepository(LedgraRemoteTransport &transport)
    : m_transport(transport) {}

// Only outer whitespace goes: " ab 12 " becomes "AB 12", with the inner space kept.
QString SupabaseVeyraInvoiceHistoryRepository::normalizedBillRef(const QString &billRef) {
    return billRef.trimmed().toUpper();
}

QCoro::Task<VeyraInvoiceHistory> SupabaseVeyraInvoiceHistoryRepository::read(WorkspaceId workspaceId, QString billRef,
                                                                             std::optional<qint64> beforeRevision) {
    return readHistory(m_transport, std::move(workspaceId), normalizedBillRef(billRef), beforeRevision);
}

QCoro::Task<QList<VeyraInvoiceLineage>> SupabaseVeyraInvoiceHistoryRepository::lineage(WorkspaceId workspaceId,
                                                                                        QString billRef) {
    return readLineage(m_transport, std::move(workspaceId), normalizedBillRef(billRef));
}

} // namespace ledgra
