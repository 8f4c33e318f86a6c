/*
 * Runs a fetch under a time limit and shares it, by key, among the callers that ask while it is
 * pending.
 */
#include "features/invoices/data/tellura_request_pool.h"

#include "core/async/with_timeout.h"

namespace ledgra {

TelluraRequestPool &TelluraRequestPool::shared() {
    static TelluraRequestPool pool;
    return pool;
}

QCoro::Task<Json> TelluraRequestPool::read(const QString &key, Fetch fetch, LedgraClock &clock) {
    // The clock is held by reference and must outlive the fetch.
    const std::function<QCoro::Task<Json>()> start = [fetch = std::move(fetch), &clock]() {
        return withTimeout(fetch(), kFetchLimit,
                           QStringLiteral("L’historique Tellura met trop de temps à répondre."), clock);
    };
    return m_pending.run(key, start);
}

} // namespace ledgra
