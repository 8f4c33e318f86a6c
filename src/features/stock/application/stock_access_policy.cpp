/*
 * Works out what one member may do with one shop's stock and keeps the answer as a bit mask, one
 * bit per capability. The evaluation and the two fixed policies all end in the constructor that
 * fills the mask, and the queries below only read it back. A refusal is an empty mask with a
 * French reason beside it.
 */
#include "features/stock/application/stock_access_policy.h"

#include "features/workspaces/domain/workspace_permission_override.h"

namespace ledgra {

StockAccessPolicy::StockAccessPolicy(std::initializer_list<StockApplicationCapability> capabilities,
                                     std::optional<QString> denialReason)
    : m_denialReason(std::move(denialReason)) {
    for (const StockApplicationCapability capability : capabilities) {
        // The bit is 1 shifted by the enum position: read gives 1 and recordMovements, at position
        // 2, gives 4, so the pair makes 5. A capability listed twice changes nothing.
        m_bits |= bit(capability);
    }
}

StockAccessPolicy StockAccessPolicy::unavailable() {
    return StockAccessPolicy({}, QStringLiteral("Accès stock indisponible."));
}

StockAccessPolicy StockAccessPolicy::readOnly() {
    return StockAccessPolicy({StockApplicationCapability::read});
}

StockAccessPolicy StockAccessPolicy::evaluate(const WorkspaceMemberAssignment &assignment, const StoreId &storeId,
                                              const WorkspaceId &workspaceId) {
    if (assignment.workspaceId() != workspaceId) {
        return StockAccessPolicy({}, QStringLiteral("Accès workspace indisponible."));
    }
    // An assignment without a shop id is not tied to one shop and passes here for the whole
    // workspace.
    if (assignment.storeId() && *assignment.storeId() != storeId) {
        return StockAccessPolicy({}, QStringLiteral("Boutique non autorisée."));
    }
    const WorkspaceRole role = assignment.role();
    if (!EffectivePermissionEvaluator::allows({}, WorkspacePermission::readStock, role)) {
        return StockAccessPolicy({}, QStringLiteral("Lecture du stock non autorisée."));
    }
    // Reached only with the read right, so a role that could manage but not read has already been
    // refused.
    if (!EffectivePermissionEvaluator::allows({}, WorkspacePermission::manageStock, role)) {
        return readOnly();
    }
    return StockAccessPolicy({StockApplicationCapability::read, StockApplicationCapability::manageLocations,
                              StockApplicationCapability::recordMovements,
                              StockApplicationCapability::manageReservations,
                              StockApplicationCapability::finalizeInventories,
                              StockApplicationCapability::manageValuation,
                              StockApplicationCapability::manageThresholds});
}

bool StockAccessPolicy::allows(StockApplicationCapability capability) const noexcept {
    return (m_bits & bit(capability)) != 0;
}

bool StockAccessPolicy::isReadOnly() const noexcept {
    // Compares the whole mask: a full policy holds 127 and an empty one 0, so neither counts as
    // read-only.
    return m_bits == bit(StockApplicationCapability::read);
}

QList<StockApplicationCapability> StockAccessPolicy::capabilities() const {
    QList<StockApplicationCapability> held;
    for (const StockApplicationCapability capability : kAllStockCapabilities) {
        if (allows(capability)) {
            held.append(capability);
        }
    }
    return held;
}

} // namespace ledgra
