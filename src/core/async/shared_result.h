/*
 * Settles an outcome once and hands it to the coroutines that await it. Copies of a SharedResult
 * point to one State, so whichever copy settles it, be it the running task or a caller such as
 * withTimeout, wakes the waiters of all copies. A coroutine that arrives before the outcome is
 * queued in State; one that arrives later reads it without suspending.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace ledgra {

// std::optional cannot hold void, so a void result is stored as std::monostate.
template <typename T>
using StoredResultType = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// A one-shot result that any number of coroutines may await; each gets its own
// copy of the value or the failure. Single-threaded, like the rest of the program.
template <typename T>
class SharedResult {
public:
    using Stored = StoredResultType<T>;

    SharedResult() : m_state(std::make_shared<State>()) {}

    // Runs the task to its end, whoever still awaits it.
    static SharedResult start(QCoro::Task<T> task) {
        SharedResult result;
        // The task may already have finished when this returns, hence the isDone() checks in
        // SharedPending and withTimeout.
        runToEnd(std::move(task), result.m_state);
        return result;
    }

    bool isDone() const noexcept { return m_state->done; }

    // The settled outcome, without suspending: rethrows the failure. Only when done.
    T get() const {
        if (m_state->error) {
            std::rethrow_exception(m_state->error);
        }
        if constexpr (!std::is_void_v<T>) {
            return *m_state->value;
        }
    }

    // The first outcome wins: once a timeout has set the error, the late value from runToEnd is
    // dropped here.
    void setValue(Stored value) {
        if (m_state->done) {
            return;
        }
        m_state->value.emplace(std::move(value));
        settle(m_state);
    }

    void setError(std::exception_ptr error) {
        if (m_state->done) {
            return;
        }
        m_state->error = std::move(error);
        settle(m_state);
    }

    auto operator co_await() const noexcept {
        struct Awaiter {
            // A share of the state, so that it outlives a temporary SharedResult while the
            // coroutine is suspended.
            std::shared_ptr<typename SharedResult::State> state;
            bool await_ready() const noexcept { return state->done; }
            void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
            T await_resume() const {
                if (state->error) {
                    std::rethrow_exception(state->error);
                }
                if constexpr (!std::is_void_v<T>) {
                    return *state->value;
                }
            }
        };
        return Awaiter{m_state};
    }

    // The awaited form as a task of its own.
    QCoro::Task<T> task() const {
        // The copy lives in the coroutine frame, because the object behind `this` may be gone on
        // resumption, like the local result in SharedPending::run.
        SharedResult self = *this;
        if constexpr (std::is_void_v<T>) {
            co_await self;
        } else {
            co_return co_await self;
        }
    }

private:
    struct State {
        std::optional<Stored> value;
        std::exception_ptr error;
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
    };

    static void settle(const std::shared_ptr<State> &state) {
        state->done = true;
        // Resumed code may await this result again or release its last other owner: done is
        // already set, the list is detached from the state, and keepAlive holds the state through
        // the loop.
        auto waiters = std::move(state->waiters);
        state->waiters.clear();
        auto keepAlive = state;
        for (auto handle : waiters) {
            handle.resume();
        }
    }

    static QCoro::Task<void> runToEnd(QCoro::Task<T> task, std::shared_ptr<State> state) {
        SharedResult target;
        target.m_state = state;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                target.setValue(std::monostate{});
            } else {
                target.setValue(co_await task);
            }
        } catch (...) {
            target.setError(std::current_exception());
        }
    }

    std::shared_ptr<State> m_state;
};

} // namespace ledgra
