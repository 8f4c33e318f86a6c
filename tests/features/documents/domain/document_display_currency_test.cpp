/*
 * Checks the conversion of a bill held in XAF into the one shown in US dollars, at the rate
 * carried by its operating terms. Lines are rounded one at a time, the total is rounded from the
 * XAF total, and the adjustment takes up the difference so that the totals still balance. Bills
 * whose terms do not ask for dollars come back unchanged, and a bill that is not in XAF is
 * refused. Fixed cases pin the rounding, and a seeded random run checks the balance over many
 * shapes of bill.
 */
#include "features/documents/domain/document_display_currency.h"

#include "document_test_support.h"
#include "snapshot_fixtures.h"

#include <limits>
#include <random>

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The extra text is pasted raw between two members of the object, so it must be empty or end with
// a comma. next_amount_minor is written as text on purpose of the JSON form and still converts as
// a number.
DocumentOperatingTerms usdTerms(qint64 rate = 567, const char *extra = "") {
    return DocumentOperatingTerms::fromJson(Json::parse(
        std::string(R"({"display_currency": "USD", "installment_count": 2, "next_amount_minor": "10000",)") + extra +
        R"("xaf_per_usd": )" + std::to_string(rate) + "}"));
}

} // namespace

// Cents are xaf x 100 / rate. 10000 at 567 is 1763.67 and gives 1764; 1 at 200 is exactly 0.5 and
// gives 1. Halves move away from zero, so -1 gives -1. At rate 1 the extremes are held at the
// 64-bit limits instead of wrapping. In the last case the result fits in 64 bits but the product
// max x 100 does not, so a plain qint64 multiplication would break it.
TEST(DocumentDisplayCurrency, RoundsHalfUpWithoutOverflow) {
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const std::vector<std::tuple<qint64, qint64, qint64>> cases{
        {10000, 567, 1764}, {1, 567, 0},     {3, 567, 1},       {1, 200, 1},         {-1, 200, -1},
        {0, 567, 0},        {567, 567, 100}, {-10000, 567, -1764}, {max, 1, max},    {min, 1, min},
        {max, 999999, 922338126023604},
    };
    for (const auto &[xaf, rate, cents] : cases) {
        EXPECT_EQ(xafToUsdCents(xaf, rate), cents) << xaf << " at " << rate;
    }
}

TEST(DocumentDisplayCurrency, LeavesXafDisplaysAlone) {
    const BillDocumentSnapshot plain(snapshotFields());
    EXPECT_EQ(documentDisplayCurrency(plain), plain);
    auto fields = snapshotFields();
    // Terms read from an empty object do not ask for dollars, so they behave like having no terms
    // at all.
    fields.operatingTermsV1 = DocumentOperatingTerms::fromJson(Json::object());
    const BillDocumentSnapshot xafTerms(fields);
    EXPECT_EQ(documentDisplayCurrency(xafTerms), xafTerms);
}

TEST(DocumentDisplayCurrency, ConvertsLinesTotalsAndTerms) {
    auto fields = snapshotFields();
    fields.lines = {line(10000), line(1, xaf(), u"line-2"_s)};
    // The second figure is the amount paid. In dollars, 10001 gives 1763.84, so 1764; 5000 gives
    // 881.83, so 882; the balance is 1764 - 882 = 882. The 1 XAF line rounds to 0 but stays in the
    // list, and the subtotal is 1764 + 0.
    fields.amounts = plainAmounts(10001, 5000);
    fields.storeName = u"Akwa"_s;
    fields.payment = payment();
    fields.operatingTermsV1 = usdTerms(567, R"("declared_paid_minor": 5000, "document_at": "2026-01-05T10:00:00Z",)");
    const BillDocumentSnapshot source(fields);

    const auto shown = documentDisplayCurrency(source);
    ASSERT_EQ(shown.lines().size(), 2);
    EXPECT_EQ(shown.lines()[0].total(), Money(1764, usd()));
    EXPECT_EQ(shown.lines()[1].unitPrice(), Money(0, usd()));
    EXPECT_EQ(shown.lines()[1].description(), u"Formation"_s);
    const auto &a = shown.amounts();
    EXPECT_EQ(a.subtotal(), Money(1764, usd()));
    EXPECT_EQ(a.total(), Money(1764, usd())); // 10001 XAF
    EXPECT_EQ(a.adjustment(), Money(0, usd()));
    EXPECT_EQ(a.paid(), Money(882, usd()));
    EXPECT_EQ(a.balance(), Money(882, usd()));

    // Within the terms only the money amounts are converted; the number of installments, the rate
    // and the document time pass through.
    const auto &terms = *shown.operatingTermsV1();
    EXPECT_EQ(terms.displayCurrency(), u"USD"_s);
    EXPECT_EQ(terms.nextAmountMinor(), 1764);
    EXPECT_EQ(terms.declaredPaidMinor(), 882);
    EXPECT_EQ(terms.installmentCount(), 2);
    EXPECT_EQ(terms.xafPerUsd(), 567);
    EXPECT_EQ(terms.documentAt(), source.operatingTermsV1()->documentAt());
    EXPECT_EQ(shown.storeName(), u"Akwa"_s);
    // The payment snapshot is carried over as it is, while the paid amount in the totals is
    // converted.
    EXPECT_EQ(shown.payment(), source.payment());
    EXPECT_EQ(shown.documentNumber(), source.documentNumber());
    EXPECT_EQ(shown.invoiceId(), source.invoiceId());
}

