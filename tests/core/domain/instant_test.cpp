#include "core/domain/exact_integer.h"
#include "core/domain/instant.h"

#include <gtest/gtest.h>

using namespace ledgra;

TEST(Instant, ParsesStrictIso8601) {
    struct Case {
        const char *text;
        const char *utc; // nullptr: refused
    };
    const std::vector<Case> cases{
        {"2024-03-01T08:05:09Z", "2024-03-01T08:05:09.000Z"},
        {"2024-03-01T08:05:09.12Z", "2024-03-01T08:05:09.120Z"},
        {"2024-03-01T08:05:09.123456+00:00", "2024-03-01T08:05:09.123456Z"},
        {"2024-03-01T08:05:09.1234567Z", "2024-03-01T08:05:09.123456Z"},
        {"2024-03-01T01:00:00+01:00", "2024-03-01T00:00:00.000Z"},
        {"2024-03-01T00:30:00-0130", "2024-03-01T02:00:00.000Z"},
        {"2024-02-29T23:59:59Z", "2024-02-29T23:59:59.000Z"},
        {"2023-02-29T00:00:00Z", nullptr},
        {"2024-03-01 08:05:09Z", nullptr},
        {"2024-03-01T08:05:09", nullptr},
        {"2024-03-01T24:00:00Z", nullptr},
        {"2024-3-01T08:05:09Z", nullptr},
        {"2024-03-01T08:05:09.Z", nullptr},
        {"", nullptr},
        // Found by fuzzing: an offset past the last or the first four-digit year
        // gave an instant whose own text no longer read back.
        {"9999-12-31T23:59:59.9-00:02", nullptr},
        {"0000-01-01T00:00:00+00:01", nullptr},
        {"9999-12-31T23:59:59.999999Z", "9999-12-31T23:59:59.999999Z"},
        {"0000-01-01T00:00:00Z", "0000-01-01T00:00:00.000Z"},
    };
    for (const auto &c : cases) {
        const auto parsed = Instant::parseIso8601(QString::fromLatin1(c.text));
        if (!c.utc) {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        } else {
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(parsed->toIso8601(), QString::fromLatin1(c.utc)) << c.text;
            EXPECT_EQ(Instant::parseIso8601(parsed->toIso8601()), parsed);
        }
    }
}

TEST(Instant, LocalDatesThroughZones) {
    const QTimeZone douala("Africa/Douala");
    const Instant lateUtc = *Instant::parseIso8601(QStringLiteral("2024-12-31T23:30:00Z"));
    EXPECT_EQ(lateUtc.localDate(douala), QDate(2025, 1, 1));
    EXPECT_EQ(Instant::startOfLocalDay(QDate(2025, 1, 1), douala).toIso8601(),
              QStringLiteral("2024-12-31T23:00:00.000Z"));
    const auto local = Instant::parseIso8601(QStringLiteral("2025-01-01T00:30:00"), douala);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->toIso8601(), QStringLiteral("2024-12-31T23:30:00.000Z"));
}

TEST(ExactInteger, BoundsAndWideArithmetic) {
    EXPECT_TRUE(isExactInteger(kMaxExactInteger));
    EXPECT_FALSE(isExactInteger(kMaxExactInteger + 1));
    EXPECT_TRUE(isExactInteger(-kMaxExactInteger));
    EXPECT_FALSE(checkedAdd(std::numeric_limits<qint64>::max(), 1));
    EXPECT_FALSE(checkedMultiply(std::numeric_limits<qint64>::min(), -1));
    EXPECT_EQ(checkedMultiply(3, -4), -12);

    const Int128 big = Int128(std::numeric_limits<qint64>::max()) * 1000;
    EXPECT_EQ(int128ToDecimal(big), QStringLiteral("9223372036854775807000"));
    EXPECT_EQ(int128ToDecimal(-big), QStringLiteral("-9223372036854775807000"));
    EXPECT_EQ(int128FromDecimal(QStringLiteral("-9223372036854775807000")), -big);
    EXPECT_FALSE(int128FromDecimal(QStringLiteral("1x")));
    EXPECT_FALSE(int128FromDecimal(QStringLiteral("-")));
    EXPECT_FALSE(exactFromInt128(Int128(kMaxExactInteger) + 1));

    struct Division {
        qint64 n, d, halfUp, halfEven;
    };
    for (const auto &c : std::vector<Division>{{5, 2, 3, 2}, {7, 2, 4, 4}, {-5, 2, -3, -2}, {4, 3, 1, 1}, {5, 3, 2, 2}}) {
        EXPECT_EQ(qint64(divideRoundHalfUp(c.n, c.d)), c.halfUp) << c.n << "/" << c.d;
        EXPECT_EQ(qint64(divideRoundHalfEven(c.n, c.d)), c.halfEven) << c.n << "/" << c.d;
    }
    EXPECT_ANY_THROW(divideRoundHalfUp(1, 0));
}
