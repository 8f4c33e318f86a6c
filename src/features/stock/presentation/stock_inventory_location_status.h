#pragma once

#include "core/domain/clock.h"
#include "features/stock/application/stock_page_selection.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <chrono>

namespace ledgra {

class StockRetailController;

// How long the inventory screens wait for a read before they give up on it.
inline constexpr std::chrono::milliseconds kStockInventoryReadTimeout{20000};

// Whether the product has a known quantity at that location over the
// controller's period, read afresh for the scope narrowed to the location.
// FormatException "Contexte de stock modifié." when the page moved to
// another selection meanwhile; a time-out past kStockInventoryReadTimeout.
QCoro::Task<bool> stockInventoryLocationKnown(StockRetailController &controller, QString locationId,
                                              QString catalogItemId, StockPageSelection scope, QString zoneName,
                                              LedgraClock &clock);

} // namespace ledgra
