#include "features/stock/application/stock_page_composition.h"

namespace ledgra {

StockPageComposition StockPageComposition::localReadOnly() {
    return {};
}

StockPageCompositionLoader::~StockPageCompositionLoader() = default;

QCoro::Task<StockPageComposition> LocalStockPageCompositionLoader::load() {
    co_return StockPageComposition::localReadOnly();
}

} // namespace ledgra
