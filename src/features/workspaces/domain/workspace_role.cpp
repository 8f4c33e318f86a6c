/*
 * Builds the permission set of each role at compile time and answers queries by using the role as
 * an index into a constant table. Both queries read that same table.
 */
#include "features/workspaces/domain/workspace_role.h"

namespace ledgra {

namespace {

using P = WorkspacePermission;

constexpr WorkspacePermissionSet kEverything = WorkspacePermissionSet::all();

// Defined by removal: 19 permissions less 3 leaves the 16 asserted below. A permission added to
// the full list therefore reaches this role unless it is removed here, unlike the roles with
// listed grants.
constexpr WorkspacePermissionSet kBillingManager =
    kEverything.without(P::overrideLockedTotal).without(P::manageStock).without(P::manageMembers);

constexpr WorkspacePermissionSet kCashier{P::readBilling,     P::createInvoice, P::issueInvoice, P::recordPayment,
                                          P::manageCustomers, P::readStock,     P::manageOrders};

constexpr WorkspacePermissionSet kSalesperson{P::readBilling, P::createInvoice, P::manageCustomers, P::readStock,
                                              P::manageOrders};

constexpr WorkspacePermissionSet kDeliveryManager{P::readBilling, P::readStock, P::manageFulfillment,
                                                  P::manageDeliveryTerms};

constexpr WorkspacePermissionSet kInventoryManager{P::readStock, P::manageStock, P::manageCatalog};

constexpr WorkspacePermissionSet kAccountant{P::readBilling, P::recordPayment, P::readAudit, P::exportData};

constexpr WorkspacePermissionSet kAuditor{P::readBilling, P::readStock, P::readAudit, P::exportData};

// Indexed by WorkspaceRole.
constexpr std::array<WorkspacePermissionSet, kAllWorkspaceRoles.size()> kTable{
    kEverything,      kEverything,       kBillingManager, kCashier, kSalesperson,
    kDeliveryManager, kInventoryManager, kAccountant,     kAuditor,
};

// These checks stop the build when a count changes, but not when one permission is swapped for
// another.
static_assert(kBillingManager.size() == 16);
static_assert(kCashier.size() == 7);

} // namespace

// The enumerator's value is the index, so cashier, with value 3, reads the fourth entry. There is
// no range check.
WorkspacePermissionSet WorkspaceRolePermissions::permissions(WorkspaceRole role) noexcept {
    return kTable[static_cast<std::size_t>(role)];
}

bool WorkspaceRolePermissions::allows(WorkspaceRole role, WorkspacePermission permission) noexcept {
    return permissions(role).contains(permission);
}

} // namespace ledgra
