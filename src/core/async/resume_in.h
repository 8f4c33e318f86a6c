#pragma once

#include "core/async/alive_guard.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace ledgra {

// Raised by resumeIn instead of resuming a coroutine whose owner is gone or
// whose request is no longer the latest. It carries nothing to show: the
// guarded boundary ends the task without a word.
class ResumeAbandoned final {};

// Awaits `task`, then resumes the caller only while `owner` is live; otherwise
// raises ResumeAbandoned and drops what the task answered, value or failure.
// A coroutine that touches its object after a co_await awaits through this and
// leaves failures to its guarded boundary (spawnGuarded): a `catch (...)`
// around resumeIn would swallow the abandonment and resume into a dead owner.
//
//   const ResumeToken alive = m_alive.token();
//   const QList<Row> rows = co_await resumeIn(alive, repository.load());
//   show(rows);
//
// A coroutine, not an awaiter of its own: QCoro 0.8 tasks are eager and own
// their frames, so stopping the caller without resuming it could not free it.
namespace detail {
// After the awaited task: abandons when the owner is gone, else passes on the
// task's failure.
inline void resumeOrAbandon(const ResumeToken &owner, const std::exception_ptr &failure) {
    if (!owner.isLive()) {
        throw ResumeAbandoned();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}
} // namespace detail

template <typename T>
QCoro::Task<T> resumeIn(ResumeToken owner, QCoro::Task<T> task) {
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await task;
        } catch (...) {
            failure = std::current_exception();
        }
        detail::resumeOrAbandon(owner, failure);
    } else {
        std::optional<T> value;
        try {
            value.emplace(co_await task);
        } catch (...) {
            failure = std::current_exception();
        }
        detail::resumeOrAbandon(owner, failure);
        co_return std::move(*value);
    }
}

// Starts the task `start` makes and awaits it as resumeIn does, but gives its
// failure (none after a success) instead of raising it, for owners that show
// the failure in place; a failure while starting counts the same. A
// resumption into a gone or overtaken owner still raises ResumeAbandoned.
// (A task cannot carry an exception_ptr itself: its promise stores one beside the value.)
struct AttemptOutcome {
    std::exception_ptr failure;
};
template <typename Start>
QCoro::Task<AttemptOutcome> failureIn(ResumeToken owner, Start start) {
    std::exception_ptr failure;
    try {
        QCoro::Task<void> task = start();
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!owner.isLive()) {
        throw ResumeAbandoned();
    }
    co_return AttemptOutcome{failure};
}

} // namespace ledgra
