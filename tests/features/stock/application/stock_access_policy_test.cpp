/*
 * Checks the rules that decide what a member may do with a shop's stock and which right each page
 * action requires. Policies are evaluated from a member assignment, a requested shop and the
 * current workspace, and are compared by capabilities and denial reason together. The action table
 * is pinned entry by entry, and the context catalog is checked for filtering locations by shop.
 */
#include "features/stock/application/stock_access_policy.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/application/stock_page_action.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using Capability = StockApplicationCapability;

const WorkspaceId kWorkspace(QStringLiteral("ws-1"));
const StoreId kShopA(QStringLiteral("shop-a"));
const StoreId kShopB(QStringLiteral("shop-b"));

// Builds an assignment that differs between cases by role, workspace and shop. Without a shop the
// member is not restricted to one, which is why the auditor below can read shop B.
WorkspaceMemberAssignment member(WorkspaceRole role, const QString &workspace = QStringLiteral("ws-1"),
                                 std::optional<StoreId> store = std::nullopt) {
    return WorkspaceMemberAssignment(WorkspaceMemberId(QStringLiteral("m-1")), WorkspaceId(workspace), role,
                                     std::move(store), true);
}

TEST(StockAccessPolicyTest, EvaluateAMemberForAShop) {
    // The full set of rights, expected both for an owner and for an inventory manager asking for
    // the shop they are restricted to.
    const QList<Capability> all{Capability::read,
                                Capability::manageLocations,
                                Capability::recordMovements,
                                Capability::manageReservations,
                                Capability::finalizeInventories,
                                Capability::manageValuation,
                                Capability::manageThresholds};
    // A denied case pairs an empty capability list with a reason; a granted one pairs its rights
    // with no reason.
    struct Case {
        const char *what;
        WorkspaceMemberAssignment assignment;
        StoreId shop;
        QList<Capability> capabilities;
        std::optional<QString> reason;
    };
    // The first two cases use roles that get every right elsewhere in the table, so the denial can
    // come from nothing but the workspace or shop mismatch. The accountant matches workspace and
    // shop, which leaves the role as the cause.
    const std::vector<Case> cases{
        {"owner of another workspace", member(WorkspaceRole::owner, QStringLiteral("ws-2")), kShopA, {},
         QStringLiteral("Accès workspace indisponible.")},
        {"restricted to shop A, asking for B", member(WorkspaceRole::inventoryManager, QStringLiteral("ws-1"), kShopA),
         kShopB, {}, QStringLiteral("Boutique non autorisée.")},
        {"restricted to shop A, asking for A", member(WorkspaceRole::inventoryManager, QStringLiteral("ws-1"), kShopA),
         kShopA, all, std::nullopt},
        {"no stock right", member(WorkspaceRole::accountant), kShopA, {},
         QStringLiteral("Lecture du stock non autorisée.")},
        {"reads without managing", member(WorkspaceRole::auditor), kShopB, {Capability::read}, std::nullopt},
        {"owner", member(WorkspaceRole::owner), kShopB, all, std::nullopt},
    };
    for (const Case &c : cases) {
        const StockAccessPolicy policy = StockAccessPolicy::evaluate(c.assignment, c.shop, kWorkspace);
        EXPECT_EQ(policy.capabilities(), c.capabilities) << c.what;
        EXPECT_EQ(policy.denialReason(), c.reason) << c.what;
    }
    const StockAccessPolicy auditor = StockAccessPolicy::evaluate(member(WorkspaceRole::auditor), kShopA, kWorkspace);
    EXPECT_TRUE(auditor.isReadOnly());
    // Evaluating an auditor must give a policy equal to the readOnly() factory's, so code may
    // compare against that factory whichever way the policy was obtained.
    EXPECT_EQ(auditor, StockAccessPolicy::readOnly());
    EXPECT_FALSE(StockAccessPolicy::evaluate(member(WorkspaceRole::owner), kShopA, kWorkspace).isReadOnly());
    // unavailable() carries its own denial message, which the page controller shows when a policy
    // refuses reading.
    EXPECT_FALSE(StockAccessPolicy::unavailable().canRead());
    EXPECT_EQ(StockAccessPolicy::unavailable().denialReason(), QStringLiteral("Accès stock indisponible."));
}

