#pragma once

#include "features/catalog/application/catalog_administration_repository.h"
#include "features/catalog/application/catalog_shop_repository.h"

#include <memory>

namespace ledgra {

// The article editor's repository while a shop is selected: saves go inside
// that shop, everything else to the whole catalog. It has no owner check of
// its own: the editor asks canViewPrivateFinancials and gates the private
// fields, and the backend stays the authority.
class CatalogShopEditorRepository final : public CatalogItemEditingRepository {
public:
    CatalogShopEditorRepository(std::shared_ptr<CatalogAdministrationRepository> administration,
                                std::shared_ptr<CatalogShopRepository> shops, CatalogShop shop);

    const CatalogShop &shop() const noexcept { return m_shop; }

    QCoro::Task<bool> canViewPrivateFinancials(WorkspaceId workspaceId) override;
    QCoro::Task<std::optional<QString>> catalogCreationCurrency(WorkspaceId workspaceId) override;
    QCoro::Task<std::vector<CatalogCategory>> listCategories(WorkspaceId workspaceId) override;
    QCoro::Task<CatalogRecord> save(CatalogItem item, std::optional<qint64> expectedRevision,
                                    bool updatePurchasePrice = false, bool updateSourceUrl = false) override;

private:
    std::shared_ptr<CatalogAdministrationRepository> m_administration;
    std::shared_ptr<CatalogShopRepository> m_shops;
    CatalogShop m_shop;
};

} // namespace ledgra
