/*
 * Puts calls to another transport under a shared attempt, so that one failed call can stop the
 * rest. select() and rpc() take the same path: check the attempt, call, check again, and return
 * the answer. An exception from the call or the second check goes through endUnlessTolerated() and
 * is then rethrown as it was.
 */
#include "features/stock/data/stock_load_attempt_transport.h"

namespace ledgra {

namespace {

void endUnlessTolerated(StockLoadAttempt &attempt, const StockFailureTolerance &tolerance, bool failOnError,
                        const std::exception_ptr &failure) {
    // An empty tolerance accepts nothing. It is tested before the call because invoking an empty
    // std::function throws.
    if (failOnError && !(tolerance && tolerance(failure))) {
        attempt.fail();
    }
}

} // namespace

StockLoadAttemptTransport::StockLoadAttemptTransport(LedgraRemoteTransport &inner,
                                                     std::shared_ptr<StockLoadAttempt> attempt,
                                                     StockFailureTolerance tolerance, bool failOnError)
    : m_inner(inner), m_attempt(std::move(attempt)), m_tolerance(std::move(tolerance)), m_failOnError(failOnError) {}

QCoro::Task<RemoteRows> StockLoadAttemptTransport::select(RemoteSelectRequest request) {
    // Members are copied into the coroutine frame before the first co_await, so nothing after it
    // reads this object. The inner transport is still a plain reference and must outlive the call.
    LedgraRemoteTransport &inner = m_inner;
    const std::shared_ptr<StockLoadAttempt> attempt = m_attempt;
    const StockFailureTolerance tolerance = m_tolerance;
    const bool failOnError = m_failOnError;
    // Stands outside the try block, so a check that throws here leaves without consulting the
    // tolerance.
    attempt->check();
    std::exception_ptr failure;
    try {
        QCoro::Task<RemoteRows> selecting = inner.select(std::move(request));
        RemoteRows rows = co_await std::move(selecting);
        // An answer that arrives after the attempt has ended is dropped here, and the exception of
        // the check is handled like a failed call.
        attempt->check();
        co_return rows;
    } catch (...) {
        failure = std::current_exception();
    }
    endUnlessTolerated(*attempt, tolerance, failOnError, failure);
    // A tolerated failure still reaches the caller; the tolerance spares only the attempt.
    std::rethrow_exception(failure);
}

QCoro::Task<Json> StockLoadAttemptTransport::rpc(RemoteFunction function, Json parameters) {
    LedgraRemoteTransport &inner = m_inner;
    const std::shared_ptr<StockLoadAttempt> attempt = m_attempt;
    const StockFailureTolerance tolerance = m_tolerance;
    const bool failOnError = m_failOnError;
    attempt->check();
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> calling = inner.rpc(std::move(function), std::move(parameters));
        Json answer = co_await std::move(calling);
        attempt->check();
        co_return answer;
    } catch (...) {
        failure = std::current_exception();
    }
    endUnlessTolerated(*attempt, tolerance, failOnError, failure);
    std::rethrow_exception(failure);
}

} // namespace ledgra
