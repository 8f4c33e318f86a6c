/*
 * Runs a store action from the retail page: settle on a controller, check its rights, show the
 * dialog, wait for tracking to finish, then reload the page's controller. For a single shop the
 * target is the page's own controller; in the all-shops view it is a temporary one loaded with the
 * chosen shop. The page and controllers can vanish during any await, so they are held in QPointers
 * and tested again through stillCurrent(). Failures are stored rather than thrown at once, so that
 * the wait and the disposal come first.
 */
#include "features/stock/presentation/stock_store_actions.h"

#include "core/platform/ledgra_pickers.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/presentation/stock_action_store_picker.h"
#include "features/stock/presentation/stock_location_dialog.h"
#include "features/stock/presentation/stock_receipt_dialog.h"

#include <QPointer>

#include <exception>
#include <memory>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// The returned strings are fixed identifiers, not text in the user's language.
QString stockStoreActionText(StockStoreAction action) {
    switch (action) {
    case StockStoreAction::products:
        return u"StockStoreAction.products"_s;
    case StockStoreAction::location:
        return u"StockStoreAction.location"_s;
    case StockStoreAction::receipt:
        return u"StockStoreAction.receipt"_s;
    case StockStoreAction::salesLocation:
        return u"StockStoreAction.salesLocation"_s;
    }
    return {};
}

// Both lists must have an entry: three eligible products and no eligible location still give
// false.
bool stockContextAllowsReceipt(const StockRetailContext &context) {
    return !StockReceiptDialog::eligibleLocations(context).isEmpty() &&
           !StockReceiptDialog::eligibleProducts(context).isEmpty();
}

namespace {

// Any one of loading, writing or a tracking run counts as busy.
bool busy(StockRetailController &controller) {
    return controller.loading() || controller.writing() || controller.tracking().running();
}

// The dialog of the action over the target, awaited until it closes.
QCoro::Task<void> showDialog(QWidget *page, StockRetailController &target, StockStoreAction action,
                             const StockStoreActionPorts &ports) {
    // Lives in the coroutine frame, so the reference below stays valid while the dialog is
    // awaited. ports is a reference as well, to the copy held by the awaiting
    // openStockStoreAction().
    SystemSecureRandom systemRandom;
    SecureRandomSource &random = ports.random ? *ports.random : systemRandom;
    switch (action) {
    case StockStoreAction::products:
        // With no opener set, the action completes without showing anything.
        if (ports.openProducts) {
            QCoro::Task<void> opening = ports.openProducts(target, page);
            co_await std::move(opening);
        }
        co_return;
    case StockStoreAction::salesLocation:
        if (ports.openSalesLocation) {
            QCoro::Task<void> opening = ports.openSalesLocation(target, page);
            co_await std::move(opening);
        }
        co_return;
    case StockStoreAction::location: {
        auto *dialog = new StockLocationDialog(StockLocationDialog::through(target), random, page);
        QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(dialog);
        // The dialog's result is not used; the caller reloads the page however it was closed.
        co_await std::move(asking);
        co_return;
    }
    case StockStoreAction::receipt: {
        if (!ports.pickers) {
            co_return;
        }
        LedgraClock &clock = ports.clock ? *ports.clock : systemClock();
        // Dereferences the target's context, which the caller has checked to be present. Without a
        // selection no location is preferred.
        auto *dialog = new StockReceiptDialog(
            StockReceiptDialog::Inputs{.context = *target.context(),
                                       .preferredLocation = target.selection() ? target.selection()->locationId
                                                                               : std::nullopt,
                                       .costReader = StockReceiptDialog::catalogCost(target),
                                       .save = StockReceiptDialog::through(target)},
            random, *ports.pickers, clock, page);
        QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(dialog);
        co_await std::move(asking);
        co_return;
    }
    }
}

} // namespace

