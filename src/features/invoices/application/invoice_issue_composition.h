#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft_target.h"
#include "features/workspaces/domain/workspace.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <memory>
#include <optional>

namespace ledgra {

class SupabaseInvoiceNumberingRepository;

// The wired invoicing services of the signed-in user. Its repositories share
// one backend transport, which the shell reuses for the reads it makes itself.
struct InvoiceIssueComposition {
    QList<InvoiceDraftTarget> targets; // one per shop of every brand of every accessible workspace
    QList<Workspace> workspaces;       // the accessible workspaces
    std::shared_ptr<LedgraRemoteTransport> transport;
    // The numbering of a shop; its transport also serves the creation context.
    std::shared_ptr<SupabaseInvoiceNumberingRepository> numbering;
    // The catalogue of a target, for the product-code check.
    InvoiceCatalogLoader loadCatalog;
};

// Loads the composition after sign-in. No target, or no valid session, is no
// composition rather than a failure.
class InvoiceIssueCompositionLoader {
public:
    virtual ~InvoiceIssueCompositionLoader();
    virtual QCoro::Task<std::optional<InvoiceIssueComposition>> load() = 0;
};

} // namespace ledgra
