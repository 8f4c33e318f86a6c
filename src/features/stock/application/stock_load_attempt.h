#pragma once

#include "core/async/with_timeout.h"
#include "core/domain/clock.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/task_traits.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace ledgra {

// One time budget shared by the remote calls of one load. The expiry timer
// starts when the attempt is made, not when it is run. Once its body's result
// is accepted the attempt is complete: its checks pass for good and `fail`
// does nothing, so transports built on it keep working afterwards. Otherwise
// a failure, the time-out, `fail` or `cancel` end it, and every later check
// fails. There is no retry: a new load makes a new attempt.
class StockLoadAttempt : public std::enable_shared_from_this<StockLoadAttempt> {
public:
    static std::shared_ptr<StockLoadAttempt> create(std::chrono::milliseconds duration,
                                                    LedgraClock &clock = systemClock());

    StockLoadAttempt(const StockLoadAttempt &) = delete;
    StockLoadAttempt &operator=(const StockLoadAttempt &) = delete;

    std::chrono::milliseconds duration() const noexcept { return m_duration; }
    bool isCompleted() const noexcept { return m_completed; }

    // The body's result, awaited for at most the duration from this call
    // (TimeoutException "Délai de chargement Stock dépassé."), then checked:
    // a result that comes after the expiry or after the attempt ended is
    // refused. Any failure ends the attempt and passes unchanged. The body is
    // never cancelled; its late answer is dropped.
    template <typename Body>
    QCoro::Task<TaskValueOf<Body>> run(Body body);

    // TimeoutException "Chargement Stock interrompu." once the attempt has
    // ended, or has expired without completing.
    void check() const;
    void cancel();
    // Ends the attempt unless it has completed.
    void fail();

private:
    StockLoadAttempt(std::chrono::milliseconds duration, LedgraClock &clock);
    void complete();

    std::chrono::milliseconds m_duration;
    LedgraClock &m_clock;
    std::unique_ptr<ScheduledCall> m_expiry;
    bool m_expired = false;
    bool m_cancelled = false;
    bool m_completed = false;
};

inline const QString kStockLoadTooLong = QStringLiteral("Délai de chargement Stock dépassé.");

namespace detail {
// The body runs on after a time-out: its closure must live as long as it
// does, not as long as the run that started it.
template <typename Body>
QCoro::Task<TaskValueOf<Body>> runHeldBody(std::shared_ptr<Body> body) {
    QCoro::Task<TaskValueOf<Body>> running = (*body)();
    if constexpr (std::is_void_v<TaskValueOf<Body>>) {
        co_await std::move(running);
    } else {
        co_return co_await std::move(running);
    }
}
} // namespace detail

template <typename Body>
QCoro::Task<TaskValueOf<Body>> StockLoadAttempt::run(Body body) {
    using T = TaskValueOf<Body>;
    const std::shared_ptr<StockLoadAttempt> self = shared_from_this();
    auto held = std::make_shared<Body>(std::move(body));
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            QCoro::Task<void> started = detail::runHeldBody(held);
            QCoro::Task<void> bounded =
                withTimeout(std::move(started), self->m_duration, kStockLoadTooLong, self->m_clock);
            co_await std::move(bounded);
            self->check();
            self->complete();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            self->cancel();
            std::rethrow_exception(failure);
        }
    } else {
        std::optional<T> value;
        try {
            QCoro::Task<T> started = detail::runHeldBody(held);
            QCoro::Task<T> bounded =
                withTimeout(std::move(started), self->m_duration, kStockLoadTooLong, self->m_clock);
            value.emplace(co_await std::move(bounded));
            self->check();
            self->complete();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            self->cancel();
            std::rethrow_exception(failure);
        }
        co_return std::move(*value);
    }
}

} // namespace ledgra
