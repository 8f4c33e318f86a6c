#pragma once

#include "features/stock/domain/stock_retail_values.h"

#include <QList>
#include <QWidget>

namespace ledgra {

class LedgraPinnedDataTable;

// What each product has in stock, reserved and available now; shown instead
// of the period figures when those may not be seen.
class StockRetailAvailabilityTable final : public QWidget {
    Q_OBJECT
public:
    explicit StockRetailAvailabilityTable(QList<StockRetailAvailability> rows, QWidget *parent = nullptr);
    LedgraPinnedDataTable *table() const;
};

} // namespace ledgra
