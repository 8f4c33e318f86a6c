/*
 * Drives a ShopOperationsController through a fake transport and a hand-moved clock, so that
 * time-outs, late answers and failed lists happen at a chosen moment. The tests hold, fail or
 * release named transport calls, then compare the controller's message, pending request id and
 * shops with the number of calls the transport counted. Those counts carry much of the proof: a
 * change that was refused or a reload that was dropped shows as a count that did not move.
 */
#include "features/shop_operations/application/shop_operations_controller.h"

#include "../shop_operations_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;
using namespace test::shops;

struct ControllerFixture {
    // The answers have to be in place before a test's first load. Shop 0 is the active one, so
    // changing it must ask for the inactive state.
    ControllerFixture() {
        answerShops(transport, Json::array({shopRow(1, "youcan", "Akwa", true), shopRow(2, "ledgra", "Bonapriso", false)}));
        answerChanges(transport);
    }
    ShopOperation shop(int index) const { return controller.shops().at(index); }
    void settle() { processEvents(); }

    // Declaration order matters: the repository and the controller are built from the members
    // above them, and members are destroyed in reverse, so the controller goes first and its
    // transport and clock last.
    FakeLedgraTransport transport;
    FakeClock clock;
    SystemSecureRandom random;
    std::shared_ptr<SupabaseShopOperationsRepository> repository =
        std::make_shared<SupabaseShopOperationsRepository>(transport);
    ShopOperationsController controller{kWorkspaceText, repository, clock, random};
};

TEST(ShopOperationsControllerTest, AChangeOfUnknownOutcomeIsNeverSentAgainAndItsReceiptDecides) {
    for (const bool completed : {true, false}) {
        SCOPED_TRACE(completed);
        ControllerFixture f;
        awaitTask(f.controller.load());
        ASSERT_EQ(f.controller.shops().size(), 2);
        // Holding the change leaves it without an answer, which keeps the controller busy until
        // the clock ends the wait.
        f.transport.hold(kChange);
        answerReceipt(f.transport, completed);
        // Started without being awaited, so the test can look at the controller while the change
        // is still under way.
        auto change = SharedResult<void>::start(f.controller.change(f.shop(0)));
        EXPECT_TRUE(f.controller.isBusy());
        // Copied now because a completed receipt clears the id, and the copy is needed below to
        // compare with the id sent for the receipt.
        const std::optional<QString> pending = f.controller.pendingRequestId();
        ASSERT_TRUE(pending);
        // The change gives up once kChangeLimit has passed, although the transport still holds its
        // call.
        f.clock.advance(ShopOperationsController::kChangeLimit);
        awaitTask(change.task());

        // The load after the change read the receipt of that very request.
        ASSERT_EQ(f.transport.callCount(kReceipt), 1);
        EXPECT_EQ(f.transport.callsTo(kReceipt)[0].parameters["p_request_id"], pending->toStdString());
        if (completed) {
            EXPECT_FALSE(f.controller.pendingRequestId());
            EXPECT_FALSE(f.controller.errorMessage());
            EXPECT_TRUE(f.controller.allowsChanges());
            // One list comes from the first load and one from the reload that follows the change.
            EXPECT_EQ(f.transport.callCount(kList), 2);
        } else {
            EXPECT_EQ(f.controller.pendingRequestId(), pending);
            EXPECT_EQ(f.controller.errorMessage(), ShopOperationsController::kUnconfirmedMessage);
            EXPECT_FALSE(f.controller.allowsChanges());
            // Each refresh reads the receipt again, and a change is refused.
            awaitTask(f.controller.load());
            awaitTask(f.controller.change(f.shop(1)));
            // The change's own reload read the receipt once and the explicit load read it again;
            // the refused change adds no third read.
            EXPECT_EQ(f.transport.callCount(kReceipt), 2);
            EXPECT_EQ(f.controller.errorMessage(), ShopOperationsController::kUnconfirmedMessage);
        }
        // In the unconfirmed case this also proves that change(f.shop(1)) never reached the
        // transport.
        EXPECT_EQ(f.transport.callCount(kChange), 1);
        f.transport.release(0); // the late answer changes nothing
        f.settle();
        // Without a completed receipt the id stays pending even though the held call has now been
        // answered.
        EXPECT_EQ(f.controller.pendingRequestId().has_value(), !completed);
    }
}

