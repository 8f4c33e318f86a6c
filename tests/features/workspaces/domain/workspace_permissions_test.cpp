/*
 * Checks which permissions a workspace role grants and how overrides on a member alter that. The
 * role table is compared, permission by permission, with a second table kept here. The evaluator
 * is then run on cases that pit owner, refusal, grant and table against each other, in that order
 * of strength. A last test covers the member assignment value, whose modifiers return changed
 * copies.
 */
#include "features/workspaces/domain/workspace_member_assignment.h"
#include "features/workspaces/domain/workspace_permission_override.h"
#include "features/workspaces/domain/workspace_role.h"

#include <gtest/gtest.h>

#include <set>

using namespace ledgra;
using P = WorkspacePermission;
using R = WorkspaceRole;

namespace {

// The grants written out by hand, independent of how the table is built.
const std::vector<std::pair<R, std::set<P>>> &expectedGrants() {
    // Built from the full list, so a permission added later is at once expected for owner and
    // administrator. The other rows are literal and then expect a refusal until they are edited.
    static const std::set<P> everything(kAllWorkspacePermissions.begin(), kAllWorkspacePermissions.end());
    static const std::vector<std::pair<R, std::set<P>>> table{
        {R::owner, everything},
        {R::administrator, everything},
        {R::billingManager,
         {P::readBilling, P::createInvoice, P::issueInvoice, P::voidInvoice, P::recordPayment, P::refundPayment,
          P::manageCustomers, P::manageCatalog, P::readStock, P::manageBranding, P::manageImports, P::manageOrders,
          P::manageFulfillment, P::manageDeliveryTerms, P::readAudit, P::exportData}},
        {R::cashier,
         {P::readBilling, P::createInvoice, P::issueInvoice, P::recordPayment, P::manageCustomers, P::readStock,
          P::manageOrders}},
        {R::salesperson, {P::readBilling, P::createInvoice, P::manageCustomers, P::readStock, P::manageOrders}},
        {R::deliveryManager, {P::readBilling, P::readStock, P::manageFulfillment, P::manageDeliveryTerms}},
        {R::inventoryManager, {P::readStock, P::manageStock, P::manageCatalog}},
        {R::accountant, {P::readBilling, P::recordPayment, P::readAudit, P::exportData}},
        {R::auditor, {P::readBilling, P::readStock, P::readAudit, P::exportData}},
    };
    // Returning a reference is sound because the table is a function static and lives until the
    // program ends.
    return table;
}

} // namespace

TEST(WorkspaceRolePermissions, EveryRoleGrantsExactlyItsRow) {
    // A role added without a row here stops the test at once; the loop below runs over the
    // expected rows and would not notice it.
    ASSERT_EQ(expectedGrants().size(), kAllWorkspaceRoles.size());
    for (const auto &[role, granted] : expectedGrants()) {
        // The size check catches a surplus entry that the loop over known permissions would not
        // reach.
        EXPECT_EQ(WorkspaceRolePermissions::permissions(role).size(), int(granted.size())) << int(role);
        for (P permission : kAllWorkspacePermissions) {
            EXPECT_EQ(WorkspaceRolePermissions::allows(role, permission), granted.contains(permission))
                << "role " << int(role) << " permission " << int(permission);
            // The set and the yes-or-no query are separate entry points, so both are held to the
            // same row.
            EXPECT_EQ(WorkspaceRolePermissions::permissions(role).contains(permission), granted.contains(permission));
        }
    }
}

// Pins a few boundaries without going through the expected table, so a mistaken edit there cannot
// hide them. The accountant, for example, records payments but does not create invoices.
TEST(WorkspaceRolePermissions, NamedCases) {
    EXPECT_TRUE(WorkspaceRolePermissions::allows(R::inventoryManager, P::manageCatalog));
    EXPECT_FALSE(WorkspaceRolePermissions::allows(R::inventoryManager, P::readBilling));
    EXPECT_TRUE(WorkspaceRolePermissions::allows(R::accountant, P::recordPayment));
    EXPECT_FALSE(WorkspaceRolePermissions::allows(R::accountant, P::createInvoice));
    EXPECT_FALSE(WorkspaceRolePermissions::allows(R::billingManager, P::manageMembers));
}

