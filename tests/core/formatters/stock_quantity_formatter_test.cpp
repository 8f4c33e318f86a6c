/*
 * Fixes the text of stock quantities, which are counted in thousandths of a unit. The 64-bit and
 * 128-bit formatters run over the same table and must agree, then the wide one is tried alone on
 * values the other cannot take.
 */
#include "core/formatters/stock_quantity_formatter.h"

#include <gtest/gtest.h>

#include <limits>

namespace ledgra {
namespace {

struct QuantityCase {
    qint64 milliunits;
    bool showPlus;
    const char *text;
};

TEST(StockQuantityText, WholeUnitsThenTheThousandthsWithoutTrailingZeros) {
    // Zeros are dropped at the end of the fraction but kept at its start: 1010 is 1 and 010
    // thousandths, written 1.01. Zero takes no plus sign even when one is asked for.
    const QuantityCase cases[] = {
        {1500, false, "1.5"},
        {1, false, "0.001"},
        {2000, false, "2"},
        {-2500, false, "-2.5"},
        {500, true, "+0.5"},
        {0, true, "0"},
        {0, false, "0"},
        {-1, true, "-0.001"},
        {1234567, false, "1234.567"},
        {1010, false, "1.01"},
        {std::numeric_limits<qint64>::max(), false, "9223372036854775.807"},
        {std::numeric_limits<qint64>::min(), false, "-9223372036854775.808"},
    };
    for (const QuantityCase &c : cases) {
        SCOPED_TRACE(c.milliunits);
        EXPECT_EQ(formatStockQuantity(c.milliunits, c.showPlus).toStdString(), c.text);
        EXPECT_EQ(formatStockQuantityExact(Int128(c.milliunits), c.showPlus).toStdString(), c.text);
    }
}

TEST(StockQuantityText, TheExactFormReachesBeyondSixtyFourBits) {
    // The last three digits are the fraction, so adding 5 must show as .005.
    const Int128 beyond = Int128(std::numeric_limits<qint64>::max()) * 1000 + 5;
    EXPECT_EQ(formatStockQuantityExact(beyond, true).toStdString(), "+9223372036854775807.005");
    // Built by doubling a negative number, because positive 2^127 does not fit in a signed 128-bit
    // integer.
    const Int128 lowest = -(Int128(1) << 126) * 2; // the most negative 128-bit value
    EXPECT_EQ(formatStockQuantityExact(lowest).toStdString(),
              "-170141183460469231731687303715884105.728");
}

} // namespace
} // namespace ledgra
