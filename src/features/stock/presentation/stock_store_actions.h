#pragma once

#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/domain/stock_retail_values.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ledgra {

class LedgraPickers;
class LedgraRemoteImages;
class StockRetailController;

enum class StockStoreAction { products, location, receipt, salesLocation };

// "StockStoreAction." and the value's name.
QString stockStoreActionText(StockStoreAction action);

// Opens a dialog of the retail page over a controller; completes when it closed.
using StockStoreDialogOpener = std::function<QCoro::Task<void>(StockRetailController &target, QWidget *anchor)>;
// Asks which shop a store action of the all-shops view concerns; none when dismissed.
using StockStorePick =
    std::function<QCoro::Task<std::optional<StockStoreOption>>(QWidget *page, const StockContextCatalog &catalog)>;

// What the store actions need besides the page and its controller.
struct StockStoreActionPorts {
    LedgraPickers *pickers = nullptr;
    LedgraClock *clock = nullptr; // none: the system's
    SecureRandomSource *random = nullptr; // none: the system's
    LedgraRemoteImages *images = nullptr;
    StockStoreDialogOpener openProducts;      // none: the action does nothing
    StockStoreDialogOpener openSalesLocation; // none: the action does nothing
    StockStorePick pickStore;                 // none: pickStockActionStore
};

// Whether a location takes goods: active and not virtual; and whether a
// product may be received: tracked, with a code, active.
bool stockContextAllowsReceipt(const StockRetailContext &context);

// Runs one store action of the retail page: checks the shop and its rights,
// then opens the action's dialog and reloads the page's controller after it.
// In the all-shops view it first asks for the shop and works on a temporary
// controller, disposed once its tracking run ended, whatever happens. The
// action stops without a word once the page, its controller, the selection
// or the all-shops flag changed under it. Refusals go to the page's message
// area; other failures are passed on after the clean-up.
QCoro::Task<void> openStockStoreAction(QWidget *page, StockRetailController &controller, StockStoreAction action,
                                       std::function<bool()> isCurrent, StockStoreActionPorts ports);

} // namespace ledgra
