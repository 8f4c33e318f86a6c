/*
 * Answers a yes/no question about one product at one location by reading the stock history for the
 * controller's period and searching its availability rows. The read runs under a time limit, and
 * its result is used only if the controller still exists and still shows the scope the caller
 * passed in.
 */
#include "features/stock/presentation/stock_inventory_location_status.h"

#include "core/async/with_timeout.h"
#include "core/domain/ledgra_errors.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/application/stock_retail_errors.h"
#include "features/stock/data/supabase_stock_retail_repository.h"
#include "features/stock/domain/stock_retail_dates.h"

#include <QPointer>

#include <algorithm>

namespace ledgra {

QCoro::Task<bool> stockInventoryLocationKnown(StockRetailController &controller, QString locationId,
                                              QString catalogItemId, StockPageSelection scope, QString zoneName,
                                              LedgraClock &clock) {
    // Everything the read needs is taken now: the controller may go while it runs.
    const QPointer<StockRetailController> page(&controller);
    const std::shared_ptr<SupabaseStockRetailRepository> repository = controller.repository();
    // Both dates are dereferenced just below, so a controller without a period has to stop here.
    if (!repository || !controller.from() || !controller.to()) {
        throw StateException(QStringLiteral("Période de stock indisponible."));
    }
    // The upper bound comes from the day after to(): a period ending 31 March passes the instant
    // for 1 April, so that the last day is covered.
    const Instant from = StockRetailDates::instant(*controller.from(), zoneName);
    const Instant to = StockRetailDates::instant(controller.to()->addDays(1), zoneName);
    StockPageSelection narrowed = scope;
    narrowed.locationId = locationId;
    QCoro::Task<StockRetailHistory> reading =
        withTimeout(repository->history(narrowed, from, to), kStockInventoryReadTimeout,
                    StockRetailErrors::kDefaultFallback, clock);
    const StockRetailHistory history = co_await std::move(reading);
    // The comparison uses the caller's scope, not the narrowed copy, because the page itself was
    // never narrowed. The null test must come first, since the controller may have been destroyed
    // during the wait.
    if (!page || page->selection() != scope) {
        throw FormatException(QStringLiteral("Contexte de stock modifié."));
    }
    const QList<StockRetailAvailability> &rows = history.availability();
    // A product with no row, or only rows of unknown quantity, gives false.
    co_return std::any_of(rows.begin(), rows.end(), [&](const StockRetailAvailability &row) {
        return row.catalogItemId == catalogItemId && row.quantityKnown;
    });
}

} // namespace ledgra