TEST(StockPageActionTest, TheTwentyOneActionsInOrder) {
    struct Row {
        const char *label;
        Capability capability;
    };
    // The position in this list is part of the contract: row 0 is the receipt and row 13 the
    // creation of a location. Inserting or moving an action means changing the enum,
    // kAllStockPageActions and this table together.
    const std::vector<Row> expected{
        {"Enregistrer une réception", Capability::recordMovements},
        {"Créer une réservation", Capability::manageReservations},
        {"Consommer une réservation", Capability::manageReservations},
        {"Libérer une réservation", Capability::manageReservations},
        {"Annuler une réservation", Capability::manageReservations},
        {"Expirer une réservation", Capability::manageReservations},
        {"Enregistrer un retour fournisseur", Capability::recordMovements},
        {"Accepter un retour client", Capability::recordMovements},
        {"Transférer du stock", Capability::recordMovements},
        {"Créer un inventaire", Capability::finalizeInventories},
        {"Finaliser un inventaire", Capability::finalizeInventories},
        {"Annuler un inventaire", Capability::finalizeInventories},
        {"Configurer les seuils", Capability::manageThresholds},
        {"Créer un emplacement", Capability::manageLocations},
        {"Préparer la valorisation", Capability::manageValuation},
        {"Proposer la valeur initiale", Capability::manageValuation},
        {"Approuver la valeur initiale", Capability::manageValuation},
        {"Demander une approbation de valeur", Capability::manageValuation},
        {"Approuver un ajustement de valeur", Capability::manageValuation},
        {"Appliquer un ajustement de valeur", Capability::manageValuation},
        {"Clôturer un snapshot de valeur", Capability::manageValuation},
    };
    // Stops the test on a size mismatch, because the loop indexes kAllStockPageActions with
    // positions taken from `expected`.
    ASSERT_EQ(kAllStockPageActions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const StockPageAction action = kAllStockPageActions[i];
        // Ties the enum's numeric value to its place in the array, so an action can be found by
        // its number.
        EXPECT_EQ(int(action), int(i));
        EXPECT_EQ(stockPageActionLabel(action), QString::fromUtf8(expected[i].label)) << i;
        EXPECT_EQ(stockPageActionCapability(action), expected[i].capability) << i;
        // Creating a location is the one action that must work before the shop has any location.
        EXPECT_EQ(stockPageActionNeedsLocation(action), action != StockPageAction::createLocation) << i;
    }
}

TEST(StockContextCatalogTest, LocationsForKeepsCatalogOrderOfOneShop) {
    // l2 of another shop sits between the two locations of s1, so the result shows both the
    // filtering and the kept order: l1, then l3.
    const StockContextCatalog catalog(
        {{"l1", "s1", "Rayon", "Boutique"}, {"l2", "s2", "Dépôt", "Entrepôt"}, {"l3", "s1", "Transit", "Virtuel"}},
        {{"s1", "w1", "Akwa", std::nullopt}}, {{"w1", "Kora"}});
    EXPECT_EQ(catalog.locationsFor(QStringLiteral("s1")),
              (QList<StockLocationOption>{{"l1", "s1", "Rayon", "Boutique"}, {"l3", "s1", "Transit", "Virtuel"}}));
    // Unknown identifiers give empty lists, not an error.
    EXPECT_TRUE(catalog.locationsFor(QStringLiteral("s9")).isEmpty());
    EXPECT_TRUE(catalog.storesFor(QStringLiteral("w9")).isEmpty());
}

} // namespace
} // namespace ledgra
