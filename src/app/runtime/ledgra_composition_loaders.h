#pragma once

#include "app/runtime/ledgra_startup_gate.h"
#include "app/runtime/supabase_invoice_issue_composition_loader.h"

namespace ledgra {

class LedgraRemoteTransport;

// The three loaders of the signed-in compositions, over the run's transport
// and session probe.
struct LedgraCompositionLoaders {
    LedgraStartupLoads loads;
    std::shared_ptr<void> owner; // keeps the loaders alive for the run
};
// What the loaders need of the run besides its transports: the document
// output of issued invoices and statements, the clock, the secure random
// source and the store of the pending financial journal.
using LedgraCompositionPlatform = SupabaseInvoiceIssueCompositionLoader::Platform;
using LedgraCompositionLoaderFactory =
    std::function<LedgraCompositionLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                           LedgraRemoteTransport &readOnlyTransport, LedgraCompositionPlatform platform)>;

// The composition loaders of the run. Invoices and imports load from the
// backend (none without any target); stock loads the signed-in user's
// writable composition (the read-only catalog, the stock shop directory and
// the retail repository) under one budget of its own.
LedgraCompositionLoaders ledgraCompositionLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                                  LedgraRemoteTransport &readOnlyTransport,
                                                  LedgraCompositionPlatform platform);

} // namespace ledgra