// The first rule that applies decides: owner, then a refusal, then a grant, then the role table.
TEST(EffectivePermissionEvaluator, OwnerThenRefusalThenGrantThenTable) {
    using O = WorkspacePermissionOverride;
    struct Case {
        const char *name;
        QList<O> overrides;
        P permission;
        R role;
        bool allowed;
    };
    // Each case is chosen so that a weaker rule would give another answer. The billing manager has
    // voidInvoice in the table and by grant, yet one refusal makes it false. The cashier lacks it
    // in the table, so without the refusal the grant would make it true.
    const std::vector<Case> cases{
        // The owner passes before any override is looked at, a refusal included.
        {"owner over refusal", {O::refuse(P::manageMembers)}, P::manageMembers, R::owner, true},
        {"owner without table row", {}, P::overrideLockedTotal, R::owner, true},
        // A refusal wins over a grant of the same permission, in either order.
        {"refusal before grant",
         {O::refuse(P::voidInvoice), O::grant(P::voidInvoice)},
         P::voidInvoice,
         R::billingManager,
         false},
        {"grant before refusal",
         {O::grant(P::voidInvoice), O::refuse(P::voidInvoice)},
         P::voidInvoice,
         R::cashier,
         false},
        {"refusal over table", {O::refuse(P::readBilling)}, P::readBilling, R::administrator, false},
        {"grant over table", {O::grant(P::manageStock)}, P::manageStock, R::cashier, true},
        // Overrides of other permissions leave the table to decide.
        {"other permission refused", {O::refuse(P::readStock)}, P::readBilling, R::auditor, true},
        {"other permission granted", {O::grant(P::readBilling)}, P::manageStock, R::auditor, false},
        {"table allows", {}, P::manageCatalog, R::inventoryManager, true},
        {"table refuses", {}, P::readBilling, R::inventoryManager, false},
        {"administrator allowed everything", {}, P::manageMembers, R::administrator, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EffectivePermissionEvaluator::allows(c.overrides, c.permission, c.role), c.allowed) << c.name;
    }
}

// Unlike the owner, the administrator gets this from the table and not from a shortcut, so a
// refusal still takes a permission away, as the refusal over table case shows.
TEST(EffectivePermissionEvaluator, AdministratorAllowedEverythingWithoutOverrides) {
    for (P permission : kAllWorkspacePermissions) {
        EXPECT_TRUE(EffectivePermissionEvaluator::allows({}, permission, R::administrator)) << int(permission);
    }
}

TEST(WorkspaceMemberAssignment, CopiesAndCompares) {
    const WorkspaceMemberAssignment base(WorkspaceMemberId(QStringLiteral("membership-w1")),
                                         WorkspaceId(QStringLiteral("w1")), R::inventoryManager, std::nullopt, true);
    // Each modifier works on a copy, so the chain leaves `base` as it was; the checks on `base`
    // below depend on that.
    const WorkspaceMemberAssignment restricted = base.withRole(R::auditor).withStoreId(StoreId(QStringLiteral("s1")));
    EXPECT_EQ(restricted.role(), R::auditor);
    EXPECT_EQ(restricted.storeId(), StoreId(QStringLiteral("s1")));
    EXPECT_EQ(base.role(), R::inventoryManager);
    EXPECT_FALSE(base.storeId().has_value());
    EXPECT_NE(base, restricted);
    // Undoing both changes must give an equal value, which shows that the modifiers carried the
    // other fields over. An empty optional clears the store.
    EXPECT_EQ(base, restricted.withRole(R::inventoryManager).withStoreId(std::nullopt));
    EXPECT_FALSE(base.withActive(false).isActive());
}
