/*
 * Checks how LedgraSessionSnapshot::evaluate turns an expiry, the current time and a user id into
 * a validity answer, through a table of cases and a few single checks.
 */
#include "core/persistence/ledgra_session_probe.h"

#include <gtest/gtest.h>

using namespace ledgra;
using namespace std::chrono_literals;

TEST(LedgraSessionSnapshot, ValidOnlyWithAUserAndAnExpiryBeyondThirtySeconds) {
    const Instant now = Instant::fromSecondsSinceEpoch(1'800'000'000);
    struct Case {
        std::optional<std::chrono::seconds> expiresIn;
        std::optional<QString> userId;
        bool valid;
        // The id is kept, trimmed, even when the session is not valid: padded input gives the bare
        // id, blank input an empty but present one, and a missing id stays nullopt.
        std::optional<QString> keptId;
    };
    const QString user = QStringLiteral("3f2b5f7e-0000-4000-8000-000000000001");
    for (const Case &c : std::vector<Case>{
             {31s, user, true, user},
             {30s, user, false, user},
             {-5s, user, false, user},
             {std::nullopt, user, false, user},
             {3600s, QStringLiteral("  ") + user + QStringLiteral(" "), true, user},
             {3600s, QStringLiteral("  "), false, QString()},
             {3600s, std::nullopt, false, std::nullopt},
         }) {
        std::optional<Instant> expiry;
        if (c.expiresIn) {
            // An absent expiresIn leaves expiry as nullopt, while -5 s puts it five seconds before
            // now.
            expiry = now.plus(*c.expiresIn);
        }
        const auto snapshot = LedgraSessionSnapshot::evaluate(expiry, now, c.userId);
        EXPECT_EQ(snapshot.isValid(), c.valid) << (c.expiresIn ? c.expiresIn->count() : -1);
        EXPECT_EQ(snapshot.userId(), c.keptId);
    }
    // Expiry just past the margin by a microsecond.
    EXPECT_TRUE(LedgraSessionSnapshot::evaluate(now.plus(30s + 1us), now, user).isValid());
    EXPECT_FALSE(LedgraSessionSnapshot().isValid());
    EXPECT_EQ(LedgraSessionSnapshot().userId(), std::nullopt);
}
