/*
 * Follows amounts typed into a form from text to a priced invoice draft. The parsers turn text
 * into cents or whole francs, detect picks the currency the answers are in, and amounts converts
 * the paid and remaining answers to XAF. reinterpret joins these steps: it rewrites the declared
 * amounts, the price of the single line and the discount so that the draft's total equals the
 * declared one. User-facing messages are compared in full, so a change of wording breaks the
 * tests.
 */
#include "invoice_test_support.h"

#include "core/domain/exact_integer.h"
#include "features/invoices/domain/quorel_amount_parser.h"
#include "features/invoices/domain/quorel_source_currency.h"

namespace ledgra::invoice_testing {
namespace {

using ledgra::testing::argumentFailureOf;

const QString kTwoDecimals = u"Montant USD invalide : deux décimales maximum."_s;
const QString kChooseFirst = u"Choisissez la devise avant d’ajouter des produits."_s;

// Comma and point both mark decimals, and the currency may stand before or after the number.
// "1.234" is refused and not read as a thousand, while ordinary, no-break and narrow no-break
// spaces may be present. Absent text counts as 0. 90071992547410 dollars would be 9007199254741000
// cents, above the largest exact integer, and the 42-digit number must end in the same message,
// not overflow.
TEST(QuorelSourceCurrency, UsdCents) {
    const struct {
        std::optional<QString> text;
        std::optional<qint64> cents;
        QString failure;
    } cases[] = {
        {u"12,50 $"_s, 1250, {}},
        {u"2,5 USD"_s, 250, {}},
        {u"usd\u00A01\u202F000"_s, 100000, {}},
        {u" 7 "_s, 700, {}},
        {std::nullopt, 0, {}},
        {u"1.234"_s, std::nullopt, kTwoDecimals},
        {u"12,345"_s, std::nullopt, kTwoDecimals},
        {u"1,234.56"_s, std::nullopt, kTwoDecimals},
        {u"-3"_s, std::nullopt, kTwoDecimals},
        {u""_s, std::nullopt, kTwoDecimals},
        {u"0\n USD"_s, std::nullopt, kTwoDecimals},
        {u"12\n$"_s, std::nullopt, kTwoDecimals},
        {u"90071992547410"_s, std::nullopt, u"Montant USD trop élevé."_s},
        {u"999999999999999999999999999999999999999999"_s, std::nullopt, u"Montant USD trop élevé."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.value_or(u"<none>"_s).toStdString());
        // A case without cents is one that must throw, with the given message.
        if (c.cents) {
            EXPECT_EQ(QuorelSourceCurrency::usdCents(c.text), *c.cents);
        } else {
            EXPECT_EQ(messageOf<FormatException>([&] { QuorelSourceCurrency::usdCents(c.text); }), c.failure);
        }
    }
}

TEST(QuorelSourceCurrency, ToXafRoundsHalfUp) {
    // 1250 cents at 567 make 7087.5 francs, hence 7088; 50 cents make 283.5, hence 284; 1 cent
    // makes 5.67, hence 6.
    EXPECT_EQ(QuorelSourceCurrency::toXaf(1250, 567), 7088);
    EXPECT_EQ(QuorelSourceCurrency::toXaf(1, 567), 6);
    EXPECT_EQ(QuorelSourceCurrency::toXaf(50, 567), 284);
    EXPECT_EQ(QuorelSourceCurrency::toXaf(0, 567), 0);
    // The product is beyond the exact integer range, so the conversion throws and returns no
    // rounded figure.
    EXPECT_EQ(messageOf<FormatException>([] { QuorelSourceCurrency::toXaf(kMaxExactInteger, 567); }),
              u"Conversion hors précision exacte."_s);
}

TEST(QuorelAmountParser, Xaf) {
    // Unlike in dollars, a separator followed by three digits groups thousands, so "1.000" is
    // 1000. Decimals pass when they are zeros, as in "1000,00", and "1,5" is refused because
    // francs are whole. The currency is accepted after the number but not before it, and blank
    // text counts as 0. 9007199254740992 is one above the largest exact integer.
    const struct {
        std::optional<QString> text;
        std::optional<qint64> amount;
        QString failure;
    } cases[] = {
        {u"25 000 FCFA"_s, 25000, {}},
        {u"12\u00A0500\u00A0fcfa"_s, 12500, {}},
        {u"300 XAF"_s, 300, {}},
        {u"1,000"_s, 1000, {}},
        {u"1.000"_s, 1000, {}},
        {u"1.000.000"_s, 1000000, {}},
        {u"1000,00"_s, 1000, {}},
        {u"1000.0"_s, 1000, {}},
        {u"  "_s, 0, {}},
        {std::nullopt, 0, {}},
        {u"1,5"_s, std::nullopt, u"Les montants XAF doivent être entiers."_s},
        {u"1,000.00"_s, std::nullopt, u"Les montants XAF doivent être entiers."_s},
        {u"cinq mille"_s, std::nullopt, u"Montant Quorel invalide."_s},
        {u"FCFA 300"_s, std::nullopt, u"Montant Quorel invalide."_s},
        {u"1,000\n\u00A0FCFA"_s, std::nullopt, u"Montant Quorel invalide."_s},
        {u"9007199254740992"_s, std::nullopt, u"Montant Quorel hors précision exacte."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.value_or(u"<none>"_s).toStdString());
        if (c.amount) {
            EXPECT_EQ(QuorelAmountParser::xaf(c.text), *c.amount);
        } else {
            EXPECT_EQ(messageOf<FormatException>([&] { QuorelAmountParser::xaf(c.text); }), c.failure);
        }
    }
}

TEST(QuorelSourceCurrency, Detect) {
    // A stated currency is looked at first, and one that is not the dollar gives XAF even when the
    // amounts are small. The size of the amounts matters for training answers alone: 150 suggests
    // dollars, 25000 does not, and neither does 1. One unreadable amount is enough to fall back to
    // XAF.
    const struct {
        const char *name;
        Json answers;
        bool training;
        QString currency;
    } cases[] = {
        {"small training amounts", {{"price_paid", "150"}, {"remaining_balance", "0"}}, true, u"USD"_s},
        {"one dollar is francs", {{"price_paid", "1"}}, true, u"XAF"_s},
        {"large training amounts", {{"price_paid", "25000"}, {"remaining_balance", "5000"}}, true, u"XAF"_s},
        {"unreadable amount", {{"amount_paid", "150"}, {"balance_due", "beaucoup"}}, true, u"XAF"_s},
        {"service amounts", {{"price_paid", "150"}}, false, u"XAF"_s},
        {"stated in dollars", {{"payment_currency", "usd"}, {"price_paid", "25000"}}, false, u"USD"_s},
        {"stated otherwise", {{"currency", "EUR"}, {"price_paid", "150"}}, true, u"XAF"_s},
        {"an empty answer stops the search", {{"currency", ""}, {"currency_code", "USD"}}, false, u"XAF"_s},
        {"a null answer does not", {{"currency", nullptr}, {"currency_code", "USD"}}, false, u"USD"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuorelSourceCurrency::detect(c.answers, c.training), c.currency);
    }
}

TEST(QuorelSourceCurrency, Amounts) {
    // Two paid answers are present and price_paid is the one used. The balance is a JSON number,
    // which is accepted like text.
    const Json answers{{"price_paid", "150"}, {"amount_paid", "1"}, {"remaining_balance", 20}};
    // At 567 per dollar, 150 gives 85050 and 20 gives 11340. In francs the rate has no effect.
    EXPECT_EQ(QuorelSourceCurrency::amounts(answers, u"USD"_s, 567), (std::pair<qint64, qint64>{85050, 11340}));
    EXPECT_EQ(QuorelSourceCurrency::amounts(answers, u"XAF"_s, 567), (std::pair<qint64, qint64>{150, 20}));
    EXPECT_EQ(QuorelSourceCurrency::amounts(Json::object(), u"XAF"_s, 567), (std::pair<qint64, qint64>{0, 0}));
    // The paid amount is read first.
    EXPECT_EQ(messageOf<FormatException>([] {
                  // Both answers are invalid, and each would produce its own message, so the
                  // message shows which was read first.
                  QuorelSourceCurrency::amounts({{"price_paid", "1,5"}, {"remaining_balance", "x"}}, u"XAF"_s, 567);
              }),
              u"Les montants XAF doivent être entiers."_s);
}

InvoiceDraft quorelDraft(QList<InvoiceLineDraft> lines, Json answers,
                         const QString &source = u"quorel:sub-1"_s) {
    InvoiceDraftFields fields = draftOf(std::move(lines), InvoiceTemplateType::training).fields();
    fields.sourceReference = source;
    fields.sourceAnswers = InvoiceSourceAnswers(std::move(answers));
    fields.target = target();
    // An explicit next amount is set so that the test below can see reinterpret remove it.
    fields.paymentTerms = InvoicePaymentTerms({.nextAmountMinor = 1000});
    return InvoiceDraft(std::move(fields));
}

TEST(QuorelSourceCurrency, ReinterpretRaisesTheUnitPriceToTheDeclaredTotal) {
    const Json answers{{"price_paid", "50"}, {"remaining_balance", "30"}};
    // The line costs 20000 and the declared total is 28350 + 17010 = 45360, so its price is raised
    // and no discount is needed.
    const auto usd = QuorelSourceCurrency::reinterpret(quorelDraft({catalogLine(1, 1, 20000)}, answers), u"USD"_s);
    // 50 $ and 30 $ at 567 XAF per dollar.
    EXPECT_EQ(usd.declaredPaidMinor(), 28350);
    EXPECT_EQ(usd.declaredRemainingMinor(), 17010);
    EXPECT_EQ(usd.remainingMinor(), 45360);
    const auto &raised = usd.lines().first();
    EXPECT_EQ(raised.unitPriceMinor(), 45360);
    // The price change moves the selection revision to 1, while the line stays linked to its
    // catalogue item.
    EXPECT_EQ(raised.catalogSelectionRevision(), 1);
    EXPECT_TRUE(raised.catalogItemId());
    EXPECT_EQ(usd.discountMinor(), 0);
    EXPECT_EQ(usd.totalMinor(), 45360);
    // The chosen currency is stored among the answers, and the original answers stay as typed,
    // which lets a later call convert them again.
    EXPECT_EQ(usd.sourceAnswers().value("ledgra_source_currency"), "USD");
    EXPECT_EQ(usd.sourceAnswers().value("price_paid"), "50");
    EXPECT_EQ(usd.paymentTerms().displayCurrency(), u"USD"_s);
    // The amount of 1000 was set for the old total, so it does not survive the change of currency.
    EXPECT_FALSE(usd.paymentTerms().nextAmountMinor());

    // Back to francs: a catalogue line above the total stays and a discount covers the rest.
    const auto xaf = QuorelSourceCurrency::reinterpret(usd, u"XAF"_s);
    EXPECT_EQ(xaf.lines().first().unitPriceMinor(), 45360);
    EXPECT_EQ(xaf.lines().first().catalogSelectionRevision(), 1);
    EXPECT_EQ(xaf.discountMinor(), 45280);
    EXPECT_EQ(xaf.totalMinor(), 80);
    EXPECT_EQ(xaf.sourceAnswers().value("ledgra_source_currency"), "XAF");
}

TEST(QuorelSourceCurrency, ReinterpretPricesAFreeLineByItsQuantity) {
    const auto draft =
        QuorelSourceCurrency::reinterpret(quorelDraft({line(1, 3, 100)}, {{"price_paid", "10"}}), u"XAF"_s);
    // A free line may go down in price: 10 over 3 units rounds up to 4, making 12, and a discount
    // of 2 brings the total back to 10.
    EXPECT_EQ(draft.lines().first().unitPriceMinor(), 4);
    EXPECT_EQ(draft.discountMinor(), 2);
    EXPECT_EQ(draft.totalMinor(), 10);

    // A line without quantity cannot be priced.
    const auto empty = quorelDraft({line(1, 0, 100)}, {{"price_paid", "10"}});
    EXPECT_EQ(argumentFailureOf([&] { QuorelSourceCurrency::reinterpret(empty, u"XAF"_s); }).name, u"quantity"_s);
}

TEST(QuorelSourceCurrency, ReinterpretNeedsAOneLineFormDraft) {
    const Json answers{{"price_paid", "50"}};
    // In order: two lines, a source reference of another kind, and no source reference. One
    // message covers the three.
    const InvoiceDraft refused[] = {
        quorelDraft({line(1, 1, 100), line(2, 1, 100)}, answers),
        quorelDraft({line(1, 1, 100)}, answers, u"tellura:F-12"_s),
        draftOf({line(1, 1, 100)}),
    };
    for (const auto &draft : refused) {
        EXPECT_EQ(messageOf<FormatException>([&] { QuorelSourceCurrency::reinterpret(draft, u"USD"_s); }),
                  kChooseFirst);
    }
    // Each amount is exact by itself, but their sum is one above the largest exact integer.
    EXPECT_EQ(messageOf<FormatException>([] {
                  QuorelSourceCurrency::reinterpret(
                      quorelDraft({line(1, 1, 100)},
                                  {{"price_paid", "9007199254740991"}, {"remaining_balance", "1"}}),
                      u"XAF"_s);
              }),
              u"Total hors précision exacte."_s);
    // This draft would also be refused for its two lines. The currency is named instead, so that
    // argument is checked before the draft.
    EXPECT_EQ(argumentFailureOf([&] { QuorelSourceCurrency::reinterpret(refused[0], u"EUR"_s); }).name,
              u"currency"_s);
}

} // namespace
} // namespace ledgra::invoice_testing
