#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/stock/application/stock_load_attempt.h"

#include <exception>
#include <functional>
#include <memory>

namespace ledgra {

// Whether a failure may pass without ending the attempt.
using StockFailureTolerance = std::function<bool(const std::exception_ptr &failure)>;

// Calls under an attempt's budget: the attempt is checked before a call (a
// spent attempt sends nothing) and after its answer. A failure that the
// tolerance does not accept ends the attempt, so the other calls in flight
// fail their after-check; with `failOnError` off no failure ends it.
class StockLoadAttemptTransport final : public LedgraRemoteTransport {
public:
    StockLoadAttemptTransport(LedgraRemoteTransport &inner, std::shared_ptr<StockLoadAttempt> attempt,
                              StockFailureTolerance tolerance = {}, bool failOnError = true);

    const std::shared_ptr<StockLoadAttempt> &attempt() const noexcept { return m_attempt; }

    QCoro::Task<RemoteRows> select(RemoteSelectRequest request) override;
    QCoro::Task<Json> rpc(RemoteFunction function, Json parameters) override;

private:
    LedgraRemoteTransport &m_inner;
    std::shared_ptr<StockLoadAttempt> m_attempt;
    StockFailureTolerance m_tolerance;
    bool m_failOnError;
};

} // namespace ledgra
