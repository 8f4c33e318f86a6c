/*
 * Builds the stock, import and invoice loaders for one run and exposes them as three load
 * functions plus an owner handle.
 */
#include "app/runtime/ledgra_composition_loaders.h"

#include "app/runtime/supabase_import_page_composition_loader.h"
#include "features/stock/data/supabase_stock_retail_composition_loader.h"

namespace ledgra {

namespace {

// Members are initialised in declaration order, whatever the initialiser list says. imports must
// stay above invoices because it reads the random source from platform before invoices moves
// platform away.
struct RunLoaders {
    RunLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe, LedgraRemoteTransport &readOnlyTransport,
               LedgraCompositionPlatform platform, LedgraClock &clock)
        : stock(transport, probe, clock), imports(probe, transport, clock, platform.documents.random),
          invoices(transport, probe, readOnlyTransport, std::move(platform)) {}
    SupabaseStockRetailCompositionLoader stock;
    SupabaseImportPageCompositionLoader imports;
    SupabaseInvoiceIssueCompositionLoader invoices;
};

} // namespace

LedgraCompositionLoaders ledgraCompositionLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                                  LedgraRemoteTransport &readOnlyTransport,
                                                  LedgraCompositionPlatform platform) {
    // Resolved before platform is handed over; without a clock of its own the run uses the system
    // clock.
    LedgraClock &clock = platform.documents.clock ? *platform.documents.clock : systemClock();
    auto owner = std::make_shared<RunLoaders>(transport, probe, readOnlyTransport, std::move(platform), clock);
    // The load functions capture this plain pointer, so they may be called only while
    // result.owner, or a copy of it, is held.
    RunLoaders *loaders = owner.get();
    LedgraCompositionLoaders result;
    result.loads.stock = [loaders] { return loaders->stock.load(); };
    result.loads.imports = [loaders] { return loaders->imports.load(); };
    result.loads.invoices = [loaders] { return loaders->invoices.load(); };
    result.owner = owner;
    return result;
}

} // namespace ledgra
