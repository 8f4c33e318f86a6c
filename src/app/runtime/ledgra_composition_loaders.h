#pragma once

#include "app/runtime/ledgra_startup_gate.h"

namespace ledgra {

class LedgraClock;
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
// the read-only transport; imports give only the form half (the user's
// targets, their catalogue and form-submission searches, all read-only; the
// local preview without any target). Invoices load the user's targets
// through the read-only transport. The clock (the system's by default) must
// outlive the loaders.
LedgraCompositionLoaders ledgraInterimCompositionLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                                         LedgraRemoteTransport &readOnlyTransport);
LedgraCompositionLoaders ledgraInterimCompositionLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                                         LedgraRemoteTransport &readOnlyTransport, LedgraClock &clock);

} // namespace ledgra
