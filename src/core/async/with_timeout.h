#pragma once

#include "core/async/shared_result.h"
#include "core/domain/clock.h"
#include "core/domain/ledgra_errors.h"

#include <chrono>

namespace ledgra {

// Awaits the task for at most `limit`; past it raises TimeoutException with
// `message`. The inner task is never cancelled: it runs to its end and its late
// answer (or failure) is dropped.
template <typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit, QString message,
                           LedgraClock &clock = systemClock()) {
    SharedResult<T> race = SharedResult<T>::start(std::move(task));
    if (!race.isDone()) {
        SharedResult<T> settle = race;
        auto timer = clock.schedule(limit, [settle, message, limit]() mutable {
            settle.setError(std::make_exception_ptr(TimeoutException(message, limit)));
        });
        if constexpr (std::is_void_v<T>) {
            co_await race;
            co_return;
        } else {
            co_return co_await race;
        }
    }
    if constexpr (std::is_void_v<T>) {
        co_await race;
    } else {
        co_return co_await race;
    }
}

} // namespace ledgra
