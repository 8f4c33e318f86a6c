#pragma once

#include "app/root/ledgra_document_composition.h"
#include "core/persistence/ledgra_session_probe.h"
#include "features/invoices/application/invoice_issue_composition.h"
#include "features/invoices/data/supabase_invoice_targets_loader.h"

#include <functional>
#include <memory>

namespace ledgra {

class FinancialJournalStorage;

// Loads, once per signed-in user, the accessible workspaces and their targets
// through the read-only transport, then wires every invoicing service over the
// writing one. Nothing is read at construction; the loader sets no time-out of
// its own (the start-up gate's budget holds) and passes every failure on
// unchanged, never a partial composition.
class SupabaseInvoiceIssueCompositionLoader final : public InvoiceIssueCompositionLoader {
public:
    struct Platform {
        // Print and save dialogs, the run's font loader and renderer, clock and
        // secure random source (defaults as in LedgraDocumentComposition).
        LedgraDocumentComposition::Platform documents;
        // The durable store of the pending financial journal; by default the
        // SQLite file of the per-user data folder.
        std::shared_ptr<FinancialJournalStorage> journal;
    };

    SupabaseInvoiceIssueCompositionLoader(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                          LedgraRemoteTransport &readOnlyTransport, Platform platform);

    // None without any target or without a valid session with a user id.
    QCoro::Task<std::optional<InvoiceIssueComposition>> load() override;

private:
    LedgraRemoteTransport &m_transport;
    LedgraSessionProbe &m_probe;
    std::shared_ptr<SupabaseInvoiceTargetsLoader> m_targets;
    Platform m_platform;
};

// The issue operation over loaded targets: the target check ("Choisissez une
// destination autorisée": same key, and the same currency unless a shop order
// keeps an accepted currency of its own), the product-code check over the
// catalogue, then a new issuer for the target's scope. The transport must
// outlive the operation.
InvoiceIssueOperation invoiceIssueOperation(LedgraRemoteTransport &transport, QList<InvoiceDraftTarget> targets,
                                            InvoiceCatalogLoader loadCatalog);

} // namespace ledgra
