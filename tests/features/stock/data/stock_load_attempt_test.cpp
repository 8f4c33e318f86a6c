/*
 * Checks the time budget shared by the calls of one stock load, and the transport that ties those
 * calls to it. An attempt starts counting when it is created; run() adds a time-out of its own
 * around a body, and check() throws once the attempt is spent. The transport consults the attempt
 * before sending and again when the answer arrives, and by default a failed call ends the attempt
 * for the others too. Once a run has completed, neither time nor failures affect the attempt any
 * more. A fake clock and held replies fix the order of events.
 */
#include "features/stock/application/stock_load_attempt.h"
#include "features/stock/data/stock_load_attempt_transport.h"

#include "await_task.h"
#include "core/async/shared_result.h"
#include "core/persistence/remote_rest_failure.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace std::chrono_literals;
using test::FakeLedgraTransport;

const QString kRead = QStringLiteral("kelvro.read_stock_capabilities_v1");
const QString kInterrupted = QStringLiteral("Chargement Stock interrompu.");

QCoro::Task<Json> call(LedgraRemoteTransport &transport) {
    return transport.rpc(RemoteFunction{QStringLiteral("kelvro"), QStringLiteral("read_stock_capabilities_v1")},
                         Json::object());
}

// The timed-out message and the budget of a settled task's failure.
template <typename T>
std::pair<QString, std::chrono::milliseconds> timeoutOf(const SharedResult<T> &result) {
    EXPECT_TRUE(result.isDone());
    // get() rethrows the stored failure, which is how the message and limit are read without
    // awaiting the task again.
    return test::failureOf<TimeoutException>([&] { result.get(); }, [](const TimeoutException &error) {
        return std::pair{error.message(), error.limit()};
    });
}

TEST(StockLoadAttemptTest, AResultAfterTheExpiryIsRefused) {
    test::FakeClock clock;
    const auto attempt = StockLoadAttempt::create(40s, clock);
    clock.advance(1s); // the run's own time-out counts from here
    SharedResult<int> body;
    // The lambda's copy of body shares its state with the test's copy, so setting the value below
    // completes the task that run() is waiting for.
    const auto run = SharedResult<int>::start(attempt->run([body] { return body.task(); }));
    // The clock now stands at 1 s + 39.5 s = 40.5 s. The attempt expired at 40 s, but the run
    // began at 1 s and would time out at 41 s, so the late value has to be caught by the check
    // made after the body.
    clock.advance(39500ms);
    EXPECT_FALSE(run.isDone()) << "the run's time-out has not fired";
    body.setValue(7);
    EXPECT_EQ(timeoutOf(run), std::pair(kInterrupted, std::chrono::milliseconds(40s)));
}

TEST(StockLoadAttemptTest, ABodySlowerThanTheBudgetTimesOut) {
    test::FakeClock clock;
    const auto attempt = StockLoadAttempt::create(2s, clock);
    SharedResult<void> body;
    const auto run = SharedResult<void>::start(attempt->run([body] { return body.task(); }));
    // Attempt and run started at the same instant, so here the run's own time-out fires. It has
    // its own message, while later checks of the attempt report an interruption.
    clock.advance(2s);
    EXPECT_EQ(timeoutOf(run), std::pair(QStringLiteral("Délai de chargement Stock dépassé."),
                                        std::chrono::milliseconds(2s)));
    EXPECT_EQ(test::messageOf<TimeoutException>([&] { attempt->check(); }), kInterrupted);
    body.setValue(std::monostate{}); // the late answer is dropped
}

TEST(StockLoadAttemptTransportTest, AFailureEndsTheAttemptForEveryCall) {
    test::FakeClock clock;
    FakeLedgraTransport inner;
    inner.answer(kRead, "{}");
    // Held calls stay unanswered until released, which puts two of them in flight at once.
    inner.hold(kRead);
    const auto attempt = StockLoadAttempt::create(40s, clock);
    StockLoadAttemptTransport transport(inner, attempt);
    const auto first = SharedResult<Json>::start(call(transport));
    const auto second = SharedResult<Json>::start(call(transport));
    ASSERT_EQ(inner.heldCount(), 2);

    inner.releaseFailure(0, FakeLedgraTransport::restError(QStringLiteral("XX000"), QStringLiteral("boom")));
    EXPECT_EQ(test::failureOf<RemoteRestFailure>([&] { first.get(); },
                                                 [](const RemoteRestFailure &e) { return e.restCode(); }),
              QStringLiteral("XX000"))
        << "the failure itself reaches its caller";
    // The first call has left the held list, so index 0 now means the second one. Its reply is a
    // success, yet the attempt has already ended.
    inner.release(0);
    EXPECT_EQ(timeoutOf(second).first, kInterrupted) << "the call in flight fails its after-check";

    const auto third = SharedResult<Json>::start(call(transport));
    EXPECT_EQ(timeoutOf(third).first, kInterrupted);
    EXPECT_EQ(inner.callCount(kRead), 2) << "nothing sent for a spent attempt";
}

