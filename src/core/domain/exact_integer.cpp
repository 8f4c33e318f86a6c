/*
 * Does integer arithmetic for amounts without silent wrapping or floating-point rounding. The
 * checked functions work in 64 bits and report overflow, while the exact ones compute in 128 bits
 * and then narrow the result through exactFromInt128, the one place that applies the ±(2^53−1)
 * bound. Division works on magnitudes and restores the sign last, so that negative amounts round
 * as the mirror image of positive ones.
 */
#include "core/domain/exact_integer.h"

#include "core/domain/ledgra_errors.h"

#include <algorithm>

namespace ledgra {

std::optional<qint64> checkedAdd(qint64 a, qint64 b) noexcept {
    qint64 r = 0;
    // The builtin returns true when the exact sum does not fit in r.
    if (__builtin_add_overflow(a, b, &r)) {
        return std::nullopt;
    }
    return r;
}

std::optional<qint64> checkedSubtract(qint64 a, qint64 b) noexcept {
    qint64 r = 0;
    if (__builtin_sub_overflow(a, b, &r)) {
        return std::nullopt;
    }
    return r;
}

std::optional<qint64> checkedMultiply(qint64 a, qint64 b) noexcept {
    qint64 r = 0;
    if (__builtin_mul_overflow(a, b, &r)) {
        return std::nullopt;
    }
    return r;
}

QString int128ToDecimal(Int128 value) {
    if (value == 0) {
        return QStringLiteral("0");
    }
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest Int128 has no positive counterpart in the signed
    // type.
    unsigned __int128 magnitude = negative ? (unsigned __int128)0 - (unsigned __int128)value
                                           : (unsigned __int128)value;
    QString digits;
    // Digits come out last first, and the sign is appended after them; the reversal below puts
    // both in place. For -12 the text grows as "2", "21", "21-" and becomes "-12".
    while (magnitude > 0) {
        digits.append(QChar(u'0' + char16_t(magnitude % 10)));
        magnitude /= 10;
    }
    if (negative) {
        digits.append(QLatin1Char('-'));
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// Only an optional minus and ASCII digits are read: empty text, a lone "-", "+5" and surrounding
// spaces all give nothing.
std::optional<Int128> int128FromDecimal(const QString &text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    qsizetype i = 0;
    const bool negative = text.at(0) == QLatin1Char('-');
    if (negative) {
        i = 1;
    }
    if (i >= text.size()) {
        return std::nullopt;
    }
    constexpr unsigned __int128 limit = ((unsigned __int128)1 << 127) - 1;
    unsigned __int128 magnitude = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + unsigned(c.unicode() - u'0');
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    return negative ? -(Int128)magnitude : (Int128)magnitude;
}

std::optional<qint64> exactFromInt128(Int128 value) noexcept {
    if (value < -Int128(kMaxExactInteger) || value > Int128(kMaxExactInteger)) {
        return std::nullopt;
    }
    return qint64(value);
}

Int128 wideSum(std::initializer_list<qint64> terms) noexcept {
    Int128 sum = 0;
    for (const qint64 term : terms) {
        sum += term;
    }
    return sum;
}

// Only the total is bounded, not the steps: 2^53−1, 5 and −5 add up to a valid result.
std::optional<qint64> exactSum(std::initializer_list<qint64> terms) noexcept {
    return exactFromInt128(wideSum(terms));
}

std::optional<qint64> exactProduct(qint64 a, qint64 b) noexcept {
    // Two 64-bit factors give at most 2^126, which Int128 holds.
    return exactFromInt128(Int128(a) * Int128(b));
}

qint64 exactSum(std::initializer_list<qint64> terms, const QString &message) {
    if (const auto sum = exactSum(terms)) {
        return *sum;
    }
    throw StateException(message);
}

qint64 exactProduct(qint64 a, qint64 b, const QString &message) {
    if (const auto product = exactProduct(a, b)) {
        return *product;
    }
    throw StateException(message);
}

namespace {
void requirePositive(Int128 divisor) {
    if (divisor <= 0) {
        throw ArgumentException(QStringLiteral("Diviseur invalide"));
    }
}
} // namespace

Int128 divideRoundHalfUp(Int128 numerator, Int128 divisor) {
    requirePositive(divisor);
    const Int128 magnitude = numerator < 0 ? -numerator : numerator;
    Int128 quotient = magnitude / divisor;
    const Int128 remainder = magnitude % divisor;
    // For -5 / 2 the magnitude gives quotient 2, remainder 1; 1 * 2 reaches 2, so it becomes 3 and
    // the result is -3.
    if (remainder * 2 >= divisor) {
        ++quotient;
    }
    return numerator < 0 ? -quotient : quotient;
}

Int128 divideRoundHalfEven(Int128 numerator, Int128 divisor) {
    requirePositive(divisor);
    const Int128 magnitude = numerator < 0 ? -numerator : numerator;
    Int128 quotient = magnitude / divisor;
    const Int128 twice = (magnitude % divisor) * 2;
    // A tie moves only an odd quotient: 5 / 2 stays at 2, while 7 / 2 goes from 3 to 4.
    if (twice > divisor || (twice == divisor && quotient % 2 != 0)) {
        ++quotient;
    }
    return numerator < 0 ? -quotient : quotient;
}

} // namespace ledgra
