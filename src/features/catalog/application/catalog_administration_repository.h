#pragma once

#include "core/domain/entity_id.h"
#include "core/persistence/repository_page.h"
#include "features/catalog/application/catalog_label_stock_repository.h"
#include "features/catalog/domain/catalog_category.h"
#include "features/catalog/domain/catalog_item.h"
#include "features/catalog/domain/catalog_public_product_source.h"
#include "features/financial_privacy/domain/private_financial_access_repository.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace ledgra {

// One row of a catalog list, or the answer of a save.
class CatalogRecord {
public:
    using Sources = std::vector<CatalogPublicProductSource>;

    CatalogRecord(CatalogItem item, qint64 revision, std::optional<QString> physicalArticleId = std::nullopt,
                  std::optional<QString> physicalArticleName = std::nullopt,
                  std::optional<QString> physicalProductCode = std::nullopt,
                  std::optional<Sources> publicSources = std::nullopt)
        : m_item(std::move(item)), m_revision(revision), m_physicalArticleId(std::move(physicalArticleId)),
          m_physicalArticleName(std::move(physicalArticleName)), m_physicalProductCode(std::move(physicalProductCode)),
          m_publicSources(std::move(publicSources)) {}

    const CatalogItem &item() const noexcept { return m_item; }
    qint64 revision() const noexcept { return m_revision; }
    // Differs from the item's own id for an offer grouped under another article.
    const std::optional<QString> &physicalArticleId() const noexcept { return m_physicalArticleId; }
    const std::optional<QString> &physicalArticleName() const noexcept { return m_physicalArticleName; }
    const std::optional<QString> &physicalProductCode() const noexcept { return m_physicalProductCode; }
    // None: not read, or the read failed. Empty: read, and nothing is linked.
    const std::optional<Sources> &publicSources() const noexcept { return m_publicSources; }

    CatalogRecord withPublicSources(std::optional<Sources> sources) const {
        CatalogRecord copy = *this;
        copy.m_publicSources = std::move(sources);
        return copy;
    }

    friend bool operator==(const CatalogRecord &, const CatalogRecord &) = default;

private:
    CatalogItem m_item;
    qint64 m_revision;
    std::optional<QString> m_physicalArticleId;
    std::optional<QString> m_physicalArticleName;
    std::optional<QString> m_physicalProductCode;
    std::optional<Sources> m_publicSources;
};

class CatalogShopRepository;
class ShopProductLinksRepository;

// What the article editor needs, whether it saves in the whole catalog or
// inside one shop: the default currency, the categories, the private access
// and the save itself.
class CatalogItemEditingRepository : public PrivateFinancialAccessRepository {
public:
    // One of the supported codes, or none when the owner's country has none.
    virtual QCoro::Task<std::optional<QString>> catalogCreationCurrency(WorkspaceId workspaceId) = 0;
    virtual QCoro::Task<std::vector<CatalogCategory>> listCategories(WorkspaceId workspaceId) = 0;
    // Without an expected revision the article is new. Private fields are
    // written only with their flag.
    virtual QCoro::Task<CatalogRecord> save(CatalogItem item, std::optional<qint64> expectedRevision,
                                            bool updatePurchasePrice = false, bool updateSourceUrl = false) = 0;
};

// A brand's catalog over the backend: pages of articles, the article save,
// the workspace's categories and the default currency of new articles.
// Failures of the transport reach the caller unchanged; malformed replies and
// refused inputs are FormatException with a short French text.
class CatalogAdministrationRepository : public CatalogItemEditingRepository {
public:
    static constexpr int kPageSize = 50;
    static constexpr qsizetype kMaxQueryLength = 120;

    // The page after `after` (the last id of the previous page).
    virtual QCoro::Task<RepositoryPage<CatalogRecord>> list(std::optional<CatalogItemId> after,
                                                            BusinessProfileId businessProfileId,
                                                            WorkspaceId workspaceId, QString query = {}) = 0;
    virtual QCoro::Task<CatalogCategory> saveCategory(std::optional<qint64> expectedRevision, QString categoryId,
                                                      bool isActive, QString name, WorkspaceId workspaceId) = 0;
    // No category removes it from the records.
    virtual QCoro::Task<void> assignCategory(BusinessProfileId businessProfileId, std::optional<QString> categoryId,
                                             std::vector<CatalogRecord> records, WorkspaceId workspaceId) = 0;

    // New repositories on the same transport.
    virtual std::shared_ptr<CatalogShopRepository> catalogShops() = 0;
    virtual std::shared_ptr<ShopProductLinksRepository> shopProductLinks() = 0;
    virtual std::shared_ptr<CatalogStockStateRepository> catalogLabelStock() = 0;
};

} // namespace ledgra
