#include "app/runtime/supabase_import_page_composition_loader.h"

#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/imports/data/quorel_connected_import_repository.h"
#include "features/imports/data/shop_invoice_binding_repository.h"

namespace ledgra {

namespace {

QCoro::Task<std::optional<ImportPageComposition>> loadImports(std::shared_ptr<SupabaseInvoiceTargetsLoader> targetsLoader,
                                                              LedgraClock *clock) {
    QCoro::Task<QList<InvoiceDraftTarget>> loading = targetsLoader->loadTargets();
    QList<InvoiceDraftTarget> targets = co_await std::move(loading);
    if (targets.isEmpty()) {
        co_return std::nullopt;
    }
    ImportPageComposition composition;
    composition.workspaceId = targets.constFirst().workspaceId();
    composition.targets = std::move(targets);
    composition.loadCatalog = [targetsLoader](InvoiceDraftTarget target) {
        return targetsLoader->loadCatalog(std::move(target));
    };
    composition.clock = clock;
    co_return composition;
}

} // namespace

SupabaseImportPageCompositionLoader::SupabaseImportPageCompositionLoader(LedgraSessionProbe &probe,
                                                                         LedgraRemoteTransport &transport,
                                                                         LedgraClock &clock)
    : m_transport(transport), m_clock(clock), m_readOnly(transport, probe), m_targetsTransport(transport, probe),
      m_targets(std::make_shared<SupabaseInvoiceTargetsLoader>(m_targetsTransport)),
      m_bindings(std::make_shared<ShopInvoiceBindingRepository>()),
      m_catalog(std::make_shared<SupabaseCatalogAdministrationRepository>(transport, true)),
      m_shopProductLinks(std::make_shared<SupabaseShopProductLinksRepository>(transport, m_catalog)),
      m_submissions(std::make_shared<QuorelConnectedImportRepository>(m_readOnly)) {}

SupabaseImportPageCompositionLoader::~SupabaseImportPageCompositionLoader() = default;

QCoro::Task<std::optional<ImportPageComposition>> SupabaseImportPageCompositionLoader::load() {
    return loadImports(m_targets, &m_clock);
}

} // namespace ledgra
