#include "app/runtime/ledgra_composition_loaders.h"

#include "features/invoices/data/supabase_invoice_issue_composition_loader.h"
#include "features/stock/data/supabase_stock_read_only_composition_loader.h"

namespace ledgra {

namespace {

struct InterimLoaders {
    InterimLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe, LedgraRemoteTransport &readOnlyTransport)
        // The run's transport outlives the loaders: it is lent, not owned.
        : stock(SupabaseStockReadOnlyCompositionLoader::fromTransport(
              {}, probe, std::shared_ptr<LedgraRemoteTransport>(std::shared_ptr<void>(), &transport))),
          invoices(transport, probe, readOnlyTransport) {}
    std::shared_ptr<SupabaseStockReadOnlyCompositionLoader> stock;
    LocalImportPageCompositionLoader imports;
    SupabaseInvoiceIssueCompositionLoader invoices;
};

QCoro::Task<StockPageComposition> loadStock(std::shared_ptr<SupabaseStockReadOnlyCompositionLoader> loader) {
    QCoro::Task<SupabaseStockPageComposition> loading = loader->load();
    co_return co_await std::move(loading);
}

QCoro::Task<std::optional<ImportPageComposition>> loadImports(ImportPageCompositionLoader *loader) {
    co_return co_await loader->load();
}

} // namespace

LedgraCompositionLoaders ledgraInterimCompositionLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                                         LedgraRemoteTransport &readOnlyTransport) {
    auto owner = std::make_shared<InterimLoaders>(transport, probe, readOnlyTransport);
    InterimLoaders *loaders = owner.get();
    LedgraCompositionLoaders result;
    result.loads.stock = [loaders] { return loadStock(loaders->stock); };
    result.loads.imports = [loaders] { return loadImports(&loaders->imports); };
    result.loads.invoices = [loaders] { return loaders->invoices.load(); };
    result.owner = owner;
    return result;
}

} // namespace ledgra
