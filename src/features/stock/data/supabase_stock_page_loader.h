#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/stock/application/stock_page_loader.h"
#include "features/stock/data/stock_summary_access_reader.h"
#include "features/stock/data/supabase_stock_location_repository.h"
#include "features/stock/data/supabase_stock_read_repository.h"
#include "features/stock/domain/stock_records.h"

#include <functional>
#include <memory>

namespace ledgra {

// How the composition names an article; fails for one it does not know.
using StockItemLookup = std::function<StockItemDisplay(const CatalogItemId &id)>;

// The backend compositions' page loader: one location's balances,
// reservations, movements and counts, its shop's locations and reorder
// alerts, read side by side, each article named through the lookup.
class SupabaseStockPageLoader final : public StockPageLoader,
                                      public std::enable_shared_from_this<SupabaseStockPageLoader> {
public:
    static constexpr int kPageLimit = 200;
    static constexpr qint64 kMaxRows = 10'000;

    // The transport is kept alive with the loader.
    static std::shared_ptr<SupabaseStockPageLoader> fromTransport(StockItemLookup lookup,
                                                                  std::shared_ptr<LedgraRemoteTransport> transport);

    // ArgumentException "Un emplacement est requis pour charger Kelvro."
    // without a location, before any read. The first failure in read order
    // fails the load; the summary access never does.
    QCoro::Task<StockPageData> load(StockPageSelection selection) override;

private:
    SupabaseStockPageLoader(StockItemLookup lookup, std::shared_ptr<LedgraRemoteTransport> transport);

    std::shared_ptr<LedgraRemoteTransport> m_transport;
    SupabaseStockReadRepository m_reads;
    SupabaseStockLocationRepository m_locations;
    SupabaseStockReplenishmentRepository m_alerts;
    StockSummaryAccessReader m_summary;
    StockItemLookup m_lookup;
};

} // namespace ledgra
