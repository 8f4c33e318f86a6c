/*
 * Builds the data of the stock page for one location. Six remote reads run side by side; once all
 * have succeeded, the right to see the summary is asked for, and the rows are turned into view
 * values with names from the item lookup and French labels. Balances, reservations, movements and
 * inventories are read for the location, while alerts and locations are read for the whole shop,
 * and of these two only the alerts are then narrowed down. The loader must be owned by a
 * shared_ptr, since a running load keeps it alive.
 */
#include "features/stock/data/supabase_stock_page_loader.h"

#include "core/async/shared_result.h"
#include "core/domain/ledgra_errors.h"
#include "features/stock/data/stock_remote_paging.h"

namespace ledgra {

namespace {

QString movementLabel(StockMovementKind kind) {
    // There is no default case, so a compiler can warn when a new kind has no label. A value
    // outside the enum falls through to an empty text.
    switch (kind) {
    case StockMovementKind::receipt:
        return QStringLiteral("Réception");
    case StockMovementKind::saleIssue:
        return QStringLiteral("Sortie vente");
    case StockMovementKind::customerReturn:
        return QStringLiteral("Retour client");
    case StockMovementKind::supplierReturn:
        return QStringLiteral("Retour fournisseur");
    case StockMovementKind::adjustment:
        return QStringLiteral("Ajustement");
    case StockMovementKind::transferOut:
        return QStringLiteral("Transfert sortant");
    case StockMovementKind::transferIn:
        return QStringLiteral("Transfert entrant");
    }
    return {};
}

// Converts by number, so both enums must give the same value to the same state. Reordering just
// one of them would still compile but show the wrong status; the inventory overload below depends
// on the same rule.
StockReservationViewStatus viewStatus(StockReservationStatus status) {
    return static_cast<StockReservationViewStatus>(int(status));
}
StockInventoryViewStatus viewStatus(StockInventoryStatus status) {
    return static_cast<StockInventoryViewStatus>(int(status));
}
// Every severity other than stockout is shown as low.
StockAlertViewSeverity viewSeverity(StockAlertSeverity severity) {
    return severity == StockAlertSeverity::stockout ? StockAlertViewSeverity::stockout : StockAlertViewSeverity::low;
}

// Item cannot be deduced from the lambda, so callers name it; Read is deduced. Every collected
// list shares the same row and page limits.
template <typename Item, typename Read>
SharedResult<std::vector<Item>> startCollecting(Read read) {
    return SharedResult<std::vector<Item>>::start(
        StockRepositoryPageCollector::collect(std::move(read), SupabaseStockPageLoader::kMaxRows,
                                              SupabaseStockPageLoader::kPageLimit));
}

} // namespace

// Hands out the loader already owned by a shared_ptr, which load relies on: shared_from_this
// throws when no shared_ptr owns the object.
std::shared_ptr<SupabaseStockPageLoader>
SupabaseStockPageLoader::fromTransport(StockItemLookup lookup, std::shared_ptr<LedgraRemoteTransport> transport) {
    return std::shared_ptr<SupabaseStockPageLoader>(new SupabaseStockPageLoader(std::move(lookup), std::move(transport)));
}

// The repositories are built from *m_transport, so the transport must not be null and its member
// must stay declared ahead of theirs: members are initialized in declaration order, whatever the
// order written here.
SupabaseStockPageLoader::SupabaseStockPageLoader(StockItemLookup lookup, std::shared_ptr<LedgraRemoteTransport> transport)
    : m_transport(std::move(transport)), m_reads(*m_transport), m_locations(*m_transport), m_alerts(*m_transport),
      m_summary(*m_transport), m_lookup(std::move(lookup)) {}

QCoro::Task<StockPageData> SupabaseStockPageLoader::load(StockPageSelection selection) {
    // Keeps the loader and its repositories alive while this coroutine is suspended, even if the
    // caller lets go of it. The collecting lambdas hold their own copies, because their reads may
    // still be running after an earlier failure has ended load.
    const std::shared_ptr<SupabaseStockPageLoader> self = shared_from_this();
    // Checked before any read starts, so a selection without a location costs no remote call. The
    // error reaches the caller when the task is awaited.
    if (!selection.locationId) {
        throw ArgumentException(QStringLiteral("Un emplacement est requis pour charger Kelvro."),
                                QStringLiteral("locationId"));
    }
    const WorkspaceId workspace(selection.workspaceId);
    const StoreId store(selection.storeId);
    const StockLocationId location(*selection.locationId);
    const QString locationText = location.value().toLower();
    SupabaseStockReadRepository *reads = &self->m_reads;

    // All six reads start before any is awaited; they are awaited in this
    // order, so the first failure in read order is the one raised.
    auto balances = startCollecting<StockBalanceSnapshot>([self, reads, location, workspace](RepositoryPageRequest r) {
        return reads->listBalances(location, std::move(r), workspace);
    });
    auto reservations =
        startCollecting<StockReservationSnapshot>([self, reads, location, workspace](RepositoryPageRequest r) {
            return reads->listReservations(location, std::move(r), workspace);
        });
    auto movements = startCollecting<StockMovement>([self, reads, location, workspace](RepositoryPageRequest r) {
        return reads->listMovements(location, std::move(r), workspace);
    });
    auto inventories =
        startCollecting<StockInventorySummary>([self, reads, location, workspace](RepositoryPageRequest r) {
            return reads->listInventories(location, std::move(r), workspace);
        });
    auto shopLocations = startCollecting<StockLocation>([self, store, workspace](RepositoryPageRequest r) {
        return self->m_locations.list(std::move(r), store, workspace);
    });
    // Comes from a single task that yields the whole list, so it is started directly and not
    // through the page collector.
    auto alerts = SharedResult<std::vector<StockReorderAlert>>::start(self->m_alerts.deriveAlerts(store, workspace));

    const std::vector<StockBalanceSnapshot> balanceRows = co_await balances;
    const std::vector<StockReservationSnapshot> reservationRows = co_await reservations;
    const std::vector<StockMovement> movementRows = co_await movements;
    const std::vector<StockInventorySummary> inventoryRows = co_await inventories;
    const std::vector<StockLocation> locationRows = co_await shopLocations;
    const std::vector<StockReorderAlert> alertRows = co_await alerts;

    // Asked only after all six reads have succeeded. A failure here reads as false, so it hides
    // the summary but does not fail the page.
    QCoro::Task<bool> asking = self->m_summary.read(selection);
    const bool canViewSummary = co_await std::move(asking);

    const StockItemLookup &lookup = self->m_lookup;
    QList<StockAvailabilityView> availability;
    // The lookup runs once per row, even when several rows share an item. On-hand and reserved
    // quantities are passed on separately, without being subtracted here.
    for (const StockBalanceSnapshot &balance : balanceRows) {
        const StockItemDisplay item = lookup(balance.catalogItemId);
        availability.append({item.label, item.name, balance.onHandMilliunits, balance.reservedMilliunits});
    }
    QList<StockReservationView> reservationViews;
    for (const StockReservationSnapshot &reservation : reservationRows) {
        reservationViews.append({reservation.sourceId, lookup(reservation.catalogItemId).name,
                                 reservation.quantityMilliunits, viewStatus(reservation.status)});
    }
    QList<StockMovementView> movementViews;
    for (const StockMovement &movement : movementRows) {
        // The quantity keeps its sign: a delta of -2000 stays -2000 beside its label.
        movementViews.append({movement.sourceId(), lookup(movement.catalogItemId()).name,
                              movementLabel(movement.kind()), movement.quantityDeltaMilliunits()});
    }
    QList<StockInventoryView> inventoryViews;
    for (const StockInventorySummary &inventory : inventoryRows) {
        inventoryViews.append({inventory.reference(), inventory.lineCount(), viewStatus(inventory.status())});
    }
    QList<StockAlertView> alertViews;
    for (const StockReorderAlert &alert : alertRows) {
        // The alerts cover the whole shop, so those of other locations are dropped. locationText
        // was lowercased while the rule's identifier is compared as it stands, so that one must be
        // in lower case to match.
        if (alert.rule.locationId().value() != locationText) {
            continue;
        }
        alertViews.append({lookup(alert.rule.catalogItemId()).name, alert.rule.minimumAvailableMilliunits(),
                           alert.suggestedOrderMilliunits, viewSeverity(alert.severity)});
    }
    QList<StockLocationView> locationViews;
    // Inactive locations are kept and marked by the flag, and the selected location is listed like
    // the others.
    for (const StockLocation &shopLocation : locationRows) {
        locationViews.append({shopLocation.name(), shopLocation.code(), stockLocationKindLabel(shopLocation.kind()),
                              shopLocation.isActive()});
    }
    co_return StockPageData(std::move(availability), std::move(reservationViews), std::move(movementViews),
                            std::move(inventoryViews), std::move(alertViews), std::move(locationViews),
                            canViewSummary);
}

} // namespace ledgra
