#pragma once

#include "core/domain/entity_id.h"
#include "core/persistence/repository_page.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/catalog/domain/catalog_shop.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace ledgra {

// The shops of a brand and the catalog of one shop.
class CatalogShopRepository {
public:
    virtual ~CatalogShopRepository() = default;

    // In reply order, each with its directory identity when the directory has one.
    virtual QCoro::Task<std::vector<CatalogShop>> listShops(WorkspaceId workspaceId,
                                                            BusinessProfileId businessProfileId) = 0;
    // Pages of fifty of one shop's catalog, always with their public sources.
    virtual QCoro::Task<RepositoryPage<CatalogRecord>> listItems(std::optional<CatalogItemId> after,
                                                                 BusinessProfileId businessProfileId, CatalogShop shop,
                                                                 WorkspaceId workspaceId, QString query = {}) = 0;
    // The backend checks the member's rights; nothing is checked here beyond the amounts.
    virtual QCoro::Task<CatalogRecord> saveInShop(CatalogItem item, CatalogShop shop,
                                                  std::optional<qint64> expectedRevision, bool updatePurchasePrice,
                                                  bool updateSourceUrl) = 0;
};

} // namespace ledgra
