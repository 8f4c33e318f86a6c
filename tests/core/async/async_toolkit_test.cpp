#include "await_task.h"
#include "fake_clock.h"

#include "core/async/alive_guard.h"
#include "core/async/guarded_boundary.h"
#include "core/async/shared_pending.h"
#include "core/async/with_timeout.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <QPointer>

using namespace ledgra;
using namespace std::chrono_literals;

namespace {
// A task that ends when the test says so.
struct Gate {
    SharedResult<int> result;
    QCoro::Task<int> task() { return result.task(); }
};

QCoro::Task<int> failingTask() {
    co_await QCoro::sleepFor(1ms);
    throw StateException(QStringLiteral("Session absente."));
}
} // namespace

TEST(WithTimeout, AnswersInTimeOrRaisesAndDropsTheLateAnswer) {
    test::FakeClock clock;
    auto gate = std::make_shared<Gate>();
    SharedResult<int> outer = SharedResult<int>::start(withTimeout(gate->task(), 45s, QStringLiteral("Trop long."), clock));
    clock.advance(44s);
    EXPECT_FALSE(outer.isDone());
    clock.advance(1s);
    ASSERT_TRUE(outer.isDone());
    try {
        outer.get();
        ADD_FAILURE();
    } catch (const TimeoutException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Trop long."));
        EXPECT_EQ(e.limit(), 45s);
    }
    // The inner task still ends; its answer reaches nobody.
    gate->result.setValue(7);
    gate.reset();
    EXPECT_EQ(clock.pendingCalls(), 0u);

    Gate quick;
    SharedResult<int> answered = SharedResult<int>::start(withTimeout(quick.task(), 45s, QStringLiteral("x"), clock));
    quick.result.setValue(3);
    EXPECT_EQ(answered.get(), 3);
    EXPECT_EQ(clock.pendingCalls(), 0u) << "the timer is cancelled with the answer";
}

TEST(WithTimeout, RealTimersAndFailuresPassThrough) {
    EXPECT_THROW(test::awaitTask(withTimeout(failingTask(), 1s, QStringLiteral("x"))), StateException);
    auto slow = []() -> QCoro::Task<int> {
        co_await QCoro::sleepFor(200ms);
        co_return 1;
    };
    EXPECT_THROW(test::awaitTask(withTimeout(slow(), 20ms, QStringLiteral("x"))), TimeoutException);
    // Let the abandoned task finish under the sanitizers.
    test::waitUntil([] { return false; }, 300ms);
}

TEST(SharedPending, IdenticalCallersShareOneTaskAndFailuresAreForgotten) {
    SharedPending<QString, int> pending;
    int starts = 0;
    Gate gate;
    auto start = [&]() -> QCoro::Task<int> {
        ++starts;
        return gate.task();
    };
    SharedResult<int> first = SharedResult<int>::start(pending.run(QStringLiteral("k"), start));
    SharedResult<int> second = SharedResult<int>::start(pending.run(QStringLiteral("k"), start));
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(pending.isPending(QStringLiteral("k")));
    gate.result.setValue(5);
    EXPECT_EQ(first.get(), 5);
    EXPECT_EQ(second.get(), 5);
    EXPECT_FALSE(pending.isPending(QStringLiteral("k")));

    EXPECT_THROW(test::awaitTask(pending.run(QStringLiteral("f"), [] { return failingTask(); })), StateException);
    EXPECT_FALSE(pending.isPending(QStringLiteral("f")));
    Gate again;
    auto retried = SharedResult<int>::start(pending.run(QStringLiteral("f"), [&] { return again.task(); }));
    again.result.setValue(9);
    EXPECT_EQ(retried.get(), 9) << "a failure is not remembered";
}

TEST(SharedPending, OwnerMayGoFirst) {
    Gate gate;
    SharedResult<int> result;
    {
        SharedPending<int, int> pending;
        result = SharedResult<int>::start(pending.run(1, [&] { return gate.task(); }));
    }
    gate.result.setValue(4);
    EXPECT_EQ(result.get(), 4);
}

TEST(GuardedBoundary, ReportsTheFrenchMessageAndClearsBusy) {
    QString shown;
    bool busy = true;
    auto context = std::make_unique<QObject>();
    spawnGuarded(context.get(), failingTask().then([](int) {}), [&](const QString &m) { shown = m; },
                 [&] { busy = false; });
    ASSERT_TRUE(test::waitUntil([&] { return !busy; }));
    EXPECT_EQ(shown, QStringLiteral("Session absente."));

    // A closed screen is never resumed.
    shown.clear();
    busy = true;
    spawnGuarded(context.get(), failingTask().then([](int) {}), [&](const QString &m) { shown = m; },
                 [&] { busy = false; });
    context.reset();
    test::waitUntil([] { return false; }, 50ms);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(busy);

    EXPECT_FALSE(runGuarded([] { throw std::runtime_error("internal detail"); },
                            [&](const QString &m) { shown = m; }));
    EXPECT_EQ(shown, QStringLiteral("Une erreur inattendue est survenue."));
}

TEST(AliveGuard, TokensOutliveTheirOwner) {
    auto guard = std::make_unique<AliveGuard>();
    auto token = guard->token();
    EXPECT_TRUE(token);
    guard.reset();
    EXPECT_FALSE(token);
}