QCoro::Task<void> openStockStoreAction(QWidget *pageWidget, StockRetailController &pageController,
                                       StockStoreAction action, std::function<bool()> isCurrent,
                                       StockStoreActionPorts ports) {
    // After the first await only these guarded pointers may be used, not the raw parameters, whose
    // objects may have been destroyed.
    QPointer<QWidget> page(pageWidget);
    QPointer<StockRetailController> controller(&pageController);
    if (busy(pageController)) {
        co_return;
    }
    // Noted before anything is awaited, as the state that stillCurrent() compares with.
    const std::optional<StockPageSelection> noted = pageController.selection();
    const bool notedAllStores = pageController.allStores();
    const auto stillCurrent = [&] {
        // The pointers are tested before they are followed. An empty isCurrent counts as
        // agreement.
        return page && controller && !controller->disposed() && (!isCurrent || isCurrent()) &&
               controller->selection() == noted && controller->allStores() == notedAllStores;
    };
    const auto refuse = [&](const QString &text) {
        if (page) {
            ledgraShowMessage(page, text);
        }
    };

    std::unique_ptr<StockRetailController> temporary;
    // Stays on the page's own controller unless the all-shops branch below replaces it.
    QPointer<StockRetailController> target = controller;
    std::exception_ptr failure;
    bool opened = false;
    if (notedAllStores) {
        const StockContextCatalog catalog = pageController.catalog();
        LedgraRemoteImages *images = ports.images;
        const StockStorePick pick =
            ports.pickStore ? ports.pickStore : StockStorePick([images](QWidget *anchor, const StockContextCatalog &c) {
                return pickStockActionStore(anchor, c, images);
            });
        QCoro::Task<std::optional<StockStoreOption>> asking = pick(page, catalog);
        const std::optional<StockStoreOption> chosen = co_await std::move(asking);
        // Nothing has been created yet, so a dismissed picker or a changed page can return without
        // clean-up.
        if (!chosen || !stillCurrent()) {
            co_return;
        }
        // Shares the page's repository and sales commands but has its own selection, so choosing a
        // shop here leaves the page in its all-shops view.
        temporary = std::make_unique<StockRetailController>(catalog, controller->repository(),
                                                            controller->salesCommands(),
                                                            ports.clock ? *ports.clock : systemClock());
        target = temporary.get();
        try {
            QCoro::Task<void> selecting = temporary->selectStore(
                chosen->workspaceId, chosen->id,
                chosen->shop ? std::optional<QString>(chosen->shop->key()) : std::nullopt);
            co_await std::move(selecting);
        } catch (...) {
            // Kept for later: the dialog step is skipped, but the wait and the disposal below
            // still run.
            failure = std::current_exception();
        }
    }

    if (!failure && page) {
        try {
            std::optional<QString> refusal;
            // When this is false no refusal is set either, so the action ends silently.
            bool proceed = stillCurrent() && target;
            if (proceed) {
                // The order matters: the context is followed only once it is known to exist. The
                // target's own error text is shown if there is one, otherwise the general one.
                if (target->error() || !target->context() || !target->context()->capabilities.canRead) {
                    refusal = target->error().value_or(u"Boutique indisponible. Actualisez les droits."_s);
                } else if (action != StockStoreAction::products && !target->canManage()) {
                    // Opening the products needs only the right to read; the other three actions
                    // also need the right to manage.
                    refusal = u"Consultation uniquement pour cette boutique."_s;
                } else if (action == StockStoreAction::receipt && !stockContextAllowsReceipt(*target->context())) {
                    refusal = u"Un produit actif suivi et un emplacement physique sont requis."_s;
                }
            }
            if (refusal) {
                refuse(*refusal);
            } else if (proceed) {
                // Means that the checks passed, not that the user saved something; a dismissed
                // dialog is followed by a reload too.
                opened = true;
                QCoro::Task<void> showing = showDialog(page, *target, action, ports);
                co_await std::move(showing);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }

    // The temporary controller goes only once nothing it started still runs.
    if (target) {
        // For a single shop this waits on the page's own controller. A tracking failure is
        // swallowed so that it neither skips the disposal nor replaces the action's own failure.
        const SharedResult<void> idle = target->tracking().whenIdle();
        try {
            co_await idle;
        } catch (...) {
        }
    }
    if (temporary) {
        temporary->dispose();
        temporary.reset();
    }
    // Rethrown only after the disposal; a failed action therefore does not reload the page.
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Checked again because the dialog and the tracking wait may have lasted long. It is the
    // page's controller that reloads, also after work on a temporary one.
    if (opened && stillCurrent()) {
        QCoro::Task<void> reloading = controller->reload();
        co_await std::move(reloading);
    }
}

} // namespace ledgra
