/*
 * Builds a stock composition limited to one workspace by filtering the catalog's lists and passing
 * the other parts on.
 */
#include "features/placeholders/ledgra_scoped_stock.h"

#include <QSet>

namespace ledgra {

StockPageComposition scopedLedgraStock(const StockPageComposition &composition,
                                       const std::optional<QString> &workspaceId) {
    // No selection means no narrowing, not an empty catalog.
    if (!workspaceId) {
        return composition;
    }
    const StockContextCatalog &catalog = composition.catalog();
    const QList<StockStoreOption> stores = catalog.storesFor(*workspaceId);
    // A location names its store, not its workspace, so the workspace's store ids decide which
    // locations stay.
    QSet<QString> storeIds;
    for (const StockStoreOption &store : stores) {
        storeIds.insert(store.id);
    }
    // An id that matches no workspace leaves this list empty; it raises no error.
    QList<StockWorkspaceOption> workspaces;
    for (const StockWorkspaceOption &workspace : catalog.workspaces()) {
        if (workspace.id == *workspaceId) {
            workspaces << workspace;
        }
    }
    QList<StockLocationOption> locations;
    for (const StockLocationOption &location : catalog.locations()) {
        if (storeIds.contains(location.storeId)) {
            locations << location;
        }
    }
    // A new catalog object at every narrowing; everything else is shared.
    return StockPageComposition(StockContextCatalog(std::move(locations), stores, std::move(workspaces)),
                                composition.loader(), composition.policyFor(), composition.runtimeMode(),
                                composition.retailRepository());
}

} // namespace ledgra
