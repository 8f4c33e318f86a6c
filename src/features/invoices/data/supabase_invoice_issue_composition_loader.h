#pragma once

#include "core/persistence/ledgra_session_probe.h"
#include "features/invoices/application/invoice_issue_composition.h"
#include "features/invoices/data/supabase_invoice_targets_loader.h"

#include <memory>

namespace ledgra {

// Loads the accessible workspaces and their targets through the read-only
// transport, then wires the services over the writing one. Nothing is read
// at construction; the loader sets no time-out of its own.
class SupabaseInvoiceIssueCompositionLoader final : public InvoiceIssueCompositionLoader {
public:
    SupabaseInvoiceIssueCompositionLoader(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                          LedgraRemoteTransport &readOnlyTransport);

    // None without any target or without a valid session with a user id.
    QCoro::Task<std::optional<InvoiceIssueComposition>> load() override;

private:
    LedgraRemoteTransport &m_transport;
    LedgraSessionProbe &m_probe;
    std::shared_ptr<SupabaseInvoiceTargetsLoader> m_targets;
};

} // namespace ledgra
