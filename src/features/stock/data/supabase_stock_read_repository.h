#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/repository_page.h"
#include "features/stock/domain/stock_movement.h"
#include "features/stock/domain/stock_records.h"

#include <qcoro/qcorotask.h>

namespace ledgra {

// Keyset pages of the four stock tables of one location. Rows must carry the
// workspace and location asked for; movements are read without their
// valuation, which the read-only page never shows.
class SupabaseStockReadRepository {
public:
    explicit SupabaseStockReadRepository(LedgraRemoteTransport &transport) : m_transport(transport) {}

    QCoro::Task<RepositoryPage<StockBalanceSnapshot>> listBalances(StockLocationId locationId,
                                                                   RepositoryPageRequest request,
                                                                   WorkspaceId workspaceId);
    QCoro::Task<RepositoryPage<StockReservationSnapshot>> listReservations(StockLocationId locationId,
                                                                           RepositoryPageRequest request,
                                                                           WorkspaceId workspaceId);
    QCoro::Task<RepositoryPage<StockMovement>> listMovements(StockLocationId locationId, RepositoryPageRequest request,
                                                             WorkspaceId workspaceId);
    QCoro::Task<RepositoryPage<StockInventorySummary>> listInventories(StockLocationId locationId,
                                                                       RepositoryPageRequest request,
                                                                       WorkspaceId workspaceId);

private:
    LedgraRemoteTransport &m_transport;
};

// The reorder alerts of one shop, as the backend's view computes them.
class SupabaseStockReplenishmentRepository {
public:
    static constexpr int kMaxAlerts = 200;

    explicit SupabaseStockReplenishmentRepository(LedgraRemoteTransport &transport) : m_transport(transport) {}

    QCoro::Task<std::vector<StockReorderAlert>> deriveAlerts(StoreId storeId, WorkspaceId workspaceId);

    // The rows of the alerts view for the shop (lower-case UUID texts);
    // FormatException for more than the limit or a row out of scope.
    static std::vector<StockReorderAlert> decodeAlerts(const RemoteRows &rows, const QString &storeId,
                                                       const QString &workspaceId);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
