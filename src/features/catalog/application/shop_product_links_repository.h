#pragma once

#include "features/catalog/application/catalog_administration_repository.h"
#include "features/catalog/application/shop_mapping_configuration_repository.h"
#include "features/catalog/domain/shop_product_link.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace ledgra {

// The catalog articles a shop product may be linked to, and the link save.
class ShopProductLinksRepository {
public:
    static constexpr int kCandidatePageSize = 100;
    static constexpr qsizetype kMaxCandidates = 2000;

    virtual ~ShopProductLinksRepository() = default;

    // The brand's active articles of every currency, in ascending id order;
    // `currencyCode` is only checked.
    virtual QCoro::Task<std::vector<ShopProductCatalogCandidate>> candidates(QString currencyCode,
                                                                             InvoiceDraftTarget target) = 0;
    // Links the product to the article, or with `isActive` false deactivates
    // the link; completes once the backend has confirmed it.
    virtual QCoro::Task<void> save(QString catalogItemId, ShopProductLink link, InvoiceDraftTarget target,
                                   bool isActive = true) = 0;
    // The repository that creates articles; StateException "Création catalogue
    // non configurée." when there is none.
    virtual std::shared_ptr<CatalogAdministrationRepository> catalogAdministration() const = 0;
    // A new mapping configuration repository over the same transport.
    virtual std::shared_ptr<ShopMappingConfigurationRepository> configuration() const = 0;
};

} // namespace ledgra
