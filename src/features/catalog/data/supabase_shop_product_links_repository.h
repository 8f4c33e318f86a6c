#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/catalog/application/shop_product_links_repository.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace ledgra {

class SupabaseShopProductLinksRepository final : public ShopProductLinksRepository {
public:
    // Without a catalog repository it only reads candidates and saves links.
    explicit SupabaseShopProductLinksRepository(LedgraRemoteTransport &transport,
                                                std::shared_ptr<CatalogAdministrationRepository> catalog = nullptr);

    QCoro::Task<std::vector<ShopProductCatalogCandidate>> candidates(QString currencyCode,
                                                                     InvoiceDraftTarget target) override;
    QCoro::Task<void> save(QString catalogItemId, ShopProductLink link, InvoiceDraftTarget target,
                           bool isActive = true) override;
    std::shared_ptr<CatalogAdministrationRepository> catalogAdministration() const override;
    std::shared_ptr<ShopMappingConfigurationRepository> configuration() const override;

    // One candidate page of the target's brand, appended to `found` in order;
    // `seen` and `previous` span the pages. Whether more follow.
    static bool decodeCandidatePage(const Json &reply, const InvoiceDraftTarget &target,
                                    std::vector<ShopProductCatalogCandidate> &found, QSet<QString> &seen,
                                    std::optional<QString> &previous);

private:
    LedgraRemoteTransport &m_transport;
    std::shared_ptr<CatalogAdministrationRepository> m_catalog;
};

} // namespace ledgra