TEST(ShopOperationsControllerTest, AConfirmedChangeSendsTheOppositeStateAndReloads) {
    ControllerFixture f;
    awaitTask(f.controller.load());
    // Created after the first load, so it counts only the notifications of the change and its
    // reload.
    QSignalSpy changed(&f.controller, &ShopOperationsController::changed);
    awaitTask(f.controller.change(f.shop(0)));
    ASSERT_EQ(f.transport.callCount(kChange), 1);
    const Json sent = f.transport.callsTo(kChange)[0].parameters;
    EXPECT_EQ(sent["p_is_active"], false);
    EXPECT_EQ(sent["p_expected_revision"], 3);
    // A change that was answered in time needs no receipt.
    EXPECT_EQ(f.transport.callCount(kReceipt), 0);
    EXPECT_EQ(f.transport.callCount(kList), 2);
    EXPECT_FALSE(f.controller.pendingRequestId());
    EXPECT_GE(changed.count(), 2);
}

TEST(ShopOperationsControllerTest, RefusesChangesWhileAMessageStandsAndForAnotherWorkspace) {
    ControllerFixture f;
    awaitTask(f.controller.load());
    // Differs from shop 0 in its workspace alone, so nothing else can explain the refusal.
    ShopOperation foreign = f.shop(0);
    foreign.workspaceId = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002");
    awaitTask(f.controller.change(foreign));
    EXPECT_EQ(f.transport.callCount(kChange), 0);

    // A failed list keeps the earlier shops beside its message.
    f.transport.failOnce(kList, FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied"), 403));
    awaitTask(f.controller.load());
    EXPECT_EQ(f.controller.errorMessage(), ShopOperationsController::kUnavailableMessage);
    EXPECT_EQ(f.controller.shops().size(), 2);
    awaitTask(f.controller.change(f.shop(0)));
    EXPECT_EQ(f.transport.callCount(kChange), 0);
    // A refused change must leave no request id behind, or later loads would have a receipt to
    // look for.
    EXPECT_FALSE(f.controller.pendingRequestId());

    // The failure was set for one call only, so this load succeeds, clears the message and lets
    // changes through again.
    awaitTask(f.controller.load());
    EXPECT_FALSE(f.controller.errorMessage());
    awaitTask(f.controller.change(f.shop(0)));
    EXPECT_EQ(f.transport.callCount(kChange), 1);
}

TEST(ShopOperationsControllerTest, ASecondLoadWhileOneRunsIsDroppedAndAListTimeOutIsAFailure) {
    ControllerFixture f;
    f.transport.hold(kList);
    auto first = SharedResult<void>::start(f.controller.load());
    // Returns while the first load is still held, without sending a second list call.
    awaitTask(f.controller.load());
    EXPECT_EQ(f.transport.callCount(kList), 1);
    f.clock.advance(ShopOperationsController::kListLimit);
    awaitTask(first.task());
    EXPECT_EQ(f.controller.errorMessage(), ShopOperationsController::kUnavailableMessage);
    EXPECT_FALSE(f.controller.isBusy());
    // The list answer arrives after the time-out and must not fill in the shops.
    f.transport.release(0);
    f.settle();
    EXPECT_TRUE(f.controller.shops().isEmpty());
}

TEST(ShopOperationsControllerTest, ADisposedControllerNeitherNotifiesNorLoadsAfterItsChange) {
    ControllerFixture f;
    awaitTask(f.controller.load());
    QSignalSpy changed(&f.controller, &ShopOperationsController::changed);
    f.transport.hold(kChange);
    auto change = SharedResult<void>::start(f.controller.change(f.shop(0)));
    // Drops what the start of the change notified, so the count below covers only the time from
    // dispose() onwards.
    changed.clear();
    f.controller.dispose();
    f.transport.release(0);
    f.settle();
    EXPECT_EQ(changed.count(), 0);
    // This is the first load's call; without dispose() the answered change would have reloaded and
    // made it 2.
    EXPECT_EQ(f.transport.callCount(kList), 1);
}

} // namespace
} // namespace ledgra
