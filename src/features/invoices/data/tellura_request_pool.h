#pragma once

#include "core/async/shared_pending.h"
#include "core/domain/clock.h"
#include "core/json/canonical_json.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <chrono>
#include <functional>

namespace ledgra {

// Identical history requests in flight share one remote call: while a request
// under a key is pending, later callers get its outcome, failures included.
class TelluraRequestPool {
public:
    using Fetch = std::function<QCoro::Task<Json>()>;
    static constexpr std::chrono::seconds kFetchLimit{20};

    // The process's one pool, made on first use.
    static TelluraRequestPool &shared();

    // The fetch runs at most 20 s for its callers (TimeoutException after);
    // its late answer is dropped.
    QCoro::Task<Json> read(const QString &key, Fetch fetch, LedgraClock &clock = systemClock());

    bool isPending(const QString &key) const { return m_pending.isPending(key); }
    qsizetype pendingCount() const { return m_pending.pendingCount(); }

private:
    SharedPending<QString, Json> m_pending;
};

} // namespace ledgra
