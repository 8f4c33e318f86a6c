/*
 * Checks how the free-form answers of a submission become a one-line invoice draft in francs.
 * Mapper turns partial JSON rows into submissions, under a fixed clock, and maps them for a target
 * and, where wanted, a catalogue article. The tests follow the amounts from the answer text,
 * through the choice of currency, to the declared sums and the line price. They go on to the
 * fallbacks for names and descriptions, the refusals, and the discount that arises when an article
 * costs more than was declared.
 */
#include "features/imports/imports_test_support.h"

#include "features/imports/application/quorel_invoice_draft_mapper.h"

namespace ledgra::imports_testing {
namespace {

const QString kOutOfScope = u"Mapping Quorel hors périmètre."_s;

struct Mapper {
    // clock and random come before mapper because members are built in the order of declaration
    // and mapper takes both.
    test::FakeClock clock{Instant::parseIso8601OrThrow(u"2026-03-10T10:00:00Z"_s, u"test"_s)};
    CountingRandom random;
    QuorelInvoiceDraftMapper mapper{clock, random, douala()};

    // The row may be partial: one with answers alone still yields the reference quorel:sub-1, so
    // submissionOf supplies the rest. Without an article the line is built from the submission
    // itself.
    InvoiceDraft map(const Json &row, const InvoiceDraftTarget &target = shop(),
                     const std::optional<ConnectedImportCatalogItem> &item = std::nullopt) {
        return mapper.map(submissionOf(row), target, item);
    }
};

TEST(QuorelInvoiceDraftMapper, MapsASubmissionToAnUnissuedOneLineDraft) {
    Mapper m;
    // Text and plain numbers both serve as amounts: "25 000 FCFA" is read as 25000 and the number
    // 5000 as it stands.
    const Json answers{{"first_name", " Awa "},
                       {"last_name", "Mballa"},
                       {"email", "awa@example.com"},
                       {"phone", "+237 699 00 11 22"},
                       {"whatsapp_number", "+237 677 00 11 22"},
                       {"price_paid", "25 000 FCFA"},
                       {"remaining_balance", 5000},
                       {"service_name", "Pose de cils"},
                       {"payment_date", "5/3/2026"},
                       {"payment_time", "14:30"}};
    const InvoiceDraft draft = m.map({{"answers", answers}});

    EXPECT_EQ(draft.customerName(), u"Awa Mballa"_s);
    EXPECT_EQ(draft.customerEmail(), u"awa@example.com"_s);
    // whatsapp_number wins over phone when both are given.
    EXPECT_EQ(draft.customerPhone(), u"+237 677 00 11 22"_s);
    EXPECT_EQ(draft.sourceReference(), u"quorel:sub-1"_s);
    EXPECT_EQ(draft.templateType(), InvoiceTemplateType::service);
    EXPECT_EQ(draft.documentFormat(), InvoiceDocumentFormat::a4);
    ASSERT_TRUE(draft.target());
    EXPECT_EQ(draft.target()->key(), shop().key());
    EXPECT_EQ(draft.declaredPaidMinor(), 25000);
    EXPECT_EQ(draft.declaredRemainingMinor(), 5000);
    // Declared amounts are kept as statements and not as payments: paid stays 0 and the full 25000
    // + 5000 = 30000 remains due.
    EXPECT_EQ(draft.paidMinor(), 0);
    EXPECT_EQ(draft.remainingMinor(), 30000);
    EXPECT_EQ(draft.discountMinor(), 0);
    EXPECT_EQ(draft.shippingMinor(), 0);
    EXPECT_TRUE(draft.customerProfile().isEmpty());
    EXPECT_FALSE(draft.author() || draft.presentation() || draft.issueOperationId() || draft.expectedSourceSha256());
    ASSERT_EQ(draft.lines().size(), 1);
    EXPECT_EQ(draft.lines().first(), InvoiceLineDraft({.id = 1, .description = u"Pose de cils"_s, .quantity = 1,
                                                       .unitPriceMinor = 30000}));
    // The date reads day first, so 5/3/2026 is 5 March, and the time of 14:30 is taken as local
    // time.
    EXPECT_EQ(draft.paymentTerms(), InvoicePaymentTerms({.paymentAt = localTime(2026, 3, 5, 14, 30),
                                                         .displayCurrency = u"XAF"_s, .xafPerUsd = 567}));
    // The answers are kept as they came, with the spaces around the first name, and gain one key
    // for the currency.
    Json expectedAnswers = answers;
    expectedAnswers["ledgra_source_currency"] = "XAF";
    EXPECT_EQ(draft.sourceAnswers().json(), expectedAnswers);
}

TEST(QuorelInvoiceDraftMapper, AmountsInTheCurrencyTheCustomerPaidIn) {
    // Training amounts without a stated currency are judged by their size in cents. 150 with 0
    // remaining is read as dollars: 150 × 567 = 85050. Both limits already mean francs: 1 is 100
    // cents and 1500 is 150000 cents, and a remaining sum of 1500 turns the paid 150 into francs
    // as well. A stated usd settles the matter: 2,5 × 567 = 1417.5 is rounded to 1418, and 1 gives
    // 567. Outside training, 150 stays francs and 1.000 is one thousand.
    const struct {
        const char *name;
        const char *templateKey;
        Json answers;
        QString currency;
        qint64 paid;
        qint64 remaining;
    } cases[] = {
        {"training, small amounts: dollars", "training_member_registration",
         {{"price_paid", "150"}, {"remaining_balance", "0"}}, u"USD"_s, 85050, 0},
        {"training, one dollar is francs", "training_member_registration", {{"price_paid", "1"}}, u"XAF"_s, 1, 0},
        {"training, exactly 100 cents", "training_member_registration", {{"price_paid", "1.00"}}, u"XAF"_s, 1, 0},
        {"training, paid 150000 cents", "training_member_registration", {{"price_paid", "1500"}}, u"XAF"_s, 1500, 0},
        {"training, remaining 150000 cents", "training_member_registration",
         {{"price_paid", "150"}, {"remaining_balance", "1500"}}, u"XAF"_s, 150, 1500},
        {"training, large amounts", "training_member_registration",
         {{"price_paid", "25000"}, {"remaining_balance", "5000"}}, u"XAF"_s, 25000, 5000},
        {"training stated in dollars", "legacy_tellura",
         {{"currency", "usd"}, {"amount_paid", "2,5"}, {"balance_due", "1"}}, u"USD"_s, 1418, 567},
        {"a service is francs whatever the amount", "service_request", {{"price_paid", "150"}}, u"XAF"_s, 150, 0},
        {"a product order", "physical_product_order", {{"price_paid", "1.000"}}, u"XAF"_s, 1000, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Mapper m;
        const InvoiceDraft draft = m.map({{"template_key", c.templateKey}, {"answers", c.answers}});
        EXPECT_EQ(draft.paymentTerms().displayCurrency(), c.currency);
        EXPECT_EQ(draft.sourceAnswers().value("ledgra_source_currency"), qStringToJson(c.currency));
        EXPECT_EQ(draft.declaredPaidMinor(), c.paid);
        EXPECT_EQ(draft.declaredRemainingMinor(), c.remaining);
        // The line price adds the two converted amounts, 1418 + 567 = 1985 in the stated-dollar
        // case.
        EXPECT_EQ(draft.lines().first().unitPriceMinor(), c.paid + c.remaining);
        EXPECT_EQ(draft.currencyCode(), u"XAF"_s) << "issued in francs";
    }
}

TEST(QuorelInvoiceDraftMapper, HistoricalRecordsAreFrancsWithTheirOwnReference) {
    Mapper m;
    // The same 150 and 0 count as dollars in the training case above; with source_kind tellura
    // they stay francs. The source kind also becomes the prefix of the reference, and the null
    // form title leaves the description to the template's label.
    const InvoiceDraft draft = m.map({{"id", "TEL-2024-101"},
                                      {"template_key", "legacy_tellura"},
                                      {"source_kind", "tellura"},
                                      {"form_title", nullptr},
                                      {"answers", {{"price_paid", "150"}, {"remaining_balance", "0"}}}});
    EXPECT_EQ(draft.sourceReference(), u"tellura:TEL-2024-101"_s);
    EXPECT_EQ(draft.templateType(), InvoiceTemplateType::training);
    EXPECT_EQ(draft.paymentTerms().displayCurrency(), u"XAF"_s);
    EXPECT_EQ(draft.declaredPaidMinor(), 150);
    EXPECT_EQ(draft.lines().first().description(), u"Formation"_s);
}

TEST(QuorelInvoiceDraftMapper, CustomerAndDescriptionFallBackInOrder) {
    // Blank text counts as missing and values are trimmed: a first name of one space gives way to
    // the e-mail address, and a blank product_name to offer_name, which in turn comes before
    // training_name.
    const struct {
        const char *name;
        Json changes;
        QString customer;
        QString description;
    } cases[] = {
        {"nothing known", {{"answers", Json::object()}}, u"Client Quorel"_s, u"Demande de service"_s},
        {"the e-mail names the customer",
         {{"answers", {{"email", " awa@example.com "}, {"first_name", " "}}}},
         u"awa@example.com"_s, u"Demande de service"_s},
        {"one name alone", {{"answers", {{"last_name", "Mballa"}}}}, u"Mballa"_s, u"Demande de service"_s},
        {"the first description answer",
         {{"answers", {{"product_name", " "}, {"offer_name", "Pack mariage"}, {"training_name", "Maquillage"}}}},
         u"Client Quorel"_s, u"Pack mariage"_s},
        {"the template label without a form title",
         {{"template_key", "subscription_signup"}, {"form_title", nullptr}, {"answers", Json::object()}},
         u"Client Quorel"_s, u"Abonnement"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Mapper m;
        const InvoiceDraft draft = m.map(c.changes);
        EXPECT_EQ(draft.customerName(), c.customer);
        EXPECT_EQ(draft.lines().first().description(), c.description);
    }
}

TEST(QuorelInvoiceDraftMapper, RefusesWhatItCannotIssueExactly) {
    const InvoiceDraftTarget otherBrand = shop(u"XAF"_s, u"eeeeeeee-0000-4000-8000-000000000005"_s);
    // The two precision cases differ in where the limit is passed. 9007199254740991 is accepted as
    // an amount and the added 1 takes the total over; 9007199254740992 fails as an amount by
    // itself. The last case sets an article at 20000 against a declared 30000, which would need a
    // discount of -10000.
    const struct {
        const char *name;
        Json changes;
        InvoiceDraftTarget target;
        std::optional<ConnectedImportCatalogItem> item;
        QString failure;
    } cases[] = {
        {"an unknown form kind", {{"template_key", "training"}}, shop(), std::nullopt, kOutOfScope},
        {"a target in dollars", Json::object(), shop(u"USD"_s), std::nullopt, kOutOfScope},
        {"another workspace", {{"workspace_id", kOtherWorkspace.toStdString()}}, shop(), std::nullopt, kOutOfScope},
        {"an article of another brand", Json::object(), shop(), article(otherBrand, 30000), kOutOfScope},
        {"a total past 2^53 - 1",
         {{"answers", {{"price_paid", "9007199254740991"}, {"remaining_balance", "1"}}}}, shop(), std::nullopt,
         u"Total Quorel hors précision exacte."_s},
        {"an amount past 2^53 - 1", {{"answers", {{"price_paid", "9007199254740992"}}}}, shop(), std::nullopt,
         u"Montant Quorel hors précision exacte."_s},
        {"a dollar amount with three decimals",
         {{"answers", {{"currency", "USD"}, {"price_paid", "12.345"}}}}, shop(), std::nullopt,
         u"Montant USD invalide : deux décimales maximum."_s},
        {"an article cheaper than the declared total",
         {{"answers", {{"price_paid", "30000"}}}}, shop(), article(shop(), 20000),
         u"Le tarif de ce produit est inférieur au total déclaré. Vérifiez le produit et les montants avant de "
         u"continuer."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Mapper m;
        EXPECT_EQ(messageOf<FormatException>([&] { m.map(c.changes, c.target, c.item); }), c.failure);
    }
    // The workspace is UUID text: its case does not matter.
    Mapper m;
    EXPECT_EQ(m.map({{"workspace_id", kWorkspace.toUpper().toStdString()}}).sourceReference(), u"quorel:sub-1"_s);
}

TEST(QuorelInvoiceDraftMapper, AnArticleBindsLineOneAndKeepsTheDeclaredAdvance) {
    Mapper m;
    const ConnectedImportCatalogItem item = article(shop(), 40000);
    // 25000 + 5000 = 30000 was declared against an article at 40000. The line takes its price, SKU
    // and description from the article, not from training_name, and the discount of 40000 - 30000
    // = 10000 brings the total back to the declared sum.
    const InvoiceDraft draft = m.map(
        {{"template_key", "training_member_registration"},
         {"answers", {{"price_paid", "25000"}, {"remaining_balance", "5000"}, {"training_name", "Maquillage"}}}},
        shop(), item);

    ASSERT_EQ(draft.lines().size(), 1);
    const InvoiceLineDraft &line = draft.lines().first();
    EXPECT_EQ(line.id(), 1);
    EXPECT_EQ(line.catalogItemId(), item.id());
    EXPECT_EQ(line.sku(), u"FORM-MAQ"_s);
    EXPECT_EQ(line.description(), u"Formation maquillage"_s);
    EXPECT_EQ(line.unitPriceMinor(), 40000);
    EXPECT_EQ(line.catalogSelectionRevision(), 1);
    EXPECT_EQ(draft.declaredPaidMinor(), 25000);
    EXPECT_EQ(draft.declaredRemainingMinor(), 5000);
    EXPECT_EQ(draft.discountMinor(), 10000) << "the article's price less the declared total";
    EXPECT_EQ(draft.totalMinor(), 30000);
    EXPECT_EQ(draft.sourceReference(), u"quorel:sub-1"_s);
    EXPECT_EQ(draft.sourceAnswers().value("ledgra_source_currency"), "XAF");
}

} // namespace
} // namespace ledgra::imports_testing
