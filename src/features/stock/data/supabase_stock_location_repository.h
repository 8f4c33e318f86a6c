#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/repository_page.h"
#include "features/stock/domain/stock_location.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace ledgra {

// Lists, reads and writes the stock locations of the stock schema. Every
// operation runs inside the repository error guard; rows must belong to the
// workspace (and shop, or id) asked for.
class SupabaseStockLocationRepository {
public:
    static const QString kColumns;

    explicit SupabaseStockLocationRepository(LedgraRemoteTransport &transport) : m_transport(transport) {}

    QCoro::Task<RepositoryPage<StockLocation>> list(RepositoryPageRequest request, StoreId storeId,
                                                    WorkspaceId workspaceId);
    QCoro::Task<std::optional<StockLocation>> findById(StockLocationId locationId, WorkspaceId workspaceId);
    // Writes the location once per idempotency key and reads it back.
    QCoro::Task<StockLocation> upsertIdempotently(StockLocation location);

private:
    static QCoro::Task<RepositoryPage<StockLocation>> readPage(LedgraRemoteTransport &transport,
                                                               RepositoryPageRequest request, StoreId storeId,
                                                               WorkspaceId workspaceId);
    static QCoro::Task<std::optional<StockLocation>> readOne(LedgraRemoteTransport &transport,
                                                             StockLocationId locationId, WorkspaceId workspaceId);
    static QCoro::Task<StockLocation> write(LedgraRemoteTransport &transport, StockLocation location);

    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
