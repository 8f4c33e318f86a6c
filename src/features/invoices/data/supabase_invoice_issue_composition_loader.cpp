/*
 * Builds what issuing an invoice needs in three awaited steps: the active workspaces, their
 * targets, then a snapshot of the session. An empty target list or an unusable session gives
 * nullopt, while a failed read throws through to the caller. The targets loader is shared with the
 * composition's loadCatalog callback, so catalogue reads go on using the read-only transport after
 * load() has finished, whereas numbering uses the other one.
 */
#include "features/invoices/data/supabase_invoice_issue_composition_loader.h"

#include "features/invoices/data/supabase_invoice_numbering_repository.h"

namespace ledgra {

namespace {

// Holds its own reference to the targets loader, so only the transports and the probe have to
// outlive the task.
QCoro::Task<std::optional<InvoiceIssueComposition>>
loadComposition(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                std::shared_ptr<SupabaseInvoiceTargetsLoader> targetsLoader) {
    QCoro::Task<QList<Workspace>> workspacesCall = targetsLoader->loadAccessibleWorkspaces();
    QList<Workspace> workspaces = co_await std::move(workspacesCall);
    // Gets a copy, since the same list goes into the composition below; passing it also spares a
    // second workspace read.
    QCoro::Task<QList<InvoiceDraftTarget>> targetsCall = targetsLoader->loadTargets(workspaces);
    QList<InvoiceDraftTarget> targets = co_await std::move(targetsCall);
    if (targets.isEmpty()) {
        co_return std::nullopt;
    }
    QCoro::Task<LedgraSessionSnapshot> snapshotCall = probe.snapshot();
    const LedgraSessionSnapshot snapshot = co_await std::move(snapshotCall);
    if (!snapshot.isValid() || !snapshot.userId() || snapshot.userId()->isEmpty()) {
        co_return std::nullopt;
    }

    InvoiceIssueComposition composition;
    composition.targets = std::move(targets);
    composition.workspaces = std::move(workspaces);
    // The transport belongs to the run, which outlives every composition.
    composition.transport = std::shared_ptr<LedgraRemoteTransport>(std::shared_ptr<void>(), &transport);
    composition.numbering = std::make_shared<SupabaseInvoiceNumberingRepository>(transport);
    composition.loadCatalog = [targetsLoader](InvoiceDraftTarget target) {
        return targetsLoader->loadCatalog(std::move(target));
    };
    co_return composition;
}

} // namespace

SupabaseInvoiceIssueCompositionLoader::SupabaseInvoiceIssueCompositionLoader(LedgraRemoteTransport &transport,
                                                                             LedgraSessionProbe &probe,
                                                                             LedgraRemoteTransport &readOnlyTransport)
    : m_transport(transport), m_probe(probe),
      m_targets(std::make_shared<SupabaseInvoiceTargetsLoader>(readOnlyTransport)) {}

QCoro::Task<std::optional<InvoiceIssueComposition>> SupabaseInvoiceIssueCompositionLoader::load() {
    return loadComposition(m_transport, m_probe, m_targets);
}

} // namespace ledgra
