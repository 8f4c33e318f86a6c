#pragma once

#include "core/async/shared_pending.h"
#include "core/domain/clock.h"
#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_function.h"
#include "core/persistence/ledgra_write_generation.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace ledgra {

// Keeps the replies of the cached read functions for a short while, shares one
// request among identical overlapping calls, and empties itself whenever the
// scope (user and access token) or the write generation changes. A reply whose
// load overlapped a write is handed back but never stored. Each reply is kept
// as one immutable value that every caller shares: a hit costs a lookup and a
// reference count, and a caller that wants to change a reply changes its own
// copy (`Json mine = *reply;`), so no edit reaches the entry or another caller.
class LedgraReadCache : public QObject {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<Json>()>;
    using SharedJson = std::shared_ptr<const Json>;

    static constexpr std::chrono::seconds kEntryLife{30};
    static constexpr qsizetype kMaxEntries = 80;

    // Expiry follows the clock's monotonic time, so a change of the wall clock
    // neither keeps nor drops entries.
    explicit LedgraReadCache(LedgraClock &clock = systemClock(), QObject *parent = nullptr);
    ~LedgraReadCache() override;

    // The one cache of `owner` (a backend client), made at the first call and
    // living as long as the owner.
    static LedgraReadCache &attachedTo(QObject &owner, LedgraClock &clock = systemClock());

    // Never null.
    QCoro::Task<SharedJson> read(RemoteFunction function, Loader loader, Json parameters, QString scope);

    // Raises the write generation: every cache empties itself at its next read.
    static void invalidateAll() noexcept { raiseLedgraWriteGeneration(); }

    // The key of a call: compact JSON of [schema, name, parameters] with the
    // keys of every map sorted, so key order never matters.
    static QByteArray keyOf(const RemoteFunction &function, const Json &parameters);

    qsizetype entryCount() const;
    qsizetype inFlightCount() const;

private:
    struct State;
    static QCoro::Task<SharedJson> load(std::weak_ptr<State> state, QByteArray key, Loader loader, QString scope,
                                        qint64 generation);

    std::shared_ptr<State> m_state;
};

} // namespace ledgra
