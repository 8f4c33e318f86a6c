/*
 * Describes the stock page's actions in one constant table that pairs each with its French label
 * and the capability it requires. The label and capability lookups index that table by the enum
 * value, and the public list of actions is copied from it, so the enum and the table must keep the
 * same order.
 */
#include "features/stock/application/stock_page_action.h"

namespace ledgra {

namespace {

using Capability = StockApplicationCapability;

// The label points to a string literal, which lives as long as the program, so rows need no
// ownership.
struct ActionEntry {
    StockPageAction action;
    const char *label;
    Capability capability;
};

// One row per enumerator, in enum order. A surplus row does not compile, but a forgotten one does:
// the last row is then zero-filled, with a null label and the first action.
constexpr std::array<ActionEntry, kStockPageActionCount> kActions{{
    {StockPageAction::recordReceipt, "Enregistrer une réception", Capability::recordMovements},
    {StockPageAction::createReservation, "Créer une réservation", Capability::manageReservations},
    {StockPageAction::consumeReservation, "Consommer une réservation", Capability::manageReservations},
    {StockPageAction::releaseReservation, "Libérer une réservation", Capability::manageReservations},
    {StockPageAction::cancelReservation, "Annuler une réservation", Capability::manageReservations},
    {StockPageAction::expireReservation, "Expirer une réservation", Capability::manageReservations},
    {StockPageAction::recordMovement, "Enregistrer un retour fournisseur", Capability::recordMovements},
    {StockPageAction::acceptCustomerReturn, "Accepter un retour client", Capability::recordMovements},
    {StockPageAction::transferStock, "Transférer du stock", Capability::recordMovements},
    {StockPageAction::createInventory, "Créer un inventaire", Capability::finalizeInventories},
    {StockPageAction::finalizeInventory, "Finaliser un inventaire", Capability::finalizeInventories},
    {StockPageAction::cancelInventory, "Annuler un inventaire", Capability::finalizeInventories},
    {StockPageAction::configureThresholds, "Configurer les seuils", Capability::manageThresholds},
    {StockPageAction::createLocation, "Créer un emplacement", Capability::manageLocations},
    {StockPageAction::prepareValuation, "Préparer la valorisation", Capability::manageValuation},
    {StockPageAction::requestOpeningValuationApproval, "Proposer la valeur initiale", Capability::manageValuation},
    {StockPageAction::approveOpeningValuation, "Approuver la valeur initiale", Capability::manageValuation},
    {StockPageAction::requestValuationApproval, "Demander une approbation de valeur", Capability::manageValuation},
    {StockPageAction::approveValuationAdjustment, "Approuver un ajustement de valeur", Capability::manageValuation},
    {StockPageAction::applyValuationAdjustment, "Appliquer un ajustement de valeur", Capability::manageValuation},
    {StockPageAction::closeValuationSnapshot, "Clôturer un snapshot de valeur", Capability::manageValuation},
}};

const ActionEntry &entryOf(StockPageAction action) {
    // The row is chosen by position and its action field is not compared. For example,
    // transferStock has the value 8 and gets the ninth row, "Transférer du stock". A value past
    // the table makes at() throw std::out_of_range.
    return kActions.at(std::size_t(action));
}

} // namespace

const std::array<StockPageAction, kStockPageActionCount> kAllStockPageActions = [] {
    std::array<StockPageAction, kStockPageActionCount> actions{};
    for (std::size_t i = 0; i < kActions.size(); ++i) {
        // Taking the actions from the table keeps this list in the order of its rows without a
        // second copy to maintain.
        actions[i] = kActions[i].action;
    }
    return actions;
}();

QString stockPageActionLabel(StockPageAction action) {
    // The labels hold accented letters, so they must be decoded as UTF-8 and not as Latin-1.
    return QString::fromUtf8(entryOf(action).label);
}

StockApplicationCapability stockPageActionCapability(StockPageAction action) {
    return entryOf(action).capability;
}

bool stockPageActionNeedsLocation(StockPageAction action) {
    // Written as an exclusion: an action added to the enum needs a location unless it is named
    // here.
    return action != StockPageAction::createLocation;
}

} // namespace ledgra
