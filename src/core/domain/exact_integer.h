#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace ledgra {

// Integers that a double represents exactly: the backend boundary for amounts.
inline constexpr qint64 kMaxExactInteger = (qint64(1) << 53) - 1;

constexpr bool isExactInteger(qint64 value) noexcept {
    return value >= -kMaxExactInteger && value <= kMaxExactInteger;
}

// 64-bit arithmetic that reports overflow instead of wrapping.
std::optional<qint64> checkedAdd(qint64 a, qint64 b) noexcept;
std::optional<qint64> checkedSubtract(qint64 a, qint64 b) noexcept;
std::optional<qint64> checkedMultiply(qint64 a, qint64 b) noexcept;

// Wide arithmetic for sums and products that must not overflow on the way.
using Int128 = __int128;

QString int128ToDecimal(Int128 value);
// Whole decimal text ("-12", "0", "340282366920938463463374607431768211455" fails).
std::optional<Int128> int128FromDecimal(const QString &text);
// The value when it lies within ±(2^53−1).
std::optional<qint64> exactFromInt128(Int128 value) noexcept;

// Sums and products of amounts, computed in 128 bits so that nothing wraps on
// the way: the result when it lies within ±(2^53−1), else none…
std::optional<qint64> exactSum(std::initializer_list<qint64> terms) noexcept;
std::optional<qint64> exactProduct(qint64 a, qint64 b) noexcept;
// …or a StateException with the caller's French message.
qint64 exactSum(std::initializer_list<qint64> terms, const QString &message);
qint64 exactProduct(qint64 a, qint64 b, const QString &message);

// The whole sum in 128 bits, for comparisons that no bound may cut short.
Int128 wideSum(std::initializer_list<qint64> terms) noexcept;
template <typename Range, typename AmountOf>
Int128 wideSum(const Range &items, AmountOf amountOf) {
    Int128 sum = 0;
    for (const auto &item : items) {
        sum += Int128(amountOf(item));
    }
    return sum;
}

// Division rounded half up (away from zero on ties) and half to even; the
// divisor must be positive.
Int128 divideRoundHalfUp(Int128 numerator, Int128 divisor);
Int128 divideRoundHalfEven(Int128 numerator, Int128 divisor);

} // namespace ledgra
