#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/catalog/application/catalog_label_stock_repository.h"

namespace ledgra {

// Stock of catalog articles at one point of sale, read only after the store
// is confirmed active and of the requested workspace and brand. Never writes.
class SupabaseCatalogLabelStockRepository final : public CatalogStockStateRepository,
                                                  public CatalogLabelStockRepository {
public:
    static constexpr qsizetype kMaxItems = 10'000;

    explicit SupabaseCatalogLabelStockRepository(LedgraRemoteTransport &transport) : m_transport(transport) {}

    QCoro::Task<CatalogStockQuantities> readStockState(BusinessProfileId businessProfileId,
                                                       std::vector<CatalogItemId> itemIds, StoreId storeId,
                                                       WorkspaceId workspaceId) override;
    QCoro::Task<QHash<CatalogItemId, qint64>> readOnHand(BusinessProfileId businessProfileId,
                                                         std::vector<CatalogItemId> itemIds, StoreId storeId,
                                                         WorkspaceId workspaceId) override;

    // The stock reply for the requested articles (lower-case id texts).
    static CatalogStockQuantities decodeStock(const Json &reply, const QString &workspaceId, const QString &storeId,
                                              const QSet<QString> &requested);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
