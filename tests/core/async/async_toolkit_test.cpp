#include "await_task.h"
#include "fake_clock.h"
#include "failure_text.h"

#include "core/async/alive_guard.h"
#include "core/async/guarded_boundary.h"
#include "core/async/request_sequence.h"
#include "core/async/resume_in.h"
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
    const auto [message, limit] = test::failureOf<TimeoutException>(
        [&] { outer.get(); }, [](const TimeoutException &e) { return std::pair(e.message(), e.limit()); });
    EXPECT_EQ(message, QStringLiteral("Trop long."));
    EXPECT_EQ(limit, 45s);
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
    auto owner = std::make_unique<AliveGuard>();
    spawnGuarded(owner->token(), failingTask().then([](int) {}), [&](const QString &m) { shown = m; },
                 [&] { busy = false; });
    ASSERT_TRUE(test::waitUntil([&] { return !busy; }));
    EXPECT_EQ(shown, QStringLiteral("Session absente."));

    // A closed screen is never resumed.
    shown.clear();
    busy = true;
    spawnGuarded(owner->token(), failingTask().then([](int) {}), [&](const QString &m) { shown = m; },
                 [&] { busy = false; });
    owner.reset();
    test::waitUntil([] { return false; }, 50ms);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(busy);

    EXPECT_FALSE(runGuarded([] { throw std::runtime_error("internal detail"); },
                            [&](const QString &m) { shown = m; }));
    EXPECT_EQ(shown, QStringLiteral("Une erreur inattendue est survenue."));
}

namespace {

// A screen whose requests each await one answer and show it, as the screens do.
class Screen {
public:
    explicit Screen(QStringList &log) : m_log(log) {}

    void request(Gate &gate) {
        const ResumeToken ticket = m_requests.next();
        spawnGuarded(
            ticket, show(ticket, gate), [this](const QString &m) { m_log << QStringLiteral("message: ") + m; },
            [this] { m_log << QStringLiteral("idle"); });
    }

private:
    QCoro::Task<void> show(ResumeToken ticket, Gate &gate) {
        const int value = co_await resumeIn(ticket, gate.task());
        m_log << QString::number(value);
    }

    QStringList &m_log;
    RequestSequence m_requests;
};

QCoro::Task<void> awaitIn(ResumeToken owner, Gate &gate) {
    co_await resumeIn(owner, gate.task());
}

} // namespace

TEST(ResumeIn, ResumesOnlyALiveOwnerWithItsLatestRequest) {
    enum class Meanwhile { nothing, screenClosed, laterRequest };
    const struct {
        const char *what;
        Meanwhile meanwhile;
        bool fails;
        QStringList log; // what the screen showed, in order
    } cases[] = {
        {"answer", Meanwhile::nothing, false, {"7", "idle"}},
        {"failure", Meanwhile::nothing, true, {"message: Session absente.", "idle"}},
        {"answer after the close", Meanwhile::screenClosed, false, {}},
        {"failure after the close", Meanwhile::screenClosed, true, {}},
        // The later request answers last and is the only one shown.
        {"answer to a replaced request", Meanwhile::laterRequest, false, {"8", "idle"}},
        {"failure of a replaced request", Meanwhile::laterRequest, true, {"8", "idle"}},
    };
    for (const auto &c : cases) {
        QStringList log;
        Gate first;
        Gate later;
        auto screen = std::make_unique<Screen>(log);
        screen->request(first);
        if (c.meanwhile == Meanwhile::screenClosed) {
            screen.reset();
        } else if (c.meanwhile == Meanwhile::laterRequest) {
            screen->request(later);
        }
        if (c.fails) {
            first.result.setError(std::make_exception_ptr(StateException(QStringLiteral("Session absente."))));
        } else {
            first.result.setValue(7);
        }
        later.result.setValue(8);
        EXPECT_EQ(log, c.log) << c.what;
    }
}

TEST(ResumeIn, AnAbandonedInnerTaskIsNoFailureOfItsLiveCaller) {
    AliveGuard caller;
    auto inner = std::make_unique<AliveGuard>();
    Gate gate;
    QStringList log;
    spawnGuarded(
        caller.token(), awaitIn(inner->token(), gate), [&](const QString &m) { log << m; },
        [&] { log << QStringLiteral("idle"); });
    inner.reset();
    gate.result.setValue(1);
    EXPECT_EQ(log, QStringList{QStringLiteral("idle")});
}

TEST(AliveGuard, TokensOutliveTheirOwner) {
    auto guard = std::make_unique<AliveGuard>();
    auto token = guard->token();
    EXPECT_TRUE(token);
    guard.reset();
    EXPECT_FALSE(token);
    EXPECT_FALSE(ResumeToken()) << "a default token is never live";
}

TEST(RequestSequence, OnlyTheLatestTicketIsLive) {
    auto requests = std::make_unique<RequestSequence>();
    const ResumeToken first = requests->next();
    const ResumeToken second = requests->next();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    requests->drop();
    EXPECT_FALSE(second);
    const ResumeToken third = requests->next();
    EXPECT_EQ(requests->latest(), 4u);
    requests->invalidate();
    EXPECT_FALSE(third);
    const ResumeToken fourth = requests->next();
    requests.reset();
    EXPECT_FALSE(fourth);
}
