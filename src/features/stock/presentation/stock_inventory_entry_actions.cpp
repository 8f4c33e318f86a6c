/*
 * Works out the inventory dialog's buttons from its state, as plain data and without touching a
 * widget. Callbacks are moved into the actions they belong to; a button that must not act is still
 * listed, but with an empty one.
 */
#include "features/stock/presentation/stock_inventory_entry_actions.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

QList<StockInventoryEntryAction> stockInventoryEntryActions(bool attempted, bool busy, StockInventoryEntryMode mode,
                                                            std::function<void()> check, std::function<void()> close,
                                                            std::function<void()> edit, std::function<void()> save,
                                                            const std::optional<StockInventoryEntryPreview> &preview,
                                                            bool blocked) {
    using Role = StockInventoryEntryAction::Role;
    const auto unless = [](bool disabled, std::function<void()> action) {
        return disabled ? std::function<void()>() : std::move(action);
    };
    QList<StockInventoryEntryAction> actions;
    actions.append({Role::close, u"close"_s, u"Fermer"_s, LedgraActionStyle::text, unless(busy, std::move(close))});
    // Once a save has been attempted the way back to the form goes, so a retry sends the same
    // entry.
    if (preview && !attempted) {
        actions.append({Role::edit, u"edit"_s, u"Modifier"_s, LedgraActionStyle::text, unless(busy, std::move(edit))});
    }
    if (!preview) {
        actions.append({Role::main, u"preview"_s, u"Vérifier l’aperçu"_s, LedgraActionStyle::filled,
                        unless(busy || blocked, std::move(check))});
        return actions;
    }
    // These reasons hold back the confirmation only. canRebase counts in rebase mode alone: a
    // recount whose preview has it false can still be confirmed.
    const bool held = preview->financialApprovalRequired || !preview->costConfigured ||
                      (mode == StockInventoryEntryMode::rebase && !preview->canRebase);
    actions.append({Role::main, u"check"_s, attempted ? u"Réessayer la même saisie"_s : u"Confirmer cet inventaire"_s,
                    LedgraActionStyle::filled, unless(busy || blocked || held, std::move(save))});
    return actions;
}

} // namespace ledgra
