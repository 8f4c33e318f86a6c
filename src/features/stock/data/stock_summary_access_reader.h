#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/stock/application/stock_page_selection.h"

#include <qcoro/qcorotask.h>

namespace ledgra {

// Whether the member may see a shop's stock summary. Never fails: any
// failure of the call or of its answer reads as no.
class StockSummaryAccessReader {
public:
    explicit StockSummaryAccessReader(LedgraRemoteTransport &transport) : m_transport(transport) {}

    QCoro::Task<bool> read(StockPageSelection selection);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
