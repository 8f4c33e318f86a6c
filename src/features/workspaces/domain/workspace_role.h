/*
 * Defines the roles, the permissions and a compact set type that maps roles to what they may do. A
 * permission's enumerator value selects its bit in the set, and a role's value selects its row in
 * the grant table, so the order of both enums carries meaning.
 */
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

namespace ledgra {

// The values run from 0 without gaps and index the grant table; reordering or inserting a role
// requires the same change there.
enum class WorkspaceRole {
    owner,
    administrator,
    billingManager,
    cashier,
    salesperson,
    deliveryManager,
    inventoryManager,
    accountant,
    auditor,
};

// Each value is a bit position in WorkspacePermissionSet, whose 32 bits leave room for 32
// enumerators.
enum class WorkspacePermission {
    readBilling,
    createInvoice,
    issueInvoice,
    voidInvoice,
    recordPayment,
    refundPayment,
    overrideLockedTotal,
    manageCustomers,
    manageCatalog,
    readStock,
    manageStock,
    manageBranding,
    manageImports,
    manageOrders,
    manageFulfillment,
    manageDeliveryTerms,
    manageMembers,
    readAudit,
    exportData,
};

// The size of this array also sets the length of the grant table.
inline constexpr std::array<WorkspaceRole, 9> kAllWorkspaceRoles{
    WorkspaceRole::owner,
    WorkspaceRole::administrator,
    WorkspaceRole::billingManager,
    WorkspaceRole::cashier,
    WorkspaceRole::salesperson,
    WorkspaceRole::deliveryManager,
    WorkspaceRole::inventoryManager,
    WorkspaceRole::accountant,
    WorkspaceRole::auditor,
};

// WorkspacePermissionSet::all() is built from this list, so a permission left out here is missing
// from the owner's table entry too.
inline constexpr std::array<WorkspacePermission, 19> kAllWorkspacePermissions{
    WorkspacePermission::readBilling,         WorkspacePermission::createInvoice,
    WorkspacePermission::issueInvoice,        WorkspacePermission::voidInvoice,
    WorkspacePermission::recordPayment,       WorkspacePermission::refundPayment,
    WorkspacePermission::overrideLockedTotal, WorkspacePermission::manageCustomers,
    WorkspacePermission::manageCatalog,       WorkspacePermission::readStock,
    WorkspacePermission::manageStock,         WorkspacePermission::manageBranding,
    WorkspacePermission::manageImports,       WorkspacePermission::manageOrders,
    WorkspacePermission::manageFulfillment,   WorkspacePermission::manageDeliveryTerms,
    WorkspacePermission::manageMembers,       WorkspacePermission::readAudit,
    WorkspacePermission::exportData,
};

// An immutable set of permissions, one bit per enumerator.
class WorkspacePermissionSet {
public:
    constexpr WorkspacePermissionSet() = default;
    // Bits are combined with OR, so naming a permission twice does no harm and size() counts it
    // once.
    constexpr WorkspacePermissionSet(std::initializer_list<WorkspacePermission> permissions) {
        for (WorkspacePermission p : permissions) {
            m_bits |= bit(p);
        }
    }

    static constexpr WorkspacePermissionSet all() {
        WorkspacePermissionSet set;
        for (WorkspacePermission p : kAllWorkspacePermissions) {
            set.m_bits |= bit(p);
        }
        return set;
    }

    constexpr bool contains(WorkspacePermission p) const noexcept { return (m_bits & bit(p)) != 0; }
    constexpr int size() const noexcept { return __builtin_popcount(m_bits); }
    constexpr bool isEmpty() const noexcept { return m_bits == 0; }

    // Returns a reduced copy, which allows chaining; removing a permission that is not in the set
    // changes nothing.
    constexpr WorkspacePermissionSet without(WorkspacePermission p) const noexcept {
        WorkspacePermissionSet set = *this;
        set.m_bits &= ~bit(p);
        return set;
    }

    friend constexpr bool operator==(WorkspacePermissionSet, WorkspacePermissionSet) = default;

private:
    // readBilling gives 1 shifted by 0, and exportData, the last, gives 1 shifted by 18. A value
    // of 32 or more would make the shift undefined.
    static constexpr std::uint32_t bit(WorkspacePermission p) noexcept {
        return std::uint32_t(1) << static_cast<unsigned>(p);
    }
    std::uint32_t m_bits = 0;
};

// The fixed grants of each role. Display logic only: the backend stays the
// authority on what a member may actually do.
struct WorkspaceRolePermissions {
    static WorkspacePermissionSet permissions(WorkspaceRole role) noexcept;
    static bool allows(WorkspaceRole role, WorkspacePermission permission) noexcept;
};

} // namespace ledgra
