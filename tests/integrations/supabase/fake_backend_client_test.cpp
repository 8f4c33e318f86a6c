/*
 * Checks how the fake client replays auth state: a subscriber is given the latest known state at
 * once, then later changes, until its context object is destroyed.
 */
#include "fake_backend_client.h"

#include "await_task.h"

#include <gtest/gtest.h>

using namespace ledgra;
using namespace ledgra::test;

TEST(FakeBackendClient, ANewListenerGetsTheLatestStateFirstThenEveryChange) {
    FakeBackendClient client;
    QObject early;
    QList<BackendAuthEvent> before;
    client.subscribeAuthState(&early, [&](const BackendAuthState &state) { before.append(state.event); });
    EXPECT_TRUE(before.isEmpty()); // nothing is known yet

    const BackendSession session{QStringLiteral("u1"), QStringLiteral("a"), QStringLiteral("r"), 100};
    client.signInAs(session);
    client.refreshTo(session);
    QList<BackendAuthState> late;
    {
        // The block's end destroys this context object and with it the subscription; otherwise the
        // sign-in below would add a third entry to `late`.
        QObject listener;
        client.subscribeAuthState(&listener, [&](const BackendAuthState &state) { late.append(state); });
        awaitTask(client.signOut());
    }
    client.signInAs(session); // the late listener is gone

    EXPECT_EQ(before, (QList<BackendAuthEvent>{BackendAuthEvent::signedIn, BackendAuthEvent::tokenRefreshed,
                                               BackendAuthEvent::signedOut, BackendAuthEvent::signedIn}));
    // The replayed refresh plus the sign-out: the earlier sign-in was already superseded, so it is
    // not replayed.
    ASSERT_EQ(late.size(), 2);
    EXPECT_EQ(late[0], (BackendAuthState{BackendAuthEvent::tokenRefreshed, session}));
    EXPECT_EQ(late[1], (BackendAuthState{BackendAuthEvent::signedOut, std::nullopt}));
    EXPECT_EQ(client.signOutCount, 1);
}
