/*
 * Holds three flat lists tied together by id texts, and filters them on demand: a shop names its
 * workspace, a location names its shop. The links are not checked, so a location whose shop is not
 * listed is still found by that shop id.
 */
#include "features/stock/application/stock_context_catalog.h"

namespace ledgra {

StockContextCatalog::StockContextCatalog(QList<StockLocationOption> locations, QList<StockStoreOption> stores,
                                         QList<StockWorkspaceOption> workspaces)
    : m_locations(std::move(locations)), m_stores(std::move(stores)), m_workspaces(std::move(workspaces)) {}

QList<StockStoreOption> StockContextCatalog::storesFor(const QString &workspaceId) const {
    QList<StockStoreOption> result;
    for (const StockStoreOption &store : m_stores) {
        // An id that no shop carries gives an empty list, not an error.
        if (store.workspaceId == workspaceId) {
            result.append(store);
        }
    }
    return result;
}

QList<StockLocationOption> StockContextCatalog::locationsFor(const QString &storeId) const {
    QList<StockLocationOption> result;
    for (const StockLocationOption &location : m_locations) {
        if (location.storeId == storeId) {
            result.append(location);
        }
    }
    return result;
}

} // namespace ledgra
