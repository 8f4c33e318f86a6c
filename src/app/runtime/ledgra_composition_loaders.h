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

// The composition loaders of the run. Stock and imports still stand in for
// their backend loaders: the stock composition lists the workspaces the user
// may reach (read-only) and imports give the local preview. Invoices load the
// user's targets through the read-only transport.
LedgraCompositionLoaders ledgraInterimCompositionLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                                         LedgraRemoteTransport &readOnlyTransport);

} // namespace ledgra
