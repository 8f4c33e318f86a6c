#pragma once

#include "core/domain/clock.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/ledgra_session_probe.h"
#include "features/stock/application/stock_page_composition.h"

#include <qcoro/qcorotask.h>

#include <chrono>

namespace ledgra {

// Loads the signed-in user's writable stock composition: the read-only
// catalog with the stock shop directory's shops, and a retail repository
// bound to that user. Every call of the load shares one budget; nothing is
// retried, the gate's retry starts a new load.
class SupabaseStockRetailCompositionLoader {
public:
    static constexpr std::chrono::milliseconds kBudget{40000};

    SupabaseStockRetailCompositionLoader(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                         LedgraClock &clock = systemClock(), std::chrono::milliseconds budget = kBudget);

    // StateException "Session Ledgra indisponible.", FormatException "Session
    // stock requise." without a user, TimeoutException when the budget is
    // spent, "Session modifiée. Rechargez votre espace." when another user
    // signed in meanwhile; otherwise the first failure of a call.
    QCoro::Task<StockPageComposition> load();

private:
    LedgraRemoteTransport &m_transport;
    LedgraSessionProbe &m_probe;
    LedgraClock &m_clock;
    std::chrono::milliseconds m_budget;
};

} // namespace ledgra
