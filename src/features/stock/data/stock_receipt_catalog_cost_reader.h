#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/stock/application/stock_page_selection.h"
#include "features/stock/domain/stock_retail_values.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace ledgra {

// The purchase cost a receipt starts from: the article's cost in its brand's
// catalog, for a member who may see the workspace's private figures only.
class StockReceiptCatalogCostReader {
public:
    static constexpr int kMaxPages = 20;

    explicit StockReceiptCatalogCostReader(LedgraRemoteTransport &session) : m_session(session) {}

    // The cost in minor units, or none when the article has none.
    QCoro::Task<std::optional<qint64>> read(StockPageSelection selection, StockRetailProduct product);

private:
    LedgraRemoteTransport &m_session;
};

} // namespace ledgra
