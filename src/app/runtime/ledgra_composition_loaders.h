#pragma once

#include "app/runtime/ledgra_startup_gate.h"

namespace ledgra {

class LedgraRemoteTransport;

// The three loaders of the signed-in compositions, over the run's transport
// and session probe.
struct LedgraCompositionLoaders {
    LedgraStartupLoads loads;
    std::shared_ptr<void> owner; // keeps the loaders alive for the run
};
using LedgraCompositionLoaderFactory = std::function<LedgraCompositionLoaders(
    LedgraRemoteTransport &transport, LedgraSessionProbe &probe, LedgraRemoteTransport &readOnlyTransport)>;

// Stands in for the backend composition loaders until they land: the stock
// composition lists the workspaces the user may reach (read-only), imports
// give the local preview and invoices none.
LedgraCompositionLoaders ledgraInterimCompositionLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                                         LedgraRemoteTransport &readOnlyTransport);

} // namespace ledgra