TEST(StockLoadAttemptTransportTest, AToleratedFailureLeavesTheAttemptRunning) {
    test::FakeClock clock;
    FakeLedgraTransport inner;
    const auto attempt = StockLoadAttempt::create(40s, clock);
    // An exception_ptr cannot be inspected directly, so the failure is rethrown to sort it by
    // type: true for a FormatException, false for the rest.
    const StockFailureTolerance formatsOnly = [](const std::exception_ptr &failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const FormatException &) {
            return true;
        } catch (...) {
            return false;
        }
    };
    StockLoadAttemptTransport transport(inner, attempt, formatsOnly);
    inner.failOnce(kRead, std::make_exception_ptr(FormatException(QStringLiteral("toléré"))));
    EXPECT_EQ(test::messageOf<FormatException>([&] { test::awaitTask(call(transport)); }), QStringLiteral("toléré"));
    inner.answer(kRead, "{\"ok\":true}");
    EXPECT_EQ(test::awaitTask(call(transport)), (Json{{"ok", true}}));
    // Had the tolerated failure ended the attempt, both the call above and this check would have
    // thrown.
    EXPECT_NO_THROW(attempt->check());
}

TEST(StockLoadAttemptTransportTest, WithoutFailOnErrorNothingEndsTheAttemptButTheBudgetHolds) {
    test::FakeClock clock;
    FakeLedgraTransport inner;
    const auto attempt = StockLoadAttempt::create(2s, clock);
    // The empty tolerance would excuse nothing; it is the final false that keeps failures from
    // ending the attempt.
    StockLoadAttemptTransport transport(inner, attempt, {}, false);
    inner.failOnce(kRead, FakeLedgraTransport::restError(QStringLiteral("XX000"), QStringLiteral("boom")));
    EXPECT_THROW(test::awaitTask(call(transport)), RemoteRestFailure);
    EXPECT_NO_THROW(attempt->check());
    // Expiry does not depend on that flag. The next call is refused before it is sent, so the
    // inner count stays at one.
    clock.advance(2s);
    EXPECT_EQ(test::messageOf<TimeoutException>([&] { test::awaitTask(call(transport)); }), kInterrupted);
    EXPECT_EQ(inner.callCount(kRead), 1);
}

TEST(StockLoadAttemptTest, ACompletedAttemptStaysUsable) {
    test::FakeClock clock;
    FakeLedgraTransport inner;
    inner.answer(kRead, "{}");
    const auto attempt = StockLoadAttempt::create(40s, clock);
    StockLoadAttemptTransport transport(inner, attempt);
    // Completion comes from run() finishing its body, not from a successful call by itself.
    EXPECT_EQ(test::awaitTask(attempt->run([&transport] { return call(transport); })), Json::object());
    EXPECT_TRUE(attempt->isCompleted());
    // Both ways of ending an attempt are tried after completion: an explicit failure, then an hour
    // against a budget of 40 s.
    attempt->fail();
    clock.advance(1h);
    EXPECT_EQ(test::awaitTask(call(transport)), Json::object()) << "an hour later";
    // The error still reaches its caller, but the next call is sent and gets the standing "{}"
    // answer again.
    inner.failOnce(kRead, FakeLedgraTransport::restError(QStringLiteral("XX000"), QStringLiteral("boom")));
    EXPECT_THROW(test::awaitTask(call(transport)), RemoteRestFailure);
    EXPECT_EQ(test::awaitTask(call(transport)), Json::object()) << "a failure no longer ends it";
}

} // namespace
} // namespace ledgra
