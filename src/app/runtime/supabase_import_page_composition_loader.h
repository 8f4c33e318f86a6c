#pragma once

#include "core/persistence/ledgra_session_probe.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "features/invoices/application/import_page_composition.h"
#include "features/invoices/data/supabase_invoice_targets_loader.h"

#include <memory>
#include <optional>

namespace ledgra {

class LedgraClock;
class SecureRandomSource;
class ShopInvoiceSourceRepository;
class ShopPreparationRepository;
class QuorelConnectedImportRepository;
class ShopInvoiceBindingRepository;
class SupabaseCatalogAdministrationRepository;
class SupabaseShopProductLinksRepository;

// Loads, once per signed-in user, the services of the import dialogs. Form
// submissions and the targets are read only through read-only transports of
// their own; the shop services work over the writing one. Nothing is read at
// construction.
class SupabaseImportPageCompositionLoader final {
public:
    // Without a random source, the system's.
    SupabaseImportPageCompositionLoader(LedgraSessionProbe &probe, LedgraRemoteTransport &transport,
                                        LedgraClock &clock, std::shared_ptr<SecureRandomSource> random = {});
    ~SupabaseImportPageCompositionLoader();

    // None when the user has no target: a workspace without any active brand
    // or shop must not block the program. Failures of the reads pass unchanged.
    QCoro::Task<std::optional<ImportPageComposition>> load();

    const std::shared_ptr<SupabaseShopProductLinksRepository> &shopProductLinks() const { return m_shopProductLinks; }
    const std::shared_ptr<const QuorelConnectedImportRepository> &submissions() const { return m_submissions; }

private:
    LedgraRemoteTransport &m_transport;
    LedgraClock &m_clock;
    std::shared_ptr<SecureRandomSource> m_random;
    ReadOnlyLedgraRemoteTransport m_readOnly;
    ReadOnlyLedgraRemoteTransport m_targetsTransport;
    std::shared_ptr<SupabaseInvoiceTargetsLoader> m_targets;
    std::shared_ptr<ShopInvoiceBindingRepository> m_bindings;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> m_catalog;
    std::shared_ptr<SupabaseShopProductLinksRepository> m_shopProductLinks;
    std::shared_ptr<const QuorelConnectedImportRepository> m_submissions;
    std::shared_ptr<ShopPreparationRepository> m_preparations;
    std::shared_ptr<ShopInvoiceSourceRepository> m_shopSources;
};

} // namespace ledgra
