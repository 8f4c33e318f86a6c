#pragma once

#include "core/async/shared_result.h"

#include <QHash>

#include <functional>
#include <memory>

namespace ledgra {

// Identical overlapping requests share one running task. The entry lives only
// while the task runs: neither a value nor a failure is remembered.
template <typename Key, typename T>
class SharedPending {
public:
    SharedPending() : m_inFlight(std::make_shared<QHash<Key, SharedResult<T>>>()) {}

    QCoro::Task<T> run(const Key &key, const std::function<QCoro::Task<T>()> &start) {
        if (auto found = m_inFlight->constFind(key); found != m_inFlight->constEnd()) {
            return found->task();
        }
        SharedResult<T> result = SharedResult<T>::start(forget(start(), key));
        if (!result.isDone()) {
            m_inFlight->insert(key, result);
        }
        return result.task();
    }

    bool isPending(const Key &key) const { return m_inFlight->contains(key); }
    qsizetype pendingCount() const { return m_inFlight->size(); }

private:
    // Removes the entry when the task ends, if the owner still exists.
    QCoro::Task<T> forget(QCoro::Task<T> task, Key key) {
        std::weak_ptr<QHash<Key, SharedResult<T>>> map = m_inFlight;
        struct Eraser {
            std::weak_ptr<QHash<Key, SharedResult<T>>> map;
            Key key;
            ~Eraser() {
                if (auto owner = map.lock()) {
                    owner->remove(key);
                }
            }
        } eraser{map, key};
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            co_return co_await task;
        }
    }

    std::shared_ptr<QHash<Key, SharedResult<T>>> m_inFlight;
};

} // namespace ledgra
