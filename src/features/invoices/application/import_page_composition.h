#pragma once

#include "core/domain/entity_id.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <memory>
#include <optional>

namespace ledgra {

// Search and preview of shop orders (imports).
class ShopInvoiceSourceRepository;

// The services of the import screens. The shell reads only whether a shop
// invoice source exists (the create-from-shop actions) and hands the whole
// composition on.
struct ImportPageComposition {
    std::optional<WorkspaceId> workspaceId; // the first target's workspace
    std::shared_ptr<ShopInvoiceSourceRepository> shopSources;
    QList<InvoiceDraftTarget> targets;

    bool hasShopInvoiceSource() const noexcept { return shopSources != nullptr; }

    // The local runtime mode: no shop invoice source and no target.
    static ImportPageComposition localPreview() { return {}; }
};

class ImportPageCompositionLoader {
public:
    virtual ~ImportPageCompositionLoader();
    virtual QCoro::Task<ImportPageComposition> load() = 0;
};

// Stands in until the backend loader lands: the local preview composition,
// so a workspace without shop imports never blocks the program.
class LocalImportPageCompositionLoader final : public ImportPageCompositionLoader {
public:
    QCoro::Task<ImportPageComposition> load() override;
};

} // namespace ledgra
