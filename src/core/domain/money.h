#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

namespace ledgra {

// An ISO 4217 code with its fraction digits. XAF/0 and XAF/2 are different currencies.
class Currency {
public:
    Currency(const QString &rawCode, int fractionDigits);

    const QString &code() const noexcept { return m_code; }
    int fractionDigits() const noexcept { return m_fractionDigits; }

    friend bool operator==(const Currency &, const Currency &) = default;

private:
    QString m_code;
    int m_fractionDigits;
};

inline size_t qHash(const Currency &c, size_t seed = 0) noexcept {
    return qHashMulti(seed, c.code(), c.fractionDigits());
}

// A signed count of minor units with its currency. The only arithmetic is
// subtraction between equal currencies.
class Money {
public:
    Money(qint64 minorUnits, Currency currency) : m_minorUnits(minorUnits), m_currency(std::move(currency)) {}

    qint64 minorUnits() const noexcept { return m_minorUnits; }
    const Currency &currency() const noexcept { return m_currency; }

    // Throws when the currencies differ or the difference leaves 64 bits.
    Money operator-(const Money &other) const;

    friend bool operator==(const Money &, const Money &) = default;

private:
    qint64 m_minorUnits;
    Currency m_currency;
};

inline size_t qHash(const Money &m, size_t seed = 0) noexcept {
    return qHashMulti(seed, m.minorUnits(), m.currency());
}

// The display currency of a code: 0 digits for XAF, XOF, GNF, JPY, KRW; 3 for
// BHD, IQD, JOD, KWD, LYD, OMR, TND; 2 for every other code.
Currency currencyForCode(const QString &code);

// Fraction digits of a valid, already normalised code (the same table).
int displayFractionDigits(const QString &upperCode) noexcept;

} // namespace ledgra
