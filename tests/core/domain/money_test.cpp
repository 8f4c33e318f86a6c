/*
 * Fixes how money is described, subtracted and shown. A Currency pairs a code with a number of
 * decimals, and amounts are whole counts of the smallest unit, so those decimals decide where the
 * comma falls. The tests go from the checks in the Currency constructor to currencyForCode, which
 * supplies the decimals for a code, and then to the French texts built from both. Messages and
 * argument names are compared word for word, so rewording one breaks a test.
 */
#include "core/domain/ledgra_errors.h"
#include "core/domain/money.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/formatters/orvane_currencies.h"
#include "failure_text.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ledgra;

TEST(Currency, ChecksCodeAndDigits) {
    // The code is trimmed and upper-cased before it is checked and stored.
    EXPECT_EQ(Currency(QStringLiteral(" xaf "), 0).code(), QStringLiteral("XAF"));
    // Equality covers the decimals too, since 500 minor units mean different sums with 0 and with
    // 2 of them.
    EXPECT_NE(Currency(QStringLiteral("XAF"), 0), Currency(QStringLiteral("XAF"), 2));
    // The last entry has three letters but one lies outside A to Z; it takes two bytes in UTF-8,
    // hence fromUtf8 below.
    for (const char *bad : {"", "XA", "XAFX", "X1F", "ÉUR"}) {
        const auto refused = test::argumentFailureOf([&] { Currency(QString::fromUtf8(bad), 2); });
        EXPECT_EQ(refused.message, QStringLiteral("Code ISO 4217 invalide")) << bad;
        EXPECT_EQ(refused.name, QStringLiteral("rawCode")) << bad;
    }
    // The nearest values on either side of the accepted range 0 to 3.
    for (int digits : {-1, 4}) {
        const auto refused = test::argumentFailureOf([&] { Currency(QStringLiteral("EUR"), digits); });
        EXPECT_EQ(refused.message, QStringLiteral("La précision doit être comprise entre 0 et 3")) << digits;
        EXPECT_EQ(refused.name, QStringLiteral("fractionDigits")) << digits;
    }
}

TEST(Money, SubtractsOnlyEqualCurrencies) {
    const Money a(500, Currency(QStringLiteral("XAF"), 0));
    EXPECT_EQ((a - Money(200, Currency(QStringLiteral("XAF"), 0))).minorUnits(), 300);
    // Same code, different decimals: that is enough to refuse the subtraction.
    EXPECT_EQ(test::messageOf<ArgumentException>([&] { (void)(a - Money(200, Currency(QStringLiteral("XAF"), 2))); }),
              QStringLiteral("Les devises doivent être identiques"));
    // One below the lowest 64-bit value cannot be held, so the subtraction throws instead of
    // wrapping.
    EXPECT_THROW((void)(Money(std::numeric_limits<qint64>::min(), a.currency()) - Money(1, a.currency())),
                 ArgumentException);
}

TEST(CurrencyForCode, DigitsTable) {
    const std::vector<std::pair<const char *, int>> cases{
        {"XAF", 0}, {"xof", 0}, {"GNF", 0}, {"JPY", 0}, {"KRW", 0}, {"BHD", 3}, {"IQD", 3}, {"JOD", 3},
        {"KWD", 3}, {"LYD", 3}, {"OMR", 3}, {"TND", 3}, {"EUR", 2}, {"USD", 2}, {"CDF", 2}};
    for (const auto &[code, digits] : cases) {
        EXPECT_EQ(currencyForCode(QString::fromLatin1(code)).fractionDigits(), digits) << code;
    }
    EXPECT_THROW(currencyForCode(QStringLiteral("EU")), ArgumentException);
}

TEST(FormatCurrencyMinor, Table) {
    struct Case {
        qint64 units;
        const char *code;
        const char *expected;
    };
    // The decimals place the comma: 1234567 reads 1 234 567 with none and 1 234,567 with three.
    // Small amounts are padded, so -5 with two decimals is -0,05. The lowest 64-bit value is
    // included because its magnitude does not fit in qint64, so a plain sign flip would fail on
    // it.
    const std::vector<Case> cases{
        {1234567, "XAF", "1 234 567 FCFA"},
        {1234567, " xaf ", "1 234 567 FCFA"},
        {-5, "EUR", "-0,05 EUR"},
        {1234567, "KWD", "1 234,567 KWD"},
        {0, "USD", "0,00 USD"},
        {100, "USD", "1,00 USD"},
        {999, "XOF", "999 XOF"},
        {1000, "XOF", "1 000 XOF"},
        {-1000000, "GNF", "-1 000 000 GNF"},
        {123456, "JPY", "123 456 JPY"},
        {std::numeric_limits<qint64>::max(), "XAF", "9 223 372 036 854 775 807 FCFA"},
        {std::numeric_limits<qint64>::min(), "EUR", "-92 233 720 368 547 758,08 EUR"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatCurrencyMinor(c.units, QString::fromLatin1(c.code)), QString::fromUtf8(c.expected))
            << c.code << " " << c.units;
    }
}

TEST(MinorInput, UnitsAndHelp) {
    EXPECT_EQ(minorInputUnit(QStringLiteral("EUR")), QStringLiteral("centimes EUR"));
    EXPECT_EQ(minorInputUnit(QStringLiteral("KWD")), QStringLiteral("millièmes KWD"));
    EXPECT_EQ(minorInputUnit(QStringLiteral("XAF")), QStringLiteral("FCFA"));
    EXPECT_EQ(minorInputUnit(QStringLiteral("JPY")), QStringLiteral("JPY"));
    EXPECT_EQ(minorInputHelp(QStringLiteral("EUR")), QStringLiteral("Saisie en centimes EUR : 100 = 1,00 EUR."));
    EXPECT_EQ(minorInputHelp(QStringLiteral("KWD")),
              QStringLiteral("Saisie en millièmes KWD : 1000 = 1,000 KWD."));
    // With no decimals the typed number is already the amount, so there is no conversion to
    // explain.
    EXPECT_EQ(minorInputHelp(QStringLiteral("XAF")), std::nullopt);
}

TEST(OrvaneCurrencies, Normalize) {
    using J = nlohmann::json;
    EXPECT_EQ(OrvaneCurrencies::normalize(J("cfa")), QStringLiteral("XAF"));
    EXPECT_EQ(OrvaneCurrencies::normalize(J(" FCFA ")), QStringLiteral("XAF"));
    EXPECT_EQ(OrvaneCurrencies::normalize(J("eur")), QStringLiteral("EUR"));
    // KRW has an entry in the decimals table above, yet it is not among the codes accepted here.
    EXPECT_EQ(OrvaneCurrencies::normalize(J("KRW")), std::nullopt);
    EXPECT_EQ(OrvaneCurrencies::normalize(J(nullptr)), std::nullopt);
    // A JSON value that is not a string gives an empty result, not an exception.
    EXPECT_EQ(OrvaneCurrencies::normalize(J(12)), std::nullopt);
    EXPECT_EQ(OrvaneCurrencies::supportedCodes().size(), 15);
}
