/*
 * Asks the remote capabilities function about one shop and reduces its answer to a yes or no.
 * Building the parameters, calling and decoding all sit in one try block, so the caller awaits a
 * plain bool.
 */
#include "features/stock/data/stock_summary_access_reader.h"

#include "features/stock/data/stock_retail_codec.h"

namespace ledgra {

QCoro::Task<bool> StockSummaryAccessReader::read(StockPageSelection selection) {
    LedgraRemoteTransport &transport = m_transport;
    try {
        Json parameters{{"p_workspace_id", selection.workspaceId.toStdString()},
                        {"p_store_id", selection.storeId.toStdString()}};
        QCoro::Task<Json> calling = transport.rpc(
            RemoteFunction{QStringLiteral("kelvro"), QStringLiteral("read_stock_capabilities_v1")}, std::move(parameters));
        const Json answer = co_await std::move(calling);
        const StockRetailCapabilities capabilities = StockRetailCodec::capabilities(answer, selection);
        // Both flags are needed: canRead true with canViewSummary false gives false.
        co_return capabilities.canRead && capabilities.canViewSummary;
    } catch (...) {
        co_return false;
    }
}

} // namespace ledgra
