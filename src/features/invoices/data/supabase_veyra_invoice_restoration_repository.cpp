/*
 * Lists, reads and restores historical invoice copies through remote calls, and hands each reply
 * to a decoder that turns it into a typed value. The public methods forward to free coroutines,
 * which do the work and hold only the transport. A restoration needs three calls in a fixed order:
 * the version read gives the source hash, the restoration sends that hash and returns the archive
 * id and number, and a last read fetches the copy under them.
 */
#include "features/invoices/data/supabase_veyra_invoice_restoration_repository.h"

#include "features/invoices/domain/import_fingerprint.h"
#include "features/invoices/domain/veyra_action_replies.h"
#include "features/invoices/domain/veyra_invoice_action_failure.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<QList<VeyraHistoricalCopySummary>> listCopies(LedgraRemoteTransport &transport, WorkspaceId workspaceId,
                                                          QString sourceBill) {
    const Json parameters{{"p_workspace_id", workspaceId.value().toStdString()},
                          {"p_source_bill", sourceBill.toStdString()}};
    QCoro::Task<Json> call = transport.rpc({u"ledgra"_s, u"list_veyra_historical_copies_v1"_s}, parameters);
    const Json reply = co_await std::move(call);
    co_return VeyraHistoricalCopySummary::listFromRpc(reply);
}

// Only the workspace and the archive id are sent. The source bill and the expected number go to
// the decoder alone, next to the two values that were requested.
QCoro::Task<VeyraHistoricalCopy> readCopy(LedgraRemoteTransport &transport, WorkspaceId workspaceId,
                                          QString archiveId, QString sourceBill, QString expectedNumber) {
    const QString workspace = workspaceId.value();
    const Json parameters{{"p_workspace_id", workspace.toStdString()}, {"p_archive_id", archiveId.toStdString()}};
    QCoro::Task<Json> call = transport.rpc({u"ledgra"_s, u"read_veyra_historical_copy_v1"_s}, parameters);
    const Json reply = co_await std::move(call);
    co_return veyraHistoricalCopyFromRpc(reply, workspace, archiveId, sourceBill, expectedNumber);
}

// The arguments are taken by value because the coroutine keeps using them after each suspension;
// the transport is a reference and must outlive the task.
QCoro::Task<VeyraHistoricalCopy> restoreCopy(LedgraRemoteTransport &transport, InvoiceDraftTarget target,
                                             QString billRef, qint64 revision, QString reason) {
    const Json versionParameters{{"p_workspace_id", target.workspaceId().value().toStdString()},
                                 {"p_bill_ref", billRef.toStdString()},
                                 {"p_revision", revision}};
    QCoro::Task<Json> versionRead = transport.rpc({u"ledgra"_s, u"read_veyra_invoice_version_v1"_s}, versionParameters);
    const Json version = co_await std::move(versionRead);
    const std::optional<QString> sourceSha256 = VeyraActionReplies::restorableSourceSha256(version, billRef, revision);
    // The reason is measured after trimming, so " ok " counts as 2 characters and is refused while
    // "abc" passes. Only a read has been sent by then, so a refusal restores nothing.
    const QString justification = reason.trimmed();
    if (!sourceSha256 || justification.size() < 3) {
        throw VeyraInvoiceActionFailure(u"Chargez une version autorisée avec sa justification."_s);
    }

    Json parameters = Json::object();
    parameters["p_workspace_id"] = target.workspaceId().value().toStdString();
    parameters["p_business_profile_id"] = target.businessProfileId().value().toStdString();
    parameters["p_store_id"] = target.storeId().value().toStdString();
    parameters["p_source_bill"] = billRef.toStdString();
    parameters["p_source_revision"] = revision;
    // The hash comes from the version just read, not from the caller, which ties the request to
    // that content.
    parameters["p_expected_source_sha256"] = sourceSha256->toStdString();
    parameters["p_reason"] = justification.toStdString();
    // The key must be set last: the fingerprint covers the seven parameters already in the object,
    // and the right side is evaluated before the key's own entry is created. A parameter added
    // after this line would not change the key.
    parameters["p_idempotency_key"] = (u"historical:"_s + ImportFingerprint::row(parameters)).toStdString();
    QCoro::Task<Json> restoration = transport.rpc({u"ledgra"_s, u"restore_veyra_invoice_version_v1"_s}, parameters);
    const Json restored = co_await std::move(restoration);
    const VeyraRestoredCopyRef copy = VeyraActionReplies::restoredCopy(restored, billRef);

    // The result is the copy as the backend now returns it, not one built from the request. If
    // this read fails, the caller gets the error although the restoration call has already
    // returned.
    QCoro::Task<VeyraHistoricalCopy> readBack =
        readCopy(transport, target.workspaceId(), copy.archiveId, billRef, copy.number);
    co_return co_await std::move(readBack);
}

} // namespace

SupabaseVeyraInvoiceRestorationRepository::SupabaseVeyraInvoiceRestorationRepository(
    LedgraRemoteTransport &transport)
    : m_transport(transport) {}

QCoro::Task<QList<VeyraHistoricalCopySummary>> SupabaseVeyraInvoiceRestorationRepository::list(WorkspaceId workspaceId,
                                                                                               QString sourceBill) {
    // Not a coroutine itself: the returned task refers to the transport, not to this object.
    return listCopies(m_transport, std::move(workspaceId), std::move(sourceBill));
}

QCoro::Task<VeyraHistoricalCopy> SupabaseVeyraInvoiceRestorationRepository::read(WorkspaceId workspaceId,
                                                                                 QString archiveId,
                                                                                 QString sourceBill,
                                                                                 QString expectedNumber) {
    return readCopy(m_transport, std::move(workspaceId), std::move(archiveId), std::move(sourceBill),
                    std::move(expectedNumber));
}

QCoro::Task<VeyraHistoricalCopy> SupabaseVeyraInvoiceRestorationRepository::restore(InvoiceDraftTarget target,
                                                                                    QString billRef, qint64 revision,
                                                                                    QString reason) {
    return restoreCopy(m_transport, std::move(target), std::move(billRef), revision, std::move(reason));
}

} // namespace ledgra
