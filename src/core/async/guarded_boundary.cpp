/*
 * Catches what handlers and detached tasks throw and turns it into a call to a sink. Synchronous
 * handlers are wrapped directly, while tasks go through a coroutine that waits for the end, checks
 * the owner, reports and then clears the busy state.
 */
#include "core/async/guarded_boundary.h"

#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"

#include <QtGlobal>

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

// The type of a stored exception can only be learnt by throwing it again, hence the rethrow.
bool isAbandoned(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ResumeAbandoned &) {
        return true;
    } catch (...) {
        return false;
    }
}

// The boundary's own last steps: a sink or busy reset that fails has nowhere
// left to report to.
void runLast(const std::function<void()> &step) {
    try {
        step();
    } catch (...) {
        qWarning("ledgra: a failure handler failed in turn");
    }
}

QCoro::Task<void> guardedRun(ResumeToken owner, QCoro::Task<void> task, FailureSink sink,
                             std::function<void()> clearBusy) {
    std::exception_ptr failure;
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!owner.isLive()) {
        co_return;
    }
    if (failure && !isAbandoned(failure)) {
        runLast([&] { sink(failure); });
    }
    // Liveness is asked again because the sink may have destroyed the owner or started a newer
    // request, whose busy state must not be cleared.
    if (clearBusy && owner.isLive()) {
        runLast(clearBusy);
    }
}

} // namespace

void spawnGuarded(ResumeToken owner, QCoro::Task<void> task, FailureSink sink, std::function<void()> clearBusy) {
    Q_ASSERT_X(sink, "spawnGuarded", "a detached task needs a sink that shows its failure");
    // The assertion acts in debug builds only; elsewhere an empty sink is replaced here, as
    // calling it would throw.
    if (!sink) {
        sink = [](const std::exception_ptr &) { qWarning("ledgra: a detached task failed without a sink"); };
    }
    // The returned task is dropped on purpose: the coroutine runs detached.
    auto detached = guardedRun(std::move(owner), std::move(task), std::move(sink), std::move(clearBusy));
    Q_UNUSED(detached);
}

void spawnGuarded(ResumeToken owner, QCoro::Task<void> task, ErrorSink sink, std::function<void()> clearBusy) {
    Q_ASSERT_X(sink, "spawnGuarded", "a detached task needs a sink that shows its failure");
    FailureSink showing;
    // An empty sink stays empty, so the other overload sees it and logs; wrapping it would hide
    // that it is empty.
    if (sink) {
        showing = [sink = std::move(sink)](const std::exception_ptr &failure) { sink(frenchMessageOf(failure)); };
    }
    spawnGuarded(std::move(owner), std::move(task), std::move(showing), std::move(clearBusy));
}

} // namespace ledgra
