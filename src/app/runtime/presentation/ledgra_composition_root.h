#pragma once

#include "app/presentation/ledgra_runtime_bootstrap.h"
#include "app/root/ledgra_document_composition.h"
#include "app/runtime/ledgra_composition_loaders.h"
#include "app/runtime/presentation/ledgra_authenticated_runtime_host.h"
#include "features/android_updates/data/ledgra_android_release_catalog.h"
#include "integrations/supabase/backend_session_store.h"
#include "integrations/supabase/supabase_backend_client.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

class FinancialJournalStorage;
class LedgraUrlLauncher;

// What the program's wiring may take from outside; the defaults are the
// delivered program's (tests swap the session store, clock and screens).
struct LedgraCompositionRootOptions {
    // Makes the backend client from the checked configuration; by default over
    // the OS credential store.
    std::function<std::unique_ptr<SupabaseBackendClient>(const QUrl &address, const QString &publicKey,
                                                         LedgraClock &clock)>
        backendClient;
    LedgraClock *clock = nullptr;
    std::shared_ptr<LedgraUrlLauncher> launcher;
    LedgraCompositionLoaderFactory loaders;
    LedgraSignedInApplicationFactory application;
    LedgraProductDiscoveryFactory productDiscovery;
    LedgraBootstrapDiagnostics diagnostics;
    // Told of the backend client once it is started (tests drive it).
    std::function<void(SupabaseBackendClient &)> clientStarted;
    // The release catalog's load for the sign-in screen and the downloads
    // page; by default the catalog on the release host.
    LedgraAndroidReleaseLoader releases;
    // The print and save dialogs of drafts, issued invoices and statements; by
    // default the system's.
    LedgraDocumentComposition::Platform documents;
    // The store of the pending financial journal; by default the SQLite file
    // of the per-user data folder.
    std::shared_ptr<FinancialJournalStorage> financialJournal;
};

// The one place where the authenticated program is wired: it classifies the
// start address, refuses an unusable configuration, starts the backend client,
// builds every service once for the run and hands them to the runtime host.
class LedgraSupabaseRuntime {
public:
    // Never fails: every failure becomes a failure screen.
    static QCoro::Task<LedgraViewFactory> build(SharedResult<LedgraSupabaseConfiguration> pendingConfiguration,
                                                QUrl startAddress, LedgraCompositionRootOptions options = {});
    // The entry's seam, with the given options.
    static LedgraSupabaseRuntimeBuild builder(LedgraCompositionRootOptions options = {});

    // "/invoices?shop_workspace=…&shop_source=…" when the start address asks to
    // resume a shop preparation with values that pass their checks.
    static std::optional<QString> resumedShopPreparationRoute(const QUrl &startAddress);
    // The hand-off route of a start address with from_shop=1; checked values
    // only, anything else gives none.
    static std::optional<QString> shopHandOffRoute(const QUrl &startAddress);
    static QUrl productWebOrigin();
};

} // namespace ledgra
