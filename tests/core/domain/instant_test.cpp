/*
 * Pins two kinds of value by example: instants read from and written to ISO 8601 text, and
 * integers that must stay inside an exact range. A table feeds text to Instant::parseIso8601 and
 * compares what toIso8601 writes back, then the zone cases move between UTC and a local day. The
 * integer tests go from single checked operations to 128-bit totals. They end with exactSum and
 * exactProduct, which report a result out of range as an empty optional or, when given a text, as
 * an exception carrying it.
 */
#include "core/domain/exact_integer.h"
#include "core/domain/instant.h"
#include "failure_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace ledgra;

TEST(Instant, ParsesStrictIso8601) {
    struct Case {
        const char *text;
        const char *utc; // nullptr: refused
    };
    // An offset is taken off to reach UTC, so 00:30 at -0130 becomes 02:00Z. The fraction is
    // written with three digits when whole milliseconds are enough and with six otherwise: .12
    // comes back as .120. A seventh digit is cut, not rounded, so .1234567 gives .123456.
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
            // Stops the test on an empty optional, since the next line dereferences it.
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(parsed->toIso8601(), QString::fromLatin1(c.utc)) << c.text;
            // The written form must read back as the same instant, also at both ends of the
            // four-digit years.
            EXPECT_EQ(Instant::parseIso8601(parsed->toIso8601()), parsed);
        }
    }
}

TEST(Instant, LocalDatesThroughZones) {
    const QTimeZone douala("Africa/Douala");
    const Instant lateUtc = *Instant::parseIso8601(QStringLiteral("2024-12-31T23:30:00Z"));
    // Douala is one hour ahead of UTC, so 23:30Z on 31 December is already 00:30 on 1 January
    // there.
    EXPECT_EQ(lateUtc.localDate(douala), QDate(2025, 1, 1));
    EXPECT_EQ(Instant::startOfLocalDay(QDate(2025, 1, 1), douala).toIso8601(),
              QStringLiteral("2024-12-31T23:00:00.000Z"));
    // Without a zone this text would be refused for its missing offset; the zone argument supplies
    // it, and 00:30 less one hour is 23:30Z the day before.
    const auto local = Instant::parseIso8601(QStringLiteral("2025-01-01T00:30:00"), douala);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->toIso8601(), QStringLiteral("2024-12-31T23:30:00.000Z"));
}

TEST(ExactInteger, BoundsAndWideArithmetic) {
    EXPECT_TRUE(isExactInteger(kMaxExactInteger));
    EXPECT_FALSE(isExactInteger(kMaxExactInteger + 1));
    EXPECT_TRUE(isExactInteger(-kMaxExactInteger));
    EXPECT_FALSE(checkedAdd(std::numeric_limits<qint64>::max(), 1));
    // The lowest 64-bit value has a magnitude one above the highest, so its negation has no 64-bit
    // result.
    EXPECT_FALSE(checkedMultiply(std::numeric_limits<qint64>::min(), -1));
    EXPECT_EQ(checkedMultiply(3, -4), -12);

    // One operand is widened before the multiplication; in qint64 the product would overflow
    // before it reached the 128-bit variable.
    const Int128 big = Int128(std::numeric_limits<qint64>::max()) * 1000;
    EXPECT_EQ(int128ToDecimal(big), QStringLiteral("9223372036854775807000"));
    EXPECT_EQ(int128ToDecimal(-big), QStringLiteral("-9223372036854775807000"));
    EXPECT_EQ(int128FromDecimal(QStringLiteral("-9223372036854775807000")), -big);
    EXPECT_FALSE(int128FromDecimal(QStringLiteral("1x")));
    EXPECT_FALSE(int128FromDecimal(QStringLiteral("-")));
    // The bound is kMaxExactInteger and not the width of qint64, so one past it is refused
    // although it fits in 64 bits.
    EXPECT_FALSE(exactFromInt128(Int128(kMaxExactInteger) + 1));

    struct Division {
        qint64 n, d, halfUp, halfEven;
    };
    // Exact halves tell the two rules apart: 5/2 gives 3 or 2, while 7/2 gives 4 both ways because
    // 4 is even. Half up moves away from zero for negatives, so -5/2 gives -3.
    for (const auto &c : std::vector<Division>{{5, 2, 3, 2}, {7, 2, 4, 4}, {-5, 2, -3, -2}, {4, 3, 1, 1}, {5, 3, 2, 2}}) {
        EXPECT_EQ(qint64(divideRoundHalfUp(c.n, c.d)), c.halfUp) << c.n << "/" << c.d;
        EXPECT_EQ(qint64(divideRoundHalfEven(c.n, c.d)), c.halfEven) << c.n << "/" << c.d;
    }
    EXPECT_ANY_THROW(divideRoundHalfUp(1, 0));
}

TEST(ExactInteger, SumsAndProductsStayExactOrRaiseTheCallersMessage) {
    constexpr qint64 max = kMaxExactInteger;
    constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
    constexpr qint64 int64Min = std::numeric_limits<qint64>::min();
    const struct {
        std::initializer_list<qint64> terms;
        std::optional<qint64> sum;
    } sums[] = {
        {{3, 4}, 7},
        {{max, 0}, max},
        {{max, 1}, std::nullopt},
        {{-max, 1}, -max + 1},
        {{-max, -1}, std::nullopt},
        {{int64Max, int64Max, int64Min, int64Min}, -2}, // 128 bits: nothing wraps on the way
        {{int64Max, int64Max}, std::nullopt},
        {{}, 0},
    };
    for (const auto &c : sums) {
        EXPECT_EQ(exactSum(c.terms), c.sum);
        if (c.sum) {
            // Given a message, the function returns a plain number instead of an optional.
            EXPECT_EQ(exactSum(c.terms, QStringLiteral("Somme hors précision.")), *c.sum);
        } else {
            EXPECT_EQ(test::messageOf<StateException>([&] { exactSum(c.terms, QStringLiteral("Somme hors précision.")); }),
                      QStringLiteral("Somme hors précision."));
        }
    }
    // The product (2^26 + 1) × 2^27 is 2^53 + 2^27: it fits in 64 bits but lies outside the exact
    // range, so overflow detection alone would let it through.
    const struct {
        qint64 a, b;
        std::optional<qint64> product;
    } products[] = {
        {3, -4, -12},
        {max, 1, max},
        {-max, 1, -max},
        {max, -1, -max},
        {(qint64(1) << 26) + 1, qint64(1) << 27, std::nullopt},
        {int64Max, int64Max, std::nullopt},
        {int64Min, -1, std::nullopt}, // never the magnitude of INT64_MIN in 64 bits
        {int64Min, 0, 0},
    };
    for (const auto &c : products) {
        EXPECT_EQ(exactProduct(c.a, c.b), c.product) << c.a << " × " << c.b;
        if (!c.product) {
            EXPECT_EQ(test::messageOf<StateException>([&] { exactProduct(c.a, c.b, QStringLiteral("Produit.")); }),
                      QStringLiteral("Produit."));
        }
    }
    // wideSum returns totals that exactSum would refuse: twice 2^63 - 1 plus 2 is 2^64.
    EXPECT_EQ(int128ToDecimal(wideSum({int64Max, int64Max, 2})), QStringLiteral("18446744073709551616"));
}
