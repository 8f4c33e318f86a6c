#include "app/runtime/ledgra_composition_loaders.h"

#include "app/runtime/supabase_import_page_composition_loader.h"
#include "features/stock/data/supabase_stock_read_only_composition_loader.h"

namespace ledgra {

namespace {

struct RunLoaders {
    RunLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe, LedgraRemoteTransport &readOnlyTransport,
               LedgraCompositionPlatform platform, LedgraClock &clock)
        // The run's transport outlives the loaders: it is lent, not owned.
        : stock(SupabaseStockReadOnlyCompositionLoader::fromTransport(
              {}, probe, std::shared_ptr<LedgraRemoteTransport>(std::shared_ptr<void>(), &transport))),
          imports(probe, transport, clock, platform.documents.random), invoices(transport, probe, readOnlyTransport, std::move(platform)) {}
    std::shared_ptr<SupabaseStockReadOnlyCompositionLoader> stock;
    SupabaseImportPageCompositionLoader imports;
    SupabaseInvoiceIssueCompositionLoader invoices;
};

QCoro::Task<StockPageComposition> loadStock(std::shared_ptr<SupabaseStockReadOnlyCompositionLoader> loader) {
    QCoro::Task<SupabaseStockPageComposition> loading = loader->load();
    co_return co_await std::move(loading);
}

} // namespace

LedgraCompositionLoaders ledgraCompositionLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                                  LedgraRemoteTransport &readOnlyTransport,
                                                  LedgraCompositionPlatform platform) {
    LedgraClock &clock = platform.documents.clock ? *platform.documents.clock : systemClock();
    auto owner = std::make_shared<RunLoaders>(transport, probe, readOnlyTransport, std::move(platform), clock);
    RunLoaders *loaders = owner.get();
    LedgraCompositionLoaders result;
    result.loads.stock = [loaders] { return loadStock(loaders->stock); };
    result.loads.imports = [loaders] { return loaders->imports.load(); };
    result.loads.invoices = [loaders] { return loaders->invoices.load(); };
    result.owner = owner;
    return result;
}

} // namespace ledgra
