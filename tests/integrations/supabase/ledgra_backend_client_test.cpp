/*
 * Pins the margin of the client's own expiry test: an expiry 30 seconds ahead still passes, 29
 * does not, and a missing expiry counts as unexpired.
 */
#include "integrations/supabase/ledgra_backend_client.h"

#include <gtest/gtest.h>

using namespace ledgra;

TEST(BackendSession, ExpiryTestKeepsThirtySecondMargin) {
    const Instant now = Instant::fromSecondsSinceEpoch(1'000'000);
    BackendSession session{QStringLiteral("u"), QStringLiteral("a"), QStringLiteral("r"), 1'000'030};
    EXPECT_FALSE(session.isExpiredAt(now));
    session.expiresAt = 1'000'029;
    EXPECT_TRUE(session.isExpiredAt(now));
    session.expiresAt = std::nullopt;
    EXPECT_FALSE(session.isExpiredAt(now));
}
