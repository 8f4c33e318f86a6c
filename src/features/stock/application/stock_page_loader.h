#pragma once

#include "features/stock/application/stock_page_data.h"
#include "features/stock/application/stock_page_selection.h"

#include <qcoro/qcorotask.h>

namespace ledgra {

// Reads what the six-section page shows of the selected location.
class StockPageLoader {
public:
    virtual ~StockPageLoader() = default;
    // The selection names a location; failures are the loader's own.
    virtual QCoro::Task<StockPageData> load(StockPageSelection selection) = 0;
};

} // namespace ledgra
