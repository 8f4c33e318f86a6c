#pragma once

#include "core/widgets/ledgra_action_button.h"
#include "features/stock/application/stock_retail_intents.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace ledgra {

// One button of the inventory dialog's action row, as the dialog shows it.
struct StockInventoryEntryAction {
    enum class Role { close, edit, main };

    Role role;
    QString icon;
    QString label;
    LedgraActionStyle style;
    std::function<void()> onPressed; // none: disabled
};

// "Fermer", then "Modifier" while a preview waits for its confirmation, then
// the main action: the check without a preview, the confirmation with one.
// A preview that needs an approval, lacks a purchase cost or refuses a
// rebase asked for disables the confirmation; "Modifier" stays.
QList<StockInventoryEntryAction> stockInventoryEntryActions(bool attempted, bool busy, StockInventoryEntryMode mode,
                                                            std::function<void()> check, std::function<void()> close,
                                                            std::function<void()> edit, std::function<void()> save,
                                                            const std::optional<StockInventoryEntryPreview> &preview,
                                                            bool blocked);

} // namespace ledgra
