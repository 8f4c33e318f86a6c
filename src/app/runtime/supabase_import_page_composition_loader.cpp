/*
 * Connects the repositories behind the import dialogs once, then on each load reads the targets
 * and builds a composition around them. The constructor only ties repositories to transports;
 * load() hands shared pointers to a coroutine, which ends without a value when the target list is
 * empty and otherwise passes the targets, a catalogue loader and the repositories on.
 */
#include "app/runtime/supabase_import_page_composition_loader.h"

#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/imports/data/quorel_connected_import_repository.h"
#include "features/imports/application/quorel_import_composition.h"
#include "features/imports/data/shop_invoice_binding_repository.h"
#include "features/imports/data/shop_invoice_source_repository.h"
#include "features/imports/data/shop_preparation_repository.h"
#include "core/domain/secure_random.h"

namespace ledgra {

namespace {

struct ImportServices {
    std::shared_ptr<SupabaseInvoiceTargetsLoader> targets;
    std::shared_ptr<const QuorelConnectedImportRepository> submissions;
    std::shared_ptr<ShopInvoiceSourceRepository> shopSources;
    LedgraClock *clock;
    std::shared_ptr<SecureRandomSource> random;
};

// Takes the services by value, so the coroutine frame keeps its own shared pointers while the
// targets are being read. The clock is a bare pointer and must outlive the task.
QCoro::Task<std::optional<ImportPageComposition>> loadImports(ImportServices services) {
    std::shared_ptr<SupabaseInvoiceTargetsLoader> targetsLoader = services.targets;
    QCoro::Task<QList<InvoiceDraftTarget>> loading = targetsLoader->loadTargets();
    QList<InvoiceDraftTarget> targets = co_await std::move(loading);
    if (targets.isEmpty()) {
        co_return std::nullopt;
    }
    // No catalogue is read here. The closure shares ownership of the targets loader because this
    // frame ends with the load, while the composition may ask for a catalogue afterwards.
    InvoiceCatalogLoader loadCatalog = [targetsLoader](InvoiceDraftTarget target) {
        return targetsLoader->loadCatalog(std::move(target));
    };
    co_return quorelReadOnlyImportComposition(std::move(loadCatalog), services.submissions, services.shopSources,
                                              std::move(targets), *services.clock, *services.random);
}

} // namespace

// Members are initialised in declaration order and later ones are built from earlier ones:
// transports before the repositories over them, then the catalogue, the product links and the shop
// sources. Reordering the fields in the class would hand on members not yet constructed.
SupabaseImportPageCompositionLoader::SupabaseImportPageCompositionLoader(LedgraSessionProbe &probe,
                                                                         LedgraRemoteTransport &transport,
                                                                         LedgraClock &clock,
                                                                         std::shared_ptr<SecureRandomSource> random)
    : m_transport(transport), m_clock(clock),
      m_random(random ? std::move(random) : std::make_shared<SystemSecureRandom>()), m_readOnly(transport, probe), m_targetsTransport(transport, probe),
      m_targets(std::make_shared<SupabaseInvoiceTargetsLoader>(m_targetsTransport)),
      m_bindings(std::make_shared<ShopInvoiceBindingRepository>()),
      m_catalog(std::make_shared<SupabaseCatalogAdministrationRepository>(transport, true)),
      m_shopProductLinks(std::make_shared<SupabaseShopProductLinksRepository>(transport, m_catalog)),
      m_submissions(std::make_shared<QuorelConnectedImportRepository>(m_readOnly)),
      m_preparations(std::make_shared<ShopPreparationRepository>(transport)),
      m_shopSources(std::make_shared<ShopInvoiceSourceRepository>(m_shopProductLinks, m_preparations, m_readOnly,
                                                                   transport)) {}

SupabaseImportPageCompositionLoader::~SupabaseImportPageCompositionLoader() = default;

QCoro::Task<std::optional<ImportPageComposition>> SupabaseImportPageCompositionLoader::load() {
    return loadImports(ImportServices{m_targets, m_submissions, m_shopSources, &m_clock, m_random});
}

} // namespace ledgra
