#include "core/async/guarded_boundary.h"

#include "core/domain/ledgra_errors.h"

#include <exception>

namespace ledgra {

bool runGuarded(const std::function<void()> &handler, const ErrorSink &sink) {
    try {
        handler();
        return true;
    } catch (...) {
        if (sink) {
            sink(frenchMessageOf(std::current_exception()));
        }
        return false;
    }
}

namespace {
QCoro::Task<void> guardedRun(QPointer<QObject> context, bool hadContext, QCoro::Task<void> task,
                             ErrorSink sink, std::function<void()> clearBusy) {
    std::exception_ptr failure;
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (hadContext && !context) {
        co_return;
    }
    if (failure && sink) {
        runGuarded([&] { sink(frenchMessageOf(failure)); }, {});
    }
    if (clearBusy) {
        runGuarded(clearBusy, {});
    }
}
} // namespace

void spawnGuarded(QObject *context, QCoro::Task<void> task, ErrorSink sink, std::function<void()> clearBusy) {
    // The returned task is dropped on purpose: the coroutine runs detached.
    auto detached = guardedRun(QPointer<QObject>(context), context != nullptr, std::move(task), std::move(sink),
                               std::move(clearBusy));
    Q_UNUSED(detached);
}

} // namespace ledgra
