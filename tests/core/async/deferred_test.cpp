// The harness's hand-answered operation.
#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "deferred.h"
#include "failure_text.h"

#include <gtest/gtest.h>

#include <QString>

using namespace ledgra;
using namespace Qt::StringLiterals;

namespace {

TEST(Deferred, RecordsEachCallAndAnswersThemInAnyOrder) {
    test::Deferred<int, QString, int> load;
    const auto operation = load.operation();
    auto first = SharedResult<int>::start(operation(u"a"_s, 1));
    auto second = SharedResult<int>::start(operation(u"b"_s, 2));
    ASSERT_EQ(load.callCount(), 2);
    EXPECT_EQ(load.arguments(0), std::make_tuple(u"a"_s, 1));
    EXPECT_EQ(load.arguments(), std::make_tuple(u"b"_s, 2));
    EXPECT_EQ(load.pendingCount(), 2);

    load.resolveAt(1, 20);
    EXPECT_TRUE(second.isDone());
    EXPECT_FALSE(first.isDone());
    EXPECT_EQ(second.get(), 20);
    load.rejectWith(StateException(u"Session absente."_s));
    EXPECT_EQ(test::messageOf<StateException>([&] { first.get(); }), u"Session absente."_s);
    EXPECT_EQ(load.pendingCount(), 0);
}

TEST(Deferred, AVoidCallResolvesWithoutValueAndAnUnansweredOneFailsWhenItGoes) {
    SharedResult<void> pending;
    {
        test::Deferred<void> save;
        auto answered = SharedResult<void>::start(save.operation()());
        save.resolve();
        EXPECT_TRUE(answered.isDone());
        pending = SharedResult<void>::start(save.operation()());
        EXPECT_FALSE(pending.isDone());
    }
    ASSERT_TRUE(pending.isDone());
    EXPECT_THROW(pending.get(), test::DeferredUnanswered);
}

} // namespace