TEST(DocumentDisplayCurrency, AdjustmentAbsorbsRounding) {
    struct Case {
        QList<qint64> lines;
        qint64 rate;
        qint64 subtotal;
        qint64 total;
        qint64 adjustment;
    };
    // In the first case the rounded lines add up to 39 but the XAF total of 3 rounds to 38, so the
    // adjustment becomes -1. In the second, 99 needs +1 to reach 100. The total is the figure that
    // stays faithful to the source.
    const std::vector<Case> cases{
        {{1, 1, 1}, 8, 39, 38, -1},   // 12.5 -> 13 each, 37.5 -> 38
        {{1, 1, 1}, 3, 99, 100, 1},   // 33.3 -> 33 each, 100
        {{5000, 5000}, 567, 1764, 1764, 0},
    };
    for (const auto &c : cases) {
        auto fields = snapshotFields();
        fields.lines.clear();
        // The source amounts must equal the sum of the lines, otherwise the snapshot is refused
        // before any conversion takes place.
        qint64 sum = 0;
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            fields.lines.append(line(c.lines[i], xaf(), u"l%1"_s.arg(i)));
            sum += c.lines[i];
        }
        fields.amounts = plainAmounts(sum);
        fields.operatingTermsV1 = usdTerms(c.rate);
        const auto shown = documentDisplayCurrency(BillDocumentSnapshot(fields));
        EXPECT_EQ(shown.amounts().subtotal().minorUnits(), c.subtotal) << c.rate;
        EXPECT_EQ(shown.amounts().total().minorUnits(), c.total) << c.rate;
        EXPECT_EQ(shown.amounts().adjustment().minorUnits(), c.adjustment) << c.rate;
    }
}

TEST(DocumentDisplayCurrency, ConvertedTotalsAlwaysAddUp) {
    // The fixed seed makes a run repeatable, so a failing round can be reproduced.
    std::mt19937_64 random(20260101);
    for (int round = 0; round < 500; ++round) {
        // Returns a value from 0 to high, both included. The + 1 also keeps the divisor above zero
        // when high is 0, as happens when the subtotal or the total is 0.
        auto pick = [&](qint64 high) { return qint64(random() % quint64(high + 1)); };
        const qint64 rate = 1 + pick(999998);
        auto fields = snapshotFields();
        fields.lines.clear();
        qint64 subtotal = 0;
        const int lineCount = 1 + int(pick(5));
        for (int i = 0; i < lineCount; ++i) {
            // Odd rounds use amounts up to a million million, even rounds small ones, where
            // rounding weighs more against the total.
            const qint64 amount = pick(round % 2 ? 1'000'000'000'000 : 10'000);
            subtotal += amount;
            fields.lines.append(line(amount, xaf(), u"l%1"_s.arg(i)));
        }
        const qint64 discount = pick(subtotal);
        const qint64 tax = pick(100'000);
        const qint64 shipping = pick(50'000);
        const qint64 adjustment = pick(20) - 10;
        // A negative adjustment can push a small bill below zero, which the amounts would refuse,
        // so the total stops at 0 and the adjustment is worked out again from it. With subtotal 3,
        // discount 3 and adjustment -7, the sum is -7, the total becomes 0 and the adjustment 0.
        const qint64 total = std::max<qint64>(0, subtotal - discount + tax + shipping + adjustment);
        const qint64 fixedAdjustment = total - (subtotal - discount + tax + shipping);
        // Never more than the total, so the balance cannot be negative.
        const qint64 paid = pick(total);
        fields.amounts = BillDocumentAmounts({.subtotal = Money(subtotal, xaf()),
                                              .discount = Money(discount, xaf()),
                                              .tax = Money(tax, xaf()),
                                              .shipping = Money(shipping, xaf()),
                                              .adjustment = Money(fixedAdjustment, xaf()),
                                              .total = Money(total, xaf()),
                                              .paid = Money(paid, xaf()),
                                              .balance = Money(total - paid, xaf())});
        // Rates under 100 are raised to 100, where one XAF is one cent. The check on the total
        // below therefore reads the rate back from the terms and not from the local variable.
        fields.operatingTermsV1 = usdTerms(std::max<qint64>(rate, 100));
        const BillDocumentSnapshot source(fields);
        // The constructor re-checks every equation; reaching here means the totals add up.
        const auto shown = documentDisplayCurrency(source);
        qint64 lineSum = 0;
        for (const auto &l : shown.lines()) {
            lineSum += l.total().minorUnits();
        }
        ASSERT_EQ(lineSum, shown.amounts().subtotal().minorUnits());
        ASSERT_EQ(shown.amounts().total().minorUnits(),
                  xafToUsdCents(total, shown.operatingTermsV1()->xafPerUsd()));
        ASSERT_EQ(shown.amounts().total().currency(), usd());
    }
}

TEST(DocumentDisplayCurrency, RequiresXafTotals) {
    auto fields = snapshotFields();
    // The lines have to be in dollars too: mixed with dollar totals, XAF lines would make the
    // snapshot constructor throw first. The terms must ask for dollars, since otherwise the bill
    // would be returned unchanged and nothing would be thrown.
    fields.lines = {line(1000, usd())};
    fields.amounts = plainAmounts(1000, 0, usd());
    fields.operatingTermsV1 = usdTerms();
    const BillDocumentSnapshot dollars(fields);
    EXPECT_EQ(messageOf<FormatException>([&] { documentDisplayCurrency(dollars); }),
              u"La contre-valeur USD exige une base XAF."_s);
}
