#pragma once

#include "features/stock/domain/stock_retail_values.h"

#include <QList>
#include <QWidget>

namespace ledgra {

class LedgraPinnedDataTable;

// The period table of the retail page: one row per product, opening to
// closing, then what is in stock, reserved and available now.
class StockRetailSummaryTable final : public QWidget {
    Q_OBJECT
public:
    explicit StockRetailSummaryTable(QList<StockRetailSummary> rows, QWidget *parent = nullptr);
    // None when there is no row.
    LedgraPinnedDataTable *table() const;
};

} // namespace ledgra
