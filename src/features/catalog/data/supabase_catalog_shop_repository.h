#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/catalog/application/catalog_shop_repository.h"

#include <functional>

namespace ledgra {

// Decodes one catalog row of the workspace and brand (the catalog codec's decode).
using CatalogRowDecoder = std::function<CatalogRecord(const Json &row, const WorkspaceId &workspaceId,
                                                      const BusinessProfileId &businessProfileId, bool canViewCosts)>;

// The shops of a brand, a shop's own catalog and the save inside one shop.
// Replies that are not JSON objects fail as type failures; every other
// refusal is a FormatException with a French sentence.
class SupabaseCatalogShopRepository final : public CatalogShopRepository {
public:
    SupabaseCatalogShopRepository(LedgraRemoteTransport &transport, CatalogRowDecoder decoder);

    // The directory read only adds identities: when it fails, identities come from the shop rows.
    QCoro::Task<std::vector<CatalogShop>> listShops(WorkspaceId workspaceId,
                                                    BusinessProfileId businessProfileId) override;
    QCoro::Task<RepositoryPage<CatalogRecord>> listItems(std::optional<CatalogItemId> after,
                                                         BusinessProfileId businessProfileId, CatalogShop shop,
                                                         WorkspaceId workspaceId, QString query = {}) override;
    QCoro::Task<CatalogRecord> saveInShop(CatalogItem item, CatalogShop shop, std::optional<qint64> expectedRevision,
                                          bool updatePurchasePrice, bool updateSourceUrl) override;

private:
    LedgraRemoteTransport &m_transport;
    CatalogRowDecoder m_decode;
};

} // namespace ledgra
