#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/instant.h"

#include <QString>

#include <optional>

namespace ledgra {

enum class StockReservationStatus { active, released, consumed, cancelled, expired };
enum class StockInventoryStatus { draft, finalized, cancelled };
enum class StockAlertSeverity { low, stockout };

// A hold on stock at one location until it is consumed, released or lapses.
struct StockReservationSnapshot {
    StockReservationId id;
    WorkspaceId workspaceId;
    StockLocationId locationId;
    CatalogItemId catalogItemId;
    qint64 quantityMilliunits = 0;
    QString sourceId;
    StockReservationStatus status = StockReservationStatus::active;
    Instant createdAt;

    friend bool operator==(const StockReservationSnapshot &, const StockReservationSnapshot &) = default;
};

// One inventory count of a location.
class StockInventorySummary {
public:
    // ArgumentException when the count has no line.
    StockInventorySummary(StockInventoryCountId id, WorkspaceId workspaceId, StockLocationId locationId,
                          QString reference, qint64 lineCount, StockInventoryStatus status, Instant countedAt);

    const StockInventoryCountId &id() const noexcept { return m_id; }
    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const StockLocationId &locationId() const noexcept { return m_locationId; }
    const QString &reference() const noexcept { return m_reference; }
    qint64 lineCount() const noexcept { return m_lineCount; }
    StockInventoryStatus status() const noexcept { return m_status; }
    const Instant &countedAt() const noexcept { return m_countedAt; }

    friend bool operator==(const StockInventorySummary &, const StockInventorySummary &) = default;

private:
    StockInventoryCountId m_id;
    WorkspaceId m_workspaceId;
    StockLocationId m_locationId;
    QString m_reference;
    qint64 m_lineCount;
    StockInventoryStatus m_status;
    Instant m_countedAt;
};

// The stock of one article at one location; available is on hand minus reserved.
struct StockBalanceSnapshot {
    WorkspaceId workspaceId;
    StockLocationId locationId;
    CatalogItemId catalogItemId;
    qint64 onHandMilliunits = 0;
    qint64 reservedMilliunits = 0;

    friend bool operator==(const StockBalanceSnapshot &, const StockBalanceSnapshot &) = default;
};

// When to reorder an article of a location, and up to which level.
class StockReorderRule {
public:
    // ArgumentException, in this order: a minimum below 0 or a target below
    // it, a lead time outside 0..365 days, a blank idempotency key.
    StockReorderRule(StockReorderRuleId id, WorkspaceId workspaceId, StoreId storeId, StockLocationId locationId,
                     CatalogItemId catalogItemId, qint64 minimumAvailableMilliunits, qint64 targetAvailableMilliunits,
                     qint64 leadTimeDays, QString idempotencyKey);

    const StockReorderRuleId &id() const noexcept { return m_id; }
    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const StoreId &storeId() const noexcept { return m_storeId; }
    const StockLocationId &locationId() const noexcept { return m_locationId; }
    const CatalogItemId &catalogItemId() const noexcept { return m_catalogItemId; }
    qint64 minimumAvailableMilliunits() const noexcept { return m_minimumAvailableMilliunits; }
    qint64 targetAvailableMilliunits() const noexcept { return m_targetAvailableMilliunits; }
    int leadTimeDays() const noexcept { return m_leadTimeDays; }
    const QString &idempotencyKey() const noexcept { return m_idempotencyKey; }

    friend bool operator==(const StockReorderRule &, const StockReorderRule &) = default;

private:
    StockReorderRuleId m_id;
    WorkspaceId m_workspaceId;
    StoreId m_storeId;
    StockLocationId m_locationId;
    CatalogItemId m_catalogItemId;
    qint64 m_minimumAvailableMilliunits;
    qint64 m_targetAvailableMilliunits;
    int m_leadTimeDays;
    QString m_idempotencyKey;
};

// A rule whose article has fallen under its threshold, as the backend computes it.
struct StockReorderAlert {
    StockReorderRule rule;
    qint64 onHandMilliunits = 0;
    qint64 reservedMilliunits = 0;
    qint64 suggestedOrderMilliunits = 0;
    StockAlertSeverity severity = StockAlertSeverity::low;

    friend bool operator==(const StockReorderAlert &, const StockReorderAlert &) = default;
};

// How an article is named on the stock screens: its stock-keeping code (or a
// label made from its id) and its name.
struct StockItemDisplay {
    QString label;
    QString name;

    friend bool operator==(const StockItemDisplay &, const StockItemDisplay &) = default;
};

} // namespace ledgra
