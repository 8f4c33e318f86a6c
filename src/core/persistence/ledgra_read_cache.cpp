#include "core/persistence/ledgra_read_cache.h"

#include <QHash>

#include <list>
#include <optional>

namespace ledgra {

struct LedgraReadCache::State {
    struct Entry {
        QByteArray key;
        std::chrono::nanoseconds expiry;
        SharedJson value;
    };

    LedgraClock *clock;
    std::optional<QString> scope;
    qint64 generation = -1;
    std::list<Entry> entries; // oldest inserted first
    QHash<QByteArray, std::list<Entry>::iterator> index;
    SharedPending<QByteArray, SharedJson> inFlight;

    void empty() {
        entries.clear();
        index.clear();
        // A fresh map: loads still running can no longer touch it.
        inFlight = SharedPending<QByteArray, SharedJson>();
    }

    void dropExpired() {
        const auto now = clock->monotonic();
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->expiry <= now) {
                index.remove(it->key);
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
    }

    void store(const QByteArray &key, const SharedJson &value) {
        if (const auto found = index.constFind(key); found != index.constEnd()) {
            entries.erase(*found);
            index.remove(key);
        }
        if (entries.size() >= std::size_t(kMaxEntries)) {
            index.remove(entries.front().key);
            entries.pop_front();
        }
        entries.push_back(Entry{key, clock->monotonic() + kEntryLife, value});
        index.insert(key, std::prev(entries.end()));
    }
};

LedgraReadCache::LedgraReadCache(LedgraClock &clock, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>()) {
    m_state->clock = &clock;
}

LedgraReadCache::~LedgraReadCache() = default;

LedgraReadCache &LedgraReadCache::attachedTo(QObject &owner, LedgraClock &clock) {
    if (auto *existing = owner.findChild<LedgraReadCache *>(QString(), Qt::FindDirectChildrenOnly)) {
        return *existing;
    }
    return *new LedgraReadCache(clock, &owner);
}

QByteArray LedgraReadCache::keyOf(const RemoteFunction &function, const Json &parameters) {
    return QByteArray::fromStdString(
        canonicalJson(Json::array({function.schema.toStdString(), function.name.toStdString(), parameters})));
}

qsizetype LedgraReadCache::entryCount() const {
    return qsizetype(m_state->entries.size());
}

qsizetype LedgraReadCache::inFlightCount() const {
    return m_state->inFlight.pendingCount();
}

QCoro::Task<LedgraReadCache::SharedJson> LedgraReadCache::read(RemoteFunction function, Loader loader, Json parameters,
                                                              QString scope) {
    // No await until the load is shared: the scope check, the key and the hit
    // test see one consistent state.
    State &state = *m_state;
    if (state.scope != scope || state.generation != ledgraWriteGeneration()) {
        state.scope = scope;
        state.generation = ledgraWriteGeneration();
        state.empty();
    }
    const qint64 generation = state.generation;
    const QByteArray key = keyOf(function, parameters);
    state.dropExpired();
    if (const auto found = state.index.constFind(key); found != state.index.constEnd()) {
        // A new reference: QCoro's co_return moves from a non-const lvalue.
        co_return SharedJson((*found)->value);
    }
    // Named, not temporaries: GCC 12 mishandles temporaries inside co_await expressions.
    const std::function<QCoro::Task<SharedJson>()> start = [weak = std::weak_ptr<State>(m_state), key, loader, scope,
                                                      generation] { return load(weak, key, loader, scope, generation); };
    QCoro::Task<SharedJson> shared = state.inFlight.run(key, start);
    co_return co_await std::move(shared);
}

QCoro::Task<LedgraReadCache::SharedJson> LedgraReadCache::load(std::weak_ptr<State> weak, QByteArray key,
                                                              Loader loader, QString scope, qint64 generation) {
    QCoro::Task<Json> loading = loader();
    Json loaded = co_await std::move(loading);
    SharedJson result = std::make_shared<const Json>(std::move(loaded));
    if (const auto state = weak.lock()) {
        // Stored only when no write and no change of scope overlapped the load.
        if (state->scope == scope && state->generation == generation && ledgraWriteGeneration() == generation) {
            state->store(key, result);
        }
    }
    co_return result;
}

} // namespace ledgra
