#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/physical_offers/application/physical_offer_review_repository.h"

#include <memory>

namespace ledgra {

// The catalog administration over the backend. It keeps nothing between
// calls: freshness comes from the transport's read cache and write generation.
// With enrichment, listed rows carry their public product sources. The links
// repository it hands out keeps it alive, so it is always owned by a shared_ptr.
class SupabaseCatalogAdministrationRepository final
    : public CatalogAdministrationRepository,
      public PhysicalOfferReviewProvider,
      public std::enable_shared_from_this<SupabaseCatalogAdministrationRepository> {
public:
    SupabaseCatalogAdministrationRepository(LedgraRemoteTransport &transport, bool enrichWithPublicSources);

    bool enrichesWithPublicSources() const noexcept { return m_enrich; }

    QCoro::Task<RepositoryPage<CatalogRecord>> list(std::optional<CatalogItemId> after,
                                                    BusinessProfileId businessProfileId, WorkspaceId workspaceId,
                                                    QString query = {}) override;
    QCoro::Task<CatalogRecord> save(CatalogItem item, std::optional<qint64> expectedRevision,
                                    bool updatePurchasePrice = false, bool updateSourceUrl = false) override;

    // owner_financial_access_v1: the reply must be a truth value, else
    // FormatException "Droit financier indisponible."; transport failures pass
    // unchanged.
    QCoro::Task<bool> canViewPrivateFinancials(WorkspaceId workspaceId) override;

    QCoro::Task<std::optional<QString>> catalogCreationCurrency(WorkspaceId workspaceId) override;
    QCoro::Task<std::vector<CatalogCategory>> listCategories(WorkspaceId workspaceId) override;
    QCoro::Task<CatalogCategory> saveCategory(std::optional<qint64> expectedRevision, QString categoryId, bool isActive,
                                              QString name, WorkspaceId workspaceId) override;
    QCoro::Task<void> assignCategory(BusinessProfileId businessProfileId, std::optional<QString> categoryId,
                                     std::vector<CatalogRecord> records, WorkspaceId workspaceId) override;

    // A SupabaseCatalogShopRepository on this transport with the catalog row decoder.
    std::shared_ptr<CatalogShopRepository> catalogShops() override;
    // A SupabaseShopProductLinksRepository on this transport that creates
    // articles through this repository.
    std::shared_ptr<ShopProductLinksRepository> shopProductLinks() override;
    // A SupabaseCatalogLabelStockRepository on this transport.
    std::shared_ptr<CatalogStockStateRepository> catalogStock() override;
    // A new SupabasePhysicalOfferRepository on this transport, with no locations.
    std::shared_ptr<PhysicalOfferReviewRepository> physicalOffers() override;

private:
    LedgraRemoteTransport &m_transport;
    bool m_enrich;
};

} // namespace ledgra
