#pragma once

#include "core/domain/entity_id.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

class LedgraClock;
// Search and preview of shop orders (imports).
class ShopInvoiceSourceRepository;
// One session of the fast form invoice (imports).
class ConnectedImportController;

// The services of the import screens. The shell reads only whether a shop
// invoice source exists (the create-from-shop actions) and hands the whole
// composition on.
struct ImportPageComposition {
    std::optional<WorkspaceId> workspaceId; // the first target's workspace
    std::shared_ptr<ShopInvoiceSourceRepository> shopSources;
    // A new controller for each opening of the fast form-invoice dialog;
    // none in the local preview.
    std::function<std::unique_ptr<ConnectedImportController>()> createQuorelImportController;
    QList<InvoiceDraftTarget> targets;
    // The catalogue of a target; none in the local preview.
    InvoiceCatalogLoader loadCatalog;
    // The run's clock, for the import dialogs' timers; none: the system clock.
    LedgraClock *clock = nullptr;

    bool hasShopInvoiceSource() const noexcept { return shopSources != nullptr; }
    bool hasFormImport() const noexcept { return static_cast<bool>(createQuorelImportController); }

    // The local runtime mode: no shop invoice source, no form import and no
    // target. Its fixed scope (a workspace, a brand and one store known as
    // "Boutique principale" and "Default") is checked on the way.
    static ImportPageComposition localPreview();
};

class ImportPageCompositionLoader {
public:
    virtual ~ImportPageCompositionLoader();
    virtual QCoro::Task<ImportPageComposition> load() = 0;
};

// The local preview composition, for the local runtime mode and as a test
// double.
class LocalImportPageCompositionLoader final : public ImportPageCompositionLoader {
public:
    QCoro::Task<ImportPageComposition> load() override;
};

} // namespace ledgra
