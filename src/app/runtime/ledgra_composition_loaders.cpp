#include "app/runtime/ledgra_composition_loaders.h"

#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "features/imports/application/quorel_import_composition.h"
#include "features/imports/data/quorel_connected_import_repository.h"
#include "features/invoices/data/supabase_invoice_issue_composition_loader.h"
#include "features/invoices/data/supabase_invoice_targets_loader.h"
#include "features/stock/data/supabase_stock_read_only_composition_loader.h"

namespace ledgra {

namespace {

struct InterimLoaders {
    InterimLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe, LedgraRemoteTransport &readOnlyTransport,
                   LedgraClock &clock)
        // The run's transport outlives the loaders: it is lent, not owned.
        : stock(SupabaseStockReadOnlyCompositionLoader::fromTransport(
              {}, probe, std::shared_ptr<LedgraRemoteTransport>(std::shared_ptr<void>(), &transport))),
          invoices(transport, probe, readOnlyTransport), forms(transport, probe),
          importTargets(std::make_shared<SupabaseInvoiceTargetsLoader>(readOnlyTransport)),
          submissions(std::make_shared<QuorelConnectedImportRepository>(forms)), clock(clock) {}
    std::shared_ptr<SupabaseStockReadOnlyCompositionLoader> stock;
    SupabaseInvoiceIssueCompositionLoader invoices;
    // Form submissions are searched only over a read-only transport of their own.
    ReadOnlyLedgraRemoteTransport forms;
    std::shared_ptr<SupabaseInvoiceTargetsLoader> importTargets;
    std::shared_ptr<const QuorelConnectedImportRepository> submissions;
    LedgraClock &clock;
    SystemSecureRandom random;
};

QCoro::Task<StockPageComposition> loadStock(std::shared_ptr<SupabaseStockReadOnlyCompositionLoader> loader) {
    QCoro::Task<SupabaseStockPageComposition> loading = loader->load();
    co_return co_await std::move(loading);
}

// The form half of the import composition; without any target, the local preview.
QCoro::Task<std::optional<ImportPageComposition>> loadImports(InterimLoaders *loaders) {
    std::shared_ptr<SupabaseInvoiceTargetsLoader> targetsLoader = loaders->importTargets;
    QCoro::Task<QList<InvoiceDraftTarget>> loading = targetsLoader->loadTargets();
    QList<InvoiceDraftTarget> targets = co_await std::move(loading);
    if (targets.isEmpty()) {
        co_return ImportPageComposition::localPreview();
    }
    InvoiceCatalogLoader loadCatalog = [targetsLoader](InvoiceDraftTarget target) {
        return targetsLoader->loadCatalog(std::move(target));
    };
    co_return quorelReadOnlyImportComposition(std::move(loadCatalog), loaders->submissions, nullptr,
                                              std::move(targets), loaders->clock, loaders->random);
}

} // namespace

LedgraCompositionLoaders ledgraInterimCompositionLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                                         LedgraRemoteTransport &readOnlyTransport) {
    return ledgraInterimCompositionLoaders(transport, probe, readOnlyTransport, systemClock());
}

LedgraCompositionLoaders ledgraInterimCompositionLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                                         LedgraRemoteTransport &readOnlyTransport, LedgraClock &clock) {
    auto owner = std::make_shared<InterimLoaders>(transport, probe, readOnlyTransport, clock);
    InterimLoaders *loaders = owner.get();
    LedgraCompositionLoaders result;
    result.loads.stock = [loaders] { return loadStock(loaders->stock); };
    result.loads.imports = [loaders] { return loadImports(loaders); };
    result.loads.invoices = [loaders] { return loaders->invoices.load(); };
    result.owner = owner;
    return result;
}

} // namespace ledgra
