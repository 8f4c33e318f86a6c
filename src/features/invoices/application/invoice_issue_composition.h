#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/invoice_draft_target.h"
#include "features/workspaces/domain/workspace.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <memory>
#include <optional>

namespace ledgra {

// The wired invoicing services of the signed-in user. Its repositories share
// one backend transport, which the shell reuses for the reads it makes itself.
struct InvoiceIssueComposition {
    QList<InvoiceDraftTarget> targets; // one per shop of every brand of every accessible workspace
    QList<Workspace> workspaces;       // the accessible workspaces
    std::shared_ptr<LedgraRemoteTransport> transport;
};

// Loads the composition after sign-in. No target, or no valid session, is no
// composition rather than a failure.
class InvoiceIssueCompositionLoader {
public:
    virtual ~InvoiceIssueCompositionLoader();
    virtual QCoro::Task<std::optional<InvoiceIssueComposition>> load() = 0;
};

// Stands in until the backend loader lands: never any composition.
class NoInvoiceIssueCompositionLoader final : public InvoiceIssueCompositionLoader {
public:
    QCoro::Task<std::optional<InvoiceIssueComposition>> load() override;
};

} // namespace ledgra
