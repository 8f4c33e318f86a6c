/*
 * Drives boundedAsyncMap by hand to show when it starts items and in which order it returns
 * results. Items supplies a transform whose calls stay open until a test settles them, so the
 * number started can be read between steps. Work goes in batches: the next one begins once all
 * items of the current one are settled, and a failure ends the run after its batch.
 */
#include "await_task.h"
#include "failure_text.h"

#include "core/async/shared_result.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/bounded_async_map.h"

#include <gtest/gtest.h>

#include <QList>

using namespace ledgra;

namespace {

// Each started item waits for the test to settle it.
struct Items {
    // The list keeps one copy of a SharedResult and the coroutine awaits another; both refer to
    // the same outcome, which is how settle reaches a waiting item.
    QList<std::pair<int, SharedResult<int>>> started;
    int pending = 0;
    int mostPending = 0;

    // The returned function points back to this object, so the Items must outlive the calls it
    // started.
    auto transform() {
        return [this](const int &item) -> QCoro::Task<int> {
            SharedResult<int> result;
            started.append({item, result});
            ++pending;
            mostPending = std::max(mostPending, pending);
            // Its destructor lowers the count when the coroutine ends, by a value or by an
            // exception.
            struct Done {
                int &pending;
                ~Done() { --pending; }
            } done{pending};
            co_return co_await result;
        };
    }
    void settle(int index, int value) { started[index].second.setValue(value); }
    void fail(int index, const QString &message) {
        started[index].second.setError(std::make_exception_ptr(StateException(message)));
    }
};

std::vector<int> range(int count) {
    std::vector<int> items;
    for (int i = 0; i < count; ++i) {
        items.push_back(i);
    }
    return items;
}

} // namespace

TEST(BoundedAsyncMap, RunsBatchesOneAfterAnotherAndKeepsItemOrder) {
    Items items;
    auto call = SharedResult<std::vector<int>>::start(boundedAsyncMap(range(9), items.transform(), 4));
    // Starting runs the coroutine up to its first wait, so the first batch is open without an
    // event loop turn.
    ASSERT_EQ(items.started.size(), 4);
    // Settled out of order; the next batch waits for the whole batch.
    for (int i : {3, 1, 0}) {
        items.settle(i, 10 * i);
    }
    // Three of four are settled and nothing new has started: a free slot is not refilled within a
    // batch.
    EXPECT_EQ(items.started.size(), 4);
    items.settle(2, 20);
    ASSERT_EQ(items.started.size(), 8);
    for (int i = 7; i >= 4; --i) {
        items.settle(i, 10 * i);
    }
    // Nine items in batches of four leave a last batch of one.
    ASSERT_EQ(items.started.size(), 9);
    EXPECT_FALSE(call.isDone());
    items.settle(8, 80);
    ASSERT_TRUE(call.isDone());
    EXPECT_EQ(call.get(), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80}));
    EXPECT_EQ(items.mostPending, 4);
}

TEST(BoundedAsyncMap, AFailingBatchFailsWithItsFirstFailureInItemOrderOnceSettled) {
    Items items;
    auto call = SharedResult<std::vector<int>>::start(boundedAsyncMap(range(6), items.transform(), 3));
    // Item 2 fails before item 1, yet the error reported below is that of item 1: item order
    // decides, not time.
    items.fail(2, QStringLiteral("troisième"));
    items.fail(1, QStringLiteral("deuxième"));
    EXPECT_FALSE(call.isDone()) << "waits for the whole batch";
    items.settle(0, 0);
    ASSERT_TRUE(call.isDone());
    EXPECT_EQ(test::messageOf<StateException>([&] { call.get(); }), QStringLiteral("deuxième"));
    EXPECT_EQ(items.started.size(), 3) << "no later batch starts";
}

TEST(BoundedAsyncMap, ConcurrencyOutsideOneToEightFailsBeforeAnyTransform) {
    // The nearest values outside the range, plus a negative one.
    for (int concurrency : {0, 9, -1}) {
        Items items;
        EXPECT_EQ(test::argumentFailureOf(
                      [&] { test::awaitTask(boundedAsyncMap(range(3), items.transform(), concurrency)); }),
                  (test::ArgumentFailure{QString(), QStringLiteral("concurrency"), QString::number(concurrency)}));
        EXPECT_TRUE(items.started.isEmpty());
    }
    Items items;
    // No items means an empty result at once, with the default concurrency.
    EXPECT_TRUE(test::awaitTask(boundedAsyncMap(std::vector<int>{}, items.transform())).empty());
    // A concurrency above the number of items starts just those there are.
    auto one = SharedResult<std::vector<int>>::start(boundedAsyncMap(range(2), items.transform(), 8));
    EXPECT_EQ(items.started.size(), 2);
    items.settle(0, 1);
    items.settle(1, 2);
    EXPECT_EQ(one.get(), (std::vector<int>{1, 2}));
}

TEST(BoundedAsyncMap, ATransformThatThrowsWhileStartingFailsItsItem) {
    int calls = 0;
    // There is no co_await or co_return in this outer lambda, so it is a plain function and its
    // exception escapes before any task exists. The inner lambda is the coroutine, and it takes
    // the item by value.
    const auto transform = [&calls](const int &item) -> QCoro::Task<int> {
        ++calls;
        if (item == 1) {
            throw FormatException(QStringLiteral("x"));
        }
        return [](int value) -> QCoro::Task<int> { co_return value; }(item);
    };
    EXPECT_THROW(test::awaitTask(boundedAsyncMap(range(5), transform, 2)), FormatException);
    // Items 0 and 1 form the first batch; the failure keeps items 2 to 4 from being called.
    EXPECT_EQ(calls, 2);
}
