/*
 * Reads one location's balances, reservations, movements and inventory counts page by page, and a
 * shop's reorder alerts in a single bounded read. The four list methods share one template and
 * differ in a table description and a row decoder. Requests filter by scope on the remote side,
 * and each decoded record is compared with the requested scope again before it is handed out. Id
 * checks, transport calls and decoding all run inside the error mapper's guard, so failures from
 * any of them leave by the same route.
 */
#include "features/stock/data/supabase_stock_read_repository.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/persistence/postgrest_repository_error_mapper.h"
#include "features/stock/data/stock_remote_codec.h"
#include "features/stock/data/stock_remote_paging.h"

namespace ledgra {

namespace {

// What sets one table's read apart from another's. `label` names the read to the error guard, and
// `outOfScope` is the message for a row of another workspace or location.
struct TableRead {
    const char *table;
    const char *columns;
    const char *orderBy;
    const char *label;
    const char *outOfScope;
};

// The selected columns include no id, so the page is ordered by article; the other three tables
// are ordered by id.
constexpr TableRead kBalances{
    "stock_balances",
    "workspace_id,location_id,catalog_item_id,on_hand_milliunits,reserved_milliunits,version,updated_at",
    "catalog_item_id", "lecture disponibilités", "Disponibilité hors contexte"};
// Adjacent literals join into one column list, so the comma that ends the first piece is needed to
// keep idempotency_key and expires_at apart.
constexpr TableRead kReservations{
    "stock_reservations",
    "id,workspace_id,location_id,catalog_item_id,quantity_milliunits,source_type,source_id,status,idempotency_key,"
    "expires_at,created_at,updated_at,committed_movement_id",
    "id", "lecture réservations", "Réservation hors contexte"};
constexpr TableRead kMovements{
    "stock_movements",
    "id,workspace_id,location_id,catalog_item_id,kind,quantity_delta_milliunits,source_type,source_id,"
    "idempotency_key,correlation_id,reason,actor_id,occurred_at",
    "id", "lecture mouvements", "Mouvement hors contexte"};
constexpr TableRead kInventories{
    "inventory_counts",
    "id,workspace_id,location_id,reference,status,counted_at,finalized_at,cancelled_at,request_payload", "id",
    "lecture inventaires", "Inventaire hors contexte"};

// The labels hold accented letters, which a Latin-1 conversion would garble.
QString text(const char *value) {
    return QString::fromUtf8(value);
}

// One page of a location's table inside the guard: `decode` gives the record
// and its workspace and location, which must be the ones asked for.
template <typename Decode>
auto readLocationPage(LedgraRemoteTransport &transport, const TableRead &read, StockLocationId locationId,
                      RepositoryPageRequest request, WorkspaceId workspaceId, Decode decode)
    -> QCoro::Task<RepositoryPage<std::invoke_result_t<Decode &, const Json &>>> {
    using Item = std::invoke_result_t<Decode &, const Json &>;
    // A coroutine lambda keeps its captures in the lambda object, not in its own frame. `load` is
    // therefore a local of the outer coroutine, which stays alive until the guarded task has been
    // awaited.
    const auto load = [&transport, read, locationId, request, workspaceId,
                       decode]() -> QCoro::Task<RepositoryPage<Item>> {
        // Normalised inside the guarded part, so a bad id fails through the mapper like a remote
        // error. The results are also the text that the rows are compared with.
        const QString workspace = StockRemoteCodec::uuid(workspaceId, QStringLiteral("workspaceId"));
        const QString location = StockRemoteCodec::uuid(locationId, QStringLiteral("locationId"));
        const QString outOfScope = text(read.outOfScope);
        // Decodes first, then compares, so a malformed row fails with the decoder's own error. A
        // row out of scope throws instead of being skipped, which would hide that the filter was
        // not respected.
        const auto checked = [decode, workspace, location, outOfScope](const Json &row) {
            Item item = decode(row);
            if (item.workspaceId().value() != workspace || item.locationId().value() != location) {
                throw FormatException(outOfScope);
            }
            return item;
        };
        // Lives in this frame, which is why the loading task is awaited here and not passed out to
        // the caller.
        StockRemotePageLoader pages(transport);
        QCoro::Task<RepositoryPage<Item>> loading =
            pages.load(text(read.table), text(read.columns), text(read.orderBy), text(read.orderBy),
                       {{QStringLiteral("workspace_id"), workspace, RemoteFilterOperator::equal},
                        {QStringLiteral("location_id"), location, RemoteFilterOperator::equal}},
                       request, checked);
        co_return co_await std::move(loading);
    };
    QCoro::Task<RepositoryPage<Item>> guarded = PostgrestRepositoryErrorMapper::guard(text(read.label), load);
    co_return co_await std::move(guarded);
}

// Records whose scope is read through accessors, and plain rows alike.
struct BalanceItem {
    // The snapshot exposes its scope as plain fields, while readLocationPage calls workspaceId()
    // and locationId(). The wrapper supplies those calls, and mapPage takes it off again.
    StockBalanceSnapshot balance;
    const WorkspaceId &workspaceId() const { return balance.workspaceId; }
    const StockLocationId &locationId() const { return balance.locationId; }
};
struct ReservationItem {
    StockReservationSnapshot reservation;
    const WorkspaceId &workspaceId() const { return reservation.workspaceId; }
    const StockLocationId &locationId() const { return reservation.locationId; }
};

// Converts the items one for one and passes `hasMore` and the cursor on unchanged, so the next
// request continues where this page ended. `To` cannot be deduced from the arguments and has to be
// named in the call.
template <typename To, typename From, typename Take>
RepositoryPage<To> mapPage(const RepositoryPage<From> &page, Take take) {
    std::vector<To> items;
    items.reserve(page.items().size());
    for (const From &item : page.items()) {
        items.push_back(take(item));
    }
    return RepositoryPage<To>(std::move(items), page.hasMore(), page.nextCursor());
}

} // namespace

QCoro::Task<RepositoryPage<StockBalanceSnapshot>>
SupabaseStockReadRepository::listBalances(StockLocationId locationId, RepositoryPageRequest request,
                                          WorkspaceId workspaceId) {
    const auto decode = [](const Json &row) { return BalanceItem{StockRemoteMapper::balance(row)}; };
    QCoro::Task<RepositoryPage<BalanceItem>> reading =
        readLocationPage(m_transport, kBalances, std::move(locationId), std::move(request), std::move(workspaceId), decode);
    const RepositoryPage<BalanceItem> page = co_await std::move(reading);
    co_return mapPage<StockBalanceSnapshot>(page, [](const BalanceItem &item) { return item.balance; });
}

QCoro::Task<RepositoryPage<StockReservationSnapshot>>
SupabaseStockReadRepository::listReservations(StockLocationId locationId, RepositoryPageRequest request,
                                              WorkspaceId workspaceId) {
    const auto decode = [](const Json &row) { return ReservationItem{StockRemoteMapper::reservation(row)}; };
    QCoro::Task<RepositoryPage<ReservationItem>> reading = readLocationPage(
        m_transport, kReservations, std::move(locationId), std::move(request), std::move(workspaceId), decode);
    const RepositoryPage<ReservationItem> page = co_await std::move(reading);
    co_return mapPage<StockReservationSnapshot>(page, [](const ReservationItem &item) { return item.reservation; });
}

QCoro::Task<RepositoryPage<StockMovement>> SupabaseStockReadRepository::listMovements(StockLocationId locationId,
                                                                                      RepositoryPageRequest request,
                                                                                      WorkspaceId workspaceId) {
    // The row goes through the movement reader before it is mapped. StockMovement has the scope
    // accessors itself, so no wrapper or page conversion is needed.
    const auto decode = [](const Json &row) {
        return StockRemoteMapper::movement(StockPrivateMovementReader::operational(row));
    };
    QCoro::Task<RepositoryPage<StockMovement>> reading =
        readLocationPage(m_transport, kMovements, std::move(locationId), std::move(request), std::move(workspaceId), decode);
    co_return co_await std::move(reading);
}

QCoro::Task<RepositoryPage<StockInventorySummary>>
SupabaseStockReadRepository::listInventories(StockLocationId locationId, RepositoryPageRequest request,
                                             WorkspaceId workspaceId) {
    // The summary, too, gives its scope through accessors and is returned as read.
    const auto decode = [](const Json &row) { return StockRemoteMapper::inventorySummary(row); };
    QCoro::Task<RepositoryPage<StockInventorySummary>> reading = readLocationPage(
        m_transport, kInventories, std::move(locationId), std::move(request), std::move(workspaceId), decode);
    co_return co_await std::move(reading);
}

QCoro::Task<std::vector<StockReorderAlert>> SupabaseStockReplenishmentRepository::deriveAlerts(StoreId storeId,
                                                                                               WorkspaceId workspaceId) {
    // The lambda captures this reference and copies of the ids instead of `this`, so the suspended
    // read depends on the transport and not on the repository object.
    LedgraRemoteTransport &transport = m_transport;
    const auto derive = [&transport, storeId, workspaceId]() -> QCoro::Task<std::vector<StockReorderAlert>> {
        const QString workspace = StockRemoteCodec::uuid(workspaceId, QStringLiteral("workspaceId"));
        const QString store = StockRemoteCodec::uuid(storeId, QStringLiteral("storeId"));
        // One row more than the limit is requested, so that decodeAlerts can tell a list that is
        // exactly full from one that is too long.
        RemoteSelectRequest request{
            QStringLiteral("kelvro"),
            QStringLiteral("reorder_alerts_v1"),
            QStringLiteral("reorder_rule_id,workspace_id,store_id,location_id,catalog_item_id,"
                           "minimum_available_milliunits,target_available_milliunits,lead_time_days,"
                           "on_hand_milliunits,reserved_milliunits,suggested_order_milliunits,severity"),
            QStringLiteral("reorder_rule_id"),
            kMaxAlerts + 1,
            {{QStringLiteral("workspace_id"), workspace, RemoteFilterOperator::equal},
             {QStringLiteral("store_id"), store, RemoteFilterOperator::equal}}};
        QCoro::Task<RemoteRows> selecting = transport.select(std::move(request));
        const RemoteRows rows = co_await std::move(selecting);
        // Decoding inside the guarded coroutine sends its FormatException through the mapper as
        // well.
        co_return decodeAlerts(rows, store, workspace);
    };
    QCoro::Task<std::vector<StockReorderAlert>> guarded =
        PostgrestRepositoryErrorMapper::guard(QStringLiteral("alertes de réapprovisionnement"), derive);
    co_return co_await std::move(guarded);
}

std::vector<StockReorderAlert> SupabaseStockReplenishmentRepository::decodeAlerts(const RemoteRows &rows,
                                                                                  const QString &store,
                                                                                  const QString &workspace) {
    // Exactly kMaxAlerts rows are accepted; one more fails the read, so a shortened list is not
    // mistaken for the whole. No rows give an empty list.
    if (rows.size() > std::size_t(kMaxAlerts)) {
        throw FormatException(QStringLiteral("Trop d’alertes de réapprovisionnement"));
    }
    std::vector<StockReorderAlert> alerts;
    alerts.reserve(rows.size());
    for (const Json &row : rows) {
        // The rule takes the row's own shop, so that the scope check below
        // sees a row of another shop.
        const QString rowStore = LedgraRemoteValueCodec::rowUuid(row, "store_id");
        // Alert rows carry the rule's fields beside the stock figures, so the rule mapper can be
        // reused on a copy. The copy gets the rule's id under "id"; if the column is missing, a
        // null goes there and is left to the mapper.
        Json rule = row;
        rule["id"] = row.value("reorder_rule_id", Json());
        // The flag is not among the selected columns, so it is set here for each alert's rule.
        rule["is_active"] = true;
        StockReorderRule decoded = StockRemoteMapper::reorderRule(rule, StoreId(rowStore));
        // The quantities, the suggested order included, are taken as the backend gives them and
        // not worked out again from the rule.
        const qint64 onHand = StockRemoteCodec::integer(row, "on_hand_milliunits");
        const qint64 reserved = StockRemoteCodec::integer(row, "reserved_milliunits");
        const qint64 suggested = StockRemoteCodec::integer(row, "suggested_order_milliunits");
        const QString severity = LedgraRemoteValueCodec::text(row, "severity");
        // One row from another workspace or shop fails the whole list. The check comes before
        // `decoded` is moved into the alert below, after which its ids could no longer be relied
        // on.
        if (decoded.workspaceId().value() != workspace || decoded.storeId().value() != store) {
            throw FormatException(QStringLiteral("Alerte hors contexte"));
        }
        // The exact text "stockout" gives that severity; other text gives low.
        alerts.push_back(StockReorderAlert{std::move(decoded), onHand, reserved, suggested,
                                           severity == u"stockout" ? StockAlertSeverity::stockout
                                                                   : StockAlertSeverity::low});
    }
    return alerts;
}

} // namespace ledgra
