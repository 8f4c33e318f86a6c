/*
 * Fills in the settings of the import page and gives it a factory that builds a new controller,
 * with its own mapper, at each call. The controllers share one repository.
 */
#include "features/imports/application/quorel_import_composition.h"

#include "features/imports/application/connected_import_controller.h"
#include "features/imports/application/quorel_invoice_draft_mapper.h"

namespace ledgra {

ImportPageComposition quorelReadOnlyImportComposition(InvoiceCatalogLoader loadCatalog,
                                                      std::shared_ptr<const QuorelConnectedImportRepository> repository,
                                                      std::shared_ptr<ShopInvoiceSourceRepository> shopSources,
                                                      QList<InvoiceDraftTarget> targets, LedgraClock &clock,
                                                      SecureRandomSource &random) {
    ImportPageComposition composition;
    // constFirst() needs a non-empty list; without targets the workspace keeps its default.
    if (!targets.isEmpty()) {
        composition.workspaceId = targets.constFirst().workspaceId();
    }
    composition.shopSources = std::move(shopSources);
    composition.targets = targets;
    composition.loadCatalog = loadCatalog;
    composition.clock = &clock;
    // The factory captures these pointers by value and owns neither object.
    LedgraClock *clockOf = &clock;
    SecureRandomSource *randomOf = &random;
    // The repository can be moved because nothing else here uses it; the targets and the loader
    // are copied, as the composition holds them too.
    composition.createQuorelImportController = [repository = std::move(repository), targets, loadCatalog, clockOf,
                                                randomOf] {
        return std::make_unique<ConnectedImportController>(repository, targets, loadCatalog,
                                                           QuorelInvoiceDraftMapper(*clockOf, *randomOf));
    };
    return composition;
}

} // namespace ledgra
