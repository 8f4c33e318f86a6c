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

// The composition loaders of the run. Stock loads the read-only composition
// (the user's workspaces, shops, locations and stock-kept articles) through
// the read-only transport; imports still give the local preview. Invoices
// load the user's targets through the read-only transport.
LedgraCompositionLoaders ledgraInterimCompositionLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                                         LedgraRemoteTransport &readOnlyTransport);

} // namespace ledgra
