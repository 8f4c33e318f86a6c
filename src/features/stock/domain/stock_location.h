#pragma once

#include "core/domain/entity_id.h"

#include <QString>

#include <optional>

namespace ledgra {

enum class StockLocationKind { store, warehouse, virtualLocation };

// "store", "warehouse", "virtual".
QString stockLocationKindText(StockLocationKind kind);
std::optional<StockLocationKind> stockLocationKindFromText(const QString &text);
// The French label the screens show: "Boutique", "Entrepôt", "Virtuel".
QString stockLocationKindLabel(StockLocationKind kind);

// A place that holds stock: a shop's shelves, a warehouse or a virtual place.
// Code and name are kept as given; the checks look at their trimmed form.
class StockLocation {
public:
    // ArgumentException, in this order: a code of 1..40 characters after
    // trimming, a name of 1..120, an idempotency key, a shop for a store
    // location, and no negative stock (weighted valuation v1 forbids it).
    StockLocation(StockLocationId id, WorkspaceId workspaceId, std::optional<StoreId> storeId, QString code,
                  QString name, StockLocationKind kind, QString idempotencyKey, bool allowNegativeStock = false,
                  bool isActive = true);

    const StockLocationId &id() const noexcept { return m_id; }
    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const std::optional<StoreId> &storeId() const noexcept { return m_storeId; }
    const QString &code() const noexcept { return m_code; }
    const QString &name() const noexcept { return m_name; }
    StockLocationKind kind() const noexcept { return m_kind; }
    bool allowNegativeStock() const noexcept { return m_allowNegativeStock; }
    bool isActive() const noexcept { return m_isActive; }
    const QString &idempotencyKey() const noexcept { return m_idempotencyKey; }

    friend bool operator==(const StockLocation &, const StockLocation &) = default;

private:
    StockLocationId m_id;
    WorkspaceId m_workspaceId;
    std::optional<StoreId> m_storeId;
    QString m_code;
    QString m_name;
    StockLocationKind m_kind;
    bool m_allowNegativeStock;
    bool m_isActive;
    QString m_idempotencyKey;
};

// What the location dialog hands to the writer: the new location's id (made
// once per dialog) and its trimmed code and name.
struct StockLocationDraft {
    QString id;
    QString code;
    QString name;

    friend bool operator==(const StockLocationDraft &, const StockLocationDraft &) = default;
};

} // namespace ledgra
