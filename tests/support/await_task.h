#pragma once

#include "core/async/shared_result.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <stdexcept>

namespace ledgra::test {

struct AwaitDeadlineExceeded : std::runtime_error {
    AwaitDeadlineExceeded() : std::runtime_error("task did not finish before the test's deadline") {}
};

// QCoro::waitFor is not used: it never returns when the awaited task fails.
// Spins the event loop until the task ends, for at most `deadline`; the task's
// failure is rethrown here.
template <typename T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    SharedResult<T> result = SharedResult<T>::start(std::move(task));
    if (!result.isDone()) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (result.isDone()) {
                loop.quit();
            }
        });
        poll.start(1);
        QTimer::singleShot(deadline, &loop, [&] { loop.exit(1); });
        if (loop.exec() != 0 && !result.isDone()) {
            throw AwaitDeadlineExceeded();
        }
    }
    return result.get();
}

// Runs the event loop until the condition holds or the deadline passes.
bool waitUntil(const std::function<bool()> &condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(10));

// Lets queued events and zero-delay timers run.
void processEvents(int rounds = 3);

} // namespace ledgra::test
