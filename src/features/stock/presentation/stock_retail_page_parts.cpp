/*
 * Supplies the standard blocks and dialogs that the retail page plugs into its layout. The page
 * calls the block functions while it redraws: the figures and the product field are made anew,
 * while the settings and the binding status stay in keyed slots and so follow later changes
 * through signals. Dialogs are coroutines that end when their dialog is answered. Callbacks that
 * can fire later hold the page and controller through QPointer and hand their work back to the
 * page, either to run() or to catalogChanged().
 */
#include "features/stock/presentation/stock_retail_page_parts.h"

#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/stock/application/stock_product_tracking_actions.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/presentation/stock_product_filter.h"
#include "features/stock/presentation/stock_products_dialog.h"
#include "features/stock/presentation/stock_retail_availability.h"
#include "features/stock/presentation/stock_retail_history.h"
#include "features/stock/presentation/stock_retail_metrics.h"
#include "features/stock/presentation/stock_retail_settings.h"
#include "features/stock/presentation/stock_retail_summary.h"
#include "features/stock/presentation/stock_sales_location_picker.h"
#include "features/stock/presentation/stock_shop_binding_status.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

namespace {

// Returns null until both a history and a context are loaded. The availability and the journal are
// cut to the controller's product by forProduct(), while the summary comes already filtered from
// the controller.
QWidget *figures(StockRetailPage &page, QWidget *parent) {
    StockRetailController &controller = page.controller();
    if (!controller.history() || !controller.context()) {
        return nullptr;
    }
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("stockRetailFigures"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const StockRetailHistory shown = forProduct(*controller.history(), controller.productId());
    if (controller.canViewSummary()) {
        const QList<StockRetailSummary> summary = controller.filteredSummary();
        const QList<StockRetailAvailability> &available = shown.availability();
        // The emptiness test is needed because all_of is true for an empty range, which would
        // present a total over no rows as known. Three rows of which one has no known quantity
        // give false, and so do zero rows.
        const bool currentKnown =
            !available.isEmpty() && std::all_of(available.cbegin(), available.cend(),
                                                [](const StockRetailAvailability &row) { return row.quantityKnown; });
        // The same rule for the quantity at the end of the period, tested on the summary rows
        // instead of the availability rows.
        const bool closingKnown =
            !summary.isEmpty() && std::all_of(summary.cbegin(), summary.cend(),
                                              [](const StockRetailSummary &row) { return row.knownAtPeriodEnd; });
        column->addWidget(new StockRetailMetrics(summary, currentKnown, closingKnown, box));
        column->addWidget(new StockRetailSummaryTable(summary, box));
    } else {
        // Without the right to view the summary, neither the period figures nor the summary table
        // is built, only the availability.
        column->addWidget(new StockRetailAvailabilityTable(shown.availability(), box));
    }
    if (!controller.allStores()) {
        QPointer<StockRetailPage> guarded(&page);
        // Loading more must go to the controller this table was drawn from, not to whichever one
        // the page holds at the time of the click. Once that controller is gone the click does
        // nothing.
        QPointer<StockRetailController> owner(&controller);
        column->addWidget(new StockRetailHistoryTable(
            {.history = shown,
             .timezone = controller.context()->capabilities.timezone,
             .locations = controller.context()->locations,
             .loadingMore = controller.loadingMore(),
             .onLoadMore =
                 [guarded, owner] {
                     if (guarded && owner) {
                         guarded->run(owner->loadMore());
                     }
                 }},
            box));
    }
    return box;
}

// The products dialog of one shop, awaited until it closes.
QCoro::Task<void> openProducts(StockRetailController &controller, QWidget *anchor, LedgraPickers *pickers,
                               LedgraClock *clock, SecureRandomSource *random) {
    StockProductsDialogHooks hooks;
    // Static so that a reference to it given to the hooks stays valid after this coroutine has
    // ended.
    static SystemSecureRandom systemRandom; // stateless
    // Without pickers the hooks keep their default state, and the given clock and random source
    // are not used.
    if (pickers) {
        hooks = StockProductsDialogHooks::standard(controller, random ? *random : systemRandom, *pickers,
                                                   clock ? *clock : systemClock());
    }
    QPointer<StockProductsDialog> dialog = new StockProductsDialog(controller, anchor, std::move(hooks));
    // Held in a named task before the co_await, for the compiler reason noted in
    // StockRetailPage::openAction. The controller and the anchor are not touched after the wait,
    // so either may be gone by then; the dialog's answer is not used.
    QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(dialog);
    co_await std::move(asking);
}

// Follows the same pattern as openProducts: the picker is built before the first suspension, and
// nothing is read from the controller or the anchor afterwards.
QCoro::Task<void> openSalesLocation(StockRetailController &controller, QWidget *anchor) {
    QPointer<StockSalesLocationPicker> dialog = new StockSalesLocationPicker(controller, anchor);
    QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(dialog);
    co_await std::move(asking);
}

} // namespace

// The three pointers are copied into the returned functions, so a non-null one must outlive the
// parts. Null is accepted for each: clock and random source fall back to the system's, and missing
// pickers leave the dialog's hooks at their defaults.
StockRetailPageParts standardStockRetailPageParts(LedgraPickers *pickers, LedgraClock *clock,
                                                  SecureRandomSource *random) {
    StockRetailPageParts parts;
    parts.metricsAndTables = &figures;
    // A plain lambda that calls the coroutine, not a coroutine itself: the captured pointers
    // become parameters copied into the coroutine's frame, so the running dialog does not depend
    // on this closure staying alive.
    parts.openProducts = [pickers, clock, random](StockRetailController &controller, QWidget *anchor) {
        return openProducts(controller, anchor, pickers, clock, random);
    };
    parts.openSalesLocation = [](StockRetailController &controller, QWidget *anchor) {
        return openSalesLocation(controller, anchor);
    };
    parts.settings = [pickers, clock, random](StockRetailPage &page, QWidget *parent) -> QWidget * {
        QPointer<StockRetailPage> guarded(&page);
        StockRetailController &controller = page.controller();
        QPointer<StockRetailController> owner(&controller);
        StockRetailSettingsActions actions;
        // This button and the next go through openAction(), so they share its limit of one action
        // at a time and its busy redraw.
        actions.openProducts = [guarded] {
            if (guarded) {
                guarded->run(guarded->openAction(StockStoreAction::products));
            }
        };
        actions.chooseSalesLocation = [guarded] {
            if (guarded) {
                guarded->run(guarded->openAction(StockStoreAction::salesLocation));
            }
        };
        // Opens the dialog directly over the anchor it is given, without openAction(), so the
        // page's m_actionOpen does not change. The owner is dereferenced right after the check,
        // since the task is created in the same call.
        actions.productsDialog = [guarded, owner, pickers, clock, random](QWidget *anchor) {
            if (guarded && owner) {
                guarded->run(openProducts(*owner, anchor, pickers, clock, random));
            }
        };
        auto *settings = new StockRetailSettings(controller, std::move(actions), parent);
        // Set once by hand, then again after each redraw, because the block is kept while its key
        // stays the same. With settings as the context object, the connection ends when the block
        // is destroyed.
        settings->setBusy(page.actionOpen());
        QObject::connect(&page, &StockRetailPage::refreshed, settings,
                         [settings, guarded] { settings->setBusy(guarded && guarded->actionOpen()); });
        return settings;
    };
    parts.bindingStatus = [clock](StockRetailPage &page, QWidget *parent) -> QWidget * {
        StockRetailController &controller = page.controller();
        QPointer<StockRetailPage> guarded(&page);
        auto *status = new StockShopBindingStatus(
            std::make_shared<const StockContextCatalog>(controller.catalog()), controller.repository(),
            [guarded](StockShopBindingStatus::Catalog catalog) {
                if (guarded && catalog) {
                    guarded->catalogChanged(*catalog);
                }
            },
            clock ? *clock : systemClock(), parent);
        QPointer<StockRetailController> owner(&controller);
        // Busy while the controller writes or while product tracking runs. These are two separate
        // sources with a signal each, so both are connected to the same function.
        const auto follow = [status, owner] {
            if (owner) {
                status->setBusy(owner->writing() || owner->tracking().running());
            }
        };
        // Called once directly because the signals only report later changes. The raw status
        // pointer in the function relies on status being the context object of both connections,
        // which ends them with it.
        follow();
        QObject::connect(&controller, &StockRetailController::changed, status, follow);
        QObject::connect(&controller.tracking(), &StockProductTrackingActions::changed, status, follow);
        return status;
    };
    // The field is remade at each redraw, so its enabled state is fixed here and needs no
    // connection.
    parts.productFilter = [](StockRetailController &controller, bool busy, QWidget *parent) -> QWidget * {
        auto *filter = new StockProductFilter(controller, parent);
        filter->setEnabled(!busy);
        return filter;
    };
    return parts;
}

} // namespace ledgra
