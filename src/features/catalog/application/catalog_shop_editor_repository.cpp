/*
 * Splits the article editor's calls between two repositories: the reads go to the administration
 * repository, and save() goes to the shop repository with the selected shop added. Results and
 * failures pass through unchanged.
 */
#include "features/catalog/application/catalog_shop_editor_repository.h"

namespace ledgra {

// Neither pointer is tested here or before use, so both must be set.
CatalogShopEditorRepository::CatalogShopEditorRepository(
    std::shared_ptr<CatalogAdministrationRepository> administration, std::shared_ptr<CatalogShopRepository> shops,
    CatalogShop shop)
    : m_administration(std::move(administration)), m_shops(std::move(shops)), m_shop(std::move(shop)) {}

// Each forward keeps what it calls alive for the whole call, whatever becomes of this wrapper.

QCoro::Task<bool> CatalogShopEditorRepository::canViewPrivateFinancials(WorkspaceId workspaceId) {
    const std::shared_ptr<CatalogAdministrationRepository> administration = m_administration;
    QCoro::Task<bool> asking = administration->canViewPrivateFinancials(std::move(workspaceId));
    // Awaited here rather than handing back the inner task: the local pointer lives in this
    // coroutine's frame and would be released while the call was still running.
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<QString>> CatalogShopEditorRepository::catalogCreationCurrency(WorkspaceId workspaceId) {
    const std::shared_ptr<CatalogAdministrationRepository> administration = m_administration;
    QCoro::Task<std::optional<QString>> reading = administration->catalogCreationCurrency(std::move(workspaceId));
    co_return co_await std::move(reading);
}

QCoro::Task<std::vector<CatalogCategory>> CatalogShopEditorRepository::listCategories(WorkspaceId workspaceId) {
    const std::shared_ptr<CatalogAdministrationRepository> administration = m_administration;
    QCoro::Task<std::vector<CatalogCategory>> reading = administration->listCategories(std::move(workspaceId));
    co_return co_await std::move(reading);
}

QCoro::Task<CatalogRecord> CatalogShopEditorRepository::save(CatalogItem item, std::optional<qint64> expectedRevision,
                                                             bool updatePurchasePrice, bool updateSourceUrl) {
    const std::shared_ptr<CatalogShopRepository> shops = m_shops;
    // `m_shop` is read before the first suspension and taken by value, so the running save has its
    // own copy. A missing `expectedRevision` is forwarded as it is.
    QCoro::Task<CatalogRecord> saving =
        shops->saveInShop(std::move(item), m_shop, expectedRevision, updatePurchasePrice, updateSourceUrl);
    co_return co_await std::move(saving);
}

} // namespace ledgra
