#pragma once

#include "core/domain/entity_id.h"
#include "features/workspaces/domain/workspace_member_assignment.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

namespace ledgra {

enum class StockApplicationCapability {
    read,
    manageLocations,
    recordMovements,
    manageReservations,
    finalizeInventories,
    manageValuation,
    manageThresholds,
};

inline constexpr std::array<StockApplicationCapability, 7> kAllStockCapabilities{
    StockApplicationCapability::read,
    StockApplicationCapability::manageLocations,
    StockApplicationCapability::recordMovements,
    StockApplicationCapability::manageReservations,
    StockApplicationCapability::finalizeInventories,
    StockApplicationCapability::manageValuation,
    StockApplicationCapability::manageThresholds,
};

// What one member may do with the stock of one shop, and why not when nothing.
class StockAccessPolicy {
public:
    StockAccessPolicy(std::initializer_list<StockApplicationCapability> capabilities,
                      std::optional<QString> denialReason = std::nullopt);

    // No capability: "Accès stock indisponible.".
    static StockAccessPolicy unavailable();
    // `read` alone.
    static StockAccessPolicy readOnly();
    // The policy of one member for one shop: another workspace, another shop
    // of a restricted member, or no stock read right deny; the stock
    // management right adds the six other capabilities.
    static StockAccessPolicy evaluate(const WorkspaceMemberAssignment &assignment, const StoreId &storeId,
                                      const WorkspaceId &workspaceId);

    bool allows(StockApplicationCapability capability) const noexcept;
    bool canRead() const noexcept { return allows(StockApplicationCapability::read); }
    // `read` and nothing else.
    bool isReadOnly() const noexcept;
    // The capabilities held, in their declared order.
    QList<StockApplicationCapability> capabilities() const;
    const std::optional<QString> &denialReason() const noexcept { return m_denialReason; }

    friend bool operator==(const StockAccessPolicy &, const StockAccessPolicy &) = default;

private:
    static constexpr std::uint8_t bit(StockApplicationCapability capability) noexcept {
        return std::uint8_t(1u << unsigned(capability));
    }

    std::uint8_t m_bits = 0;
    std::optional<QString> m_denialReason;
};

// The policy of one shop: (workspace id, store id) as texts.
using StockPolicyFor = std::function<StockAccessPolicy(const QString &workspaceId, const QString &storeId)>;

} // namespace ledgra
