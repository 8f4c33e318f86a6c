/*
 * Issues invoice drafts over a fake transport and checks what is sent, what is refused before
 * sending and how replies are read. The IssuerTest fixture answers all three creation functions,
 * builds an issuer for the fixed target() scope and turns repository failures into text. Drafts
 * start from the manual, historical or shop fields of the support header, and each test edits
 * them. The last test leaves the transport aside and checks the rule that supplies a price reason
 * for shop orders.
 */
#include "await_task.h"
#include "invoice_data_test_support.h"
#include "invoice_issuer_test_support.h"

#include "core/domain/exact_integer.h"
#include "core/persistence/repository_errors.h"
#include "features/invoices/data/supabase_invoice_draft_issuer.h"
#include "features/invoices/domain/invoice_shop_price_reason.h"

#include <gtest/gtest.h>

#include <functional>

namespace ledgra::invoice_testing {
namespace {

// The source of the draft picks one of these: manual and form drafts use the first, historical
// bills the second, shop orders the third.
const QString kV5 = u"ledgra.create_and_issue_invoice_v5"_s;
const QString kVeyra = u"ledgra.create_and_issue_veyra_invoice_v6"_s;
const QString kShop = u"ledgra.create_and_issue_shop_order_v1"_s;
const QStringList kFunctions{kV5, kVeyra, kShop};

// GoogleTest builds a new fixture for each test, so calls and prepared answers do not pass from
// one test to another. Within a test the transport is shared, and loops clear its calls between
// cases.
struct IssuerTest : ::testing::Test {
    FakeLedgraTransport transport;

    // All three functions have an answer, so a draft sent to the wrong one shows up as a wrong
    // target in the assertion and not as a missing reply.
    IssuerTest() {
        for (const QString &function : kFunctions) {
            transport.answer(function, issuedReply());
        }
    }

    IssueInvoiceResult issue(const InvoiceDraft &draft) {
        const InvoiceDraftTarget home = target();
        // The issuer is bound to one workspace, business profile and store, and it refuses a draft
        // whose target names another. The task is awaited inside the return expression, so it has
        // finished before this local issuer is destroyed.
        const SupabaseInvoiceDraftIssuer issuer(transport, home.workspaceId(), home.businessProfileId(),
                                                home.storeId());
        return test::awaitTask(issuer.issue(draft));
    }

    // The repository failure of the issue as "<kind>: <message>".
    QString refusalOf(const InvoiceDraft &draft) {
        // Just RepositoryException is expected here. The kind is part of the text, so a conflict
        // and a validation failure with the same message would still differ.
        return test::failureOf<RepositoryException>([&] { issue(draft); },
                                                    [](const RepositoryException &e) { return e.toString(); });
    }

    // The count is checked so that an accidental second call cannot hide behind the last one. The
    // result refers to the transport's own record, so read or copy it before clearing the calls.
    const FakeLedgraTransport::Call &onlyCall() {
        EXPECT_EQ(transport.calls().size(), 1);
        return transport.lastCall();
    }
};

// All functions receive the same set of keys, so each case states just what differs from the
// manual invoice. The ids and keys are written out as fixed values: a change in how they are
// derived fails here, even if it is consistent with itself.
TEST_F(IssuerTest, ChoosesTheFunctionBySourceAndSendsTheSameSixteenKeys) {
    struct Case {
        const char *name;
        InvoiceDraftFields fields;
        QString function;
        Json changes; // over the manual parameters
    };
    // A form draft with an advance: 10000 paid + 24000 remaining = 34000, which is the subtotal of
    // 35000 less a discount of 1000. The two must add up to the total or the draft is refused.
    InvoiceDraftFields quorel = manualFields();
    quorel.sourceReference = u"quorel:form-1:sub-42"_s;
    quorel.expectedSourceSha256 = kSha;
    quorel.declaredPaidMinor = 10000;
    quorel.declaredRemainingMinor = 24000;
    quorel.presentation = DocumentPresentation::defaults();
    // The outer spaces are expected unchanged in the parameters; a reason written by the user is
    // not trimmed.
    quorel.priceAdjustmentReason = u"  Remise fidélité "_s;

    // Shipping raises the total to 34000 + 2500 = 36500, so the remaining amount has to rise with
    // it. Shipping is accepted on this kind of shop order and refused on the others.
    InvoiceDraftFields vantro = shopFields(u"vantro:order-5"_s);
    vantro.shippingMinor = 2500;
    vantro.declaredRemainingMinor = 36500;
    // The answers are copied out as JSON, edited and wrapped again. Two edits matter: without a
    // delivery address, p_customer carries the billing address alone, and the shipping recorded in
    // the answers must equal the draft's, or the price reason would not be supplied.
    Json vantroAnswers = vantro.sourceAnswers.json();
    vantroAnswers["shop_customer"].erase("delivery_address");
    vantroAnswers["shop_shipping_minor"] = 2500;
    vantro.sourceAnswers = InvoiceSourceAnswers(vantroAnswers);

    // Amounts in the terms travel as text and the number of payments as a number. Two payments of
    // a 30000 bill make the next one 15000. In the other cases no count is sent and the next
    // amount is everything that remains.
    const Json historicalTerms{{"next_amount_minor", "15000"},
                               {"declared_paid_minor", "0"},
                               {"declared_remaining_minor", "30000"},
                               {"installment_count", 2}};
    // Article 1 is 2 × 15000 and article 2 is 1 × 5000, together 35000. The historical case uses
    // the first line alone and no discount, which gives its total of 30000.
    const Json shopLines = parseJson(R"([
        {"description": "Article 1", "quantity": 2, "unit_price_minor": 15000,
         "catalog_item_id": "11111111-1111-4111-8111-111111111111"},
        {"description": "Article 2", "quantity": 1, "unit_price_minor": 5000,
         "catalog_item_id": "22222222-2222-4222-8222-222222222222"}])",
                                     u"test"_s);
    const std::string kept = QString::fromUtf16(kShopSourcePriceKeptReason).toStdString();
    // The keys show how repeats are recognised. The historical key is readable and joins
    // workspace, operation and source reference, while form and shop keys are "source:" followed
    // by 64 hexadecimal digits.
    const std::vector<Case> cases{
        {"manual", manualFields(), kV5, Json::object()},
        {"form submission: v5 with empty address maps",
         quorel,
         kV5,
         {{"p_invoice_id", "0aaca5b9-6da5-58b7-b43f-748d8e1c7899"},
          {"p_idempotency_key", "source:93cc9c643df8c33faa0e3fda5a811473076e7e59b98369cc267b300a00274cd6"},
          {"p_source_reference", "quorel:form-1:sub-42"},
          {"p_expected_source_sha256", kSha.toStdString()},
          {"p_price_adjustment_reason", "  Remise fidélité "},
          {"p_operating_terms",
           {{"next_amount_minor", "24000"}, {"declared_paid_minor", "10000"}, {"declared_remaining_minor", "24000"}}},
          {"p_presentation", DocumentPresentation::defaults().withModel(u"service"_s).toJson()}}},
        {"historical training bill",
         historicalFields(),
         kVeyra,
         {{"p_invoice_id", "50351009-b7d3-5bf5-baaa-d002738f6062"},
          {"p_idempotency_key",
           "veyra:aaaaaaaa-0000-4000-8000-000000000001:0f0e0d0c-0b0a-4908-8706-050403020100:tellura:F-2023-0042"},
          {"p_lines", Json::array({shopLines[0]})},
          {"p_discount_minor", 0},
          {"p_source_reference", "tellura:F-2023-0042"},
          {"p_expected_source_sha256", kSha.toStdString()},
          {"p_operating_terms", historicalTerms}}},
        {"YouCan order",
         shopFields(),
         kShop,
         {{"p_invoice_id", "0043faaa-f3ed-5c00-a501-961148b7e09d"},
          {"p_idempotency_key", "source:d37065338900bd53ee923f9c3b9ec021ff4a7d365a713b59306956a8e87b6a47"},
          {"p_customer",
           {{"billing_address", {{"line1", "Rue 1"}, {"city", "Douala"}}},
            {"delivery_address", {{"line1", "Rue 2"}, {"city", "Yaoundé"}, {"note", {{"floor", 2}}}}}}},
          {"p_lines", shopLines},
          {"p_source_reference", "shop_order:youcan:store-9:order-77"},
          {"p_expected_source_sha256", kSha.toStdString()},
          {"p_price_adjustment_reason", kept},
          {"p_operating_terms",
           {{"next_amount_minor", "34000"}, {"declared_paid_minor", "0"}, {"declared_remaining_minor", "34000"}}}}},
        {"Vantro order with shipping",
         vantro,
         kShop,
         {{"p_invoice_id", "6d6be358-b877-533c-a52e-3b1573d57e3f"},
          {"p_idempotency_key", "source:f9b8c30f420c76b2e558d16910b81d25875c37c9e7c117b5254caea459594024"},
          {"p_customer", {{"billing_address", {{"line1", "Rue 1"}, {"city", "Douala"}}}}},
          {"p_lines", shopLines},
          {"p_source_reference", "vantro:order-5"},
          {"p_expected_source_sha256", kSha.toStdString()},
          {"p_price_adjustment_reason", kept},
          {"p_operating_terms",
           {{"next_amount_minor", "36500"}, {"declared_paid_minor", "0"}, {"declared_remaining_minor", "36500"}}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        transport.clearCalls();
        const IssueInvoiceResult result = issue(draftFrom(c.fields));
        // The same id is expected in every case although most cases send another p_invoice_id. The
        // result is therefore taken from the server's reply and not from the id that was proposed.
        EXPECT_EQ(result, (IssueInvoiceResult{InvoiceId(u"e2297af5-46c1-5ade-9441-b4b456be9103"_s), u"FA2B3"_s}));
        const FakeLedgraTransport::Call &call = onlyCall();
        EXPECT_EQ(call.target(), c.function);
        Json expected = manualParameters();
        // A JSON merge patch merges objects key by key but replaces a list as a whole, so p_lines
        // in a case is the full list. A null in the patch would remove the key, so a parameter
        // expected to be null cannot be stated this way.
        expected.merge_patch(c.changes);
        // A copy, because the recorded call is constant and the shop cases remove a key before
        // comparing.
        Json sent = call.parameters;
        EXPECT_EQ(sent.size(), 16u);
        if (c.fields.sourceAnswers.contains("shop_customer")) {
            // The shop customer's answers travel in the presentation, as the retail model.
            EXPECT_EQ(sent["p_presentation"]["model"], "retail");
            EXPECT_EQ(sent["p_presentation"]["customer_profile"]["city"], "Douala");
            // The presentation has been checked by its main values, so it is taken out of both
            // sides. Removing it from one side alone would make the comparison below fail.
            sent.erase("p_presentation");
            expected.erase("p_presentation");
        }
        EXPECT_EQ(sent, expected) << sent.dump(1);
    }
}

// A repeated issue must reach the server as the same request, or it could create a second invoice.
// The ids sent carry the version digit 5 of name-based UUIDs, which give the same id for the same
// input and involve no chance.
TEST_F(IssuerTest, TheSameDraftAlwaysSendsTheSameBytes) {
    // The operation id seeds manual and historical invoices; other sources are one invoice per workspace and source.
    const auto sentFor = [this](InvoiceDraftFields fields, const QString &operation) {
        fields.issueOperationId = operation;
        transport.clearCalls();
        issue(draftFrom(std::move(fields)));
        // The parameters are returned as a copy, so the earlier result survives when the next call
        // clears the record.
        return onlyCall().parameters;
    };
    InvoiceDraftFields quorel = manualFields();
    quorel.sourceReference = u"quorel:form-1:sub-42"_s;
    quorel.declaredRemainingMinor = 34000;
    for (const auto &[name, fields, perOperation] :
         std::vector<std::tuple<const char *, InvoiceDraftFields, bool>>{{"manual", manualFields(), true},
                                                                         {"historical", historicalFields(), true},
                                                                         {"form", quorel, false},
                                                                         {"shop", shopFields(), false}}) {
        SCOPED_TRACE(name);
        // The dumps are compared as text, which also covers the order of keys and the written form
        // of numbers.
        const Json first = sentFor(fields, kOperation);
        const Json again = sentFor(fields, kOperation);
        EXPECT_EQ(again.dump(), first.dump()) << "a repeat is a replay only when every byte matches";
        const Json other = sentFor(fields, kOtherOperation);
        // The flag is compared with the outcome, so one line checks both directions: a new
        // operation must change the id of manual and historical invoices, and must leave form and
        // shop invoices on the same id.
        EXPECT_EQ(other["p_invoice_id"] != first["p_invoice_id"], perOperation);
        EXPECT_EQ(other["p_idempotency_key"] != first["p_idempotency_key"], perOperation);
    }
    // A fixed value for a second operation id, which pins the derivation itself and not just the
    // fact that the two ids differ.
    EXPECT_EQ(sentFor(manualFields(), kOtherOperation)["p_invoice_id"], "37fc94fe-1b7d-58f8-a997-7994bf211504");
}

TEST_F(IssuerTest, TheHistoricalKeyOfTheLongestReferenceIsSentWhole) {
    InvoiceDraftFields fields = historicalFields();
    fields.sourceReference = u"tellura:"_s + QString(128, u'7');
    issue(draftFrom(fields));
    const QString key = jsonToQString(onlyCall().parameters["p_idempotency_key"]);
    // The length adds up as 6 for "veyra:", 36 for the workspace, 1 for a colon, 36 for the
    // operation, 1 for a colon and 136 for the reference ("tellura:" is 8, plus 128 digits).
    // Shortening the key would let two long references share it.
    EXPECT_EQ(key.size(), 216);
    EXPECT_EQ(key, u"veyra:"_s + target().workspaceId().value() + u':' + kOperation + u':' + *fields.sourceReference);
}

// Checks run in a set order before anything reaches the transport. Where a case breaks two rules
// at once, the expected text shows which check comes first; reordering the checks changes what the
// user reads.
TEST_F(IssuerTest, TheFirstFailedCheckWinsAndNothingIsSent) {
    // Most refusals share this general text. Only the declared amounts and the historical advance
    // have a message of their own.
    const QString refused = u"RepositoryValidationFailure: Réponse distante invalide pour création de facture."_s;
    using Edit = std::function<void(InvoiceDraftFields &)>;
    // Discards the manual fields prepared by the loop and starts from a historical bill. The edit
    // is captured by value because the returned function is called after this helper has ended.
    const auto historical = [](const Edit &edit) {
        return [edit](InvoiceDraftFields &f) {
            f = historicalFields();
            edit(f);
        };
    };
    // The discount is set to 0 because these lines can total less than the default 1000. A line of
    // 100 would otherwise be refused for its discount and not for the fault under test.
    const auto withLines = [](QList<InvoiceLineDraft> lines) {
        return [lines](InvoiceDraftFields &f) {
            f.lines = lines;
            f.discountMinor = 0;
        };
    };
    const InvoiceDraftTarget home = target();
    const std::vector<std::tuple<const char *, Edit, QString>> cases{
        {"shipping on a shop order that is not Vantro",
         [](InvoiceDraftFields &f) {
             // The remaining amount is raised to 34000 + 500 = 34500 so the declared amounts still
             // match the total. That leaves shipping as the reason for the refusal.
             f = shopFields();
             f.shippingMinor = 500;
             f.declaredRemainingMinor = 34500;
             f.customerName.clear(); // also incomplete: the shipping check comes first
         },
         refused},
        {"target of another shop",
         [&home](InvoiceDraftFields &f) {
             // Workspace and business profile match; the store alone differs, and that is enough
             // to be refused.
             f.target = InvoiceDraftTarget(home.workspaceId(), home.businessProfileId(), StoreId(idOf(3, 9)), {}, {},
                                           {}, u"XAF"_s, std::nullopt);
         },
         refused},
        {"no target", [](InvoiceDraftFields &f) { f.target.reset(); }, refused},
        {"declared amounts off the total",
         [](InvoiceDraftFields &f) {
             // Moving the paid amount to 1 breaks the sum with the total. The missing author would
             // give the general refusal, so the specific text proves the order.
             f.declaredPaidMinor = 1;
             f.author.reset(); // also incomplete: the amounts come first
         },
         u"RepositoryValidationFailure: L’avance + le reste doivent être égaux au total de la facture."_s},
        {"historical bill with an advance",
         historical([](InvoiceDraftFields &f) {
             // 10000 + 20000 is still the bill's 30000, so the check of the sum passes and the
             // rule against an advance on a historical bill is the one that answers.
             f.declaredPaidMinor = 10000;
             f.declaredRemainingMinor = 20000;
             f.templateType = InvoiceTemplateType::retail; // also not training: the advance comes first
         }),
         u"RepositoryValidationFailure: L’avance historique ne constitue pas un nouvel encaissement. Préparez une "
         u"facture sans avance, ou restaurez une copie historique non payable."_s},
        {"historical bill on a retail template",
         historical([](InvoiceDraftFields &f) { f.templateType = InvoiceTemplateType::retail; }), refused},
        {"historical bill without its source digest",
         historical([](InvoiceDraftFields &f) { f.expectedSourceSha256 = kSha.toUpper(); }), refused},
        {"historical bill in six payments", historical([](InvoiceDraftFields &f) { f.declaredInstallmentCount = 6; }),
         refused},
        {"historical bill owing in one payment",
         historical([](InvoiceDraftFields &f) { f.declaredInstallmentCount = 1; }), refused},
        {"historical bill without operation id", historical([](InvoiceDraftFields &f) { f.issueOperationId.reset(); }),
         refused},
        {"manual invoice without operation id", [](InvoiceDraftFields &f) { f.issueOperationId = u"op-1"_s; },
         refused},
        {"source reference out of form",
         [](InvoiceDraftFields &f) {
             // The capital letter alone puts the reference out of form; the same text in lower
             // case is the start of the accepted form reference above.
             f.sourceReference = u"Quorel:form-1"_s;
             f.declaredRemainingMinor = 34000;
         },
         refused},
        // A draft of 101 lines cannot be built at all.
        {"no line", withLines({}), refused},
        {"blank customer name", [](InvoiceDraftFields &f) { f.customerName = u"   "_s; }, refused},
        {"no author", [](InvoiceDraftFields &f) { f.author.reset(); }, refused},
        {"author of another workspace", [](InvoiceDraftFields &f) { f.author = author(idOf(1, 9)); }, refused},
        {"blank line description",
         withLines({InvoiceLineDraft({.id = 1, .description = u" "_s, .unitPriceMinor = 100})}), refused},
        {"quantity above 999999",
         withLines({InvoiceLineDraft({.id = 1, .description = u"L"_s, .quantity = 1'000'000})}), refused},
        {"discount one unit above the subtotal", [](InvoiceDraftFields &f) { f.discountMinor = 35001; }, refused},
        {"catalogue item id that is no UUID",
         withLines({catalogueLine(1, 1, 100, u"article-1"_s)}), refused},
        {"line total beyond exact integers",
         withLines({InvoiceLineDraft(
             {.id = 1, .description = u"L"_s, .quantity = 999'999, .unitPriceMinor = kMaxExactInteger})}),
         refused},
    };
    // The fields are rebuilt for each case, and the calls are cleared so that the empty list below
    // speaks for this case alone.
    for (const auto &[name, edit, expected] : cases) {
        SCOPED_TRACE(name);
        InvoiceDraftFields fields = manualFields();
        edit(fields);
        transport.clearCalls();
        const QString refusal = refusalOf(draftFrom(fields));
        EXPECT_EQ(refusal, expected) << refusal.toStdString();
        // The refusal has to come before any call. A draft that reached the server could already
        // have created an invoice.
        EXPECT_TRUE(transport.calls().isEmpty());
    }

    // The accepted side of the discount limit: 35000 of 35000 passes and leaves nothing to pay,
    // while 35001 is refused above.
    InvoiceDraftFields wholeDiscount = manualFields();
    wholeDiscount.discountMinor = 35000;
    transport.clearCalls();
    issue(draftFrom(wholeDiscount));
    EXPECT_EQ(onlyCall().parameters["p_discount_minor"], 35000) << "a discount equal to the subtotal passes";
}

// Server failures reach the user as a message about what to do next, when their token is known.
// Tokens are trimmed, then compared whole and by case, so an upper-case token or one with text
// after it falls through to the general mapping.
TEST_F(IssuerTest, CreationRefusalsBecomeTheirFrenchFailures) {
    const QString skuRequired = u"RepositoryValidationFailure: Chaque produit doit être sélectionné dans le catalogue "
                                u"et posséder un code produit (SKU). Complétez les codes dans Produits."_s;
    // Each entry is the error code, the server's message and the expected failure. A catalogue
    // token is recognised under any of the codes tried: ledgra_catalog_sku_changed gives the same
    // text with P0001 and with 42501. The number collision needs 23505 as well, because with P0001
    // it becomes a general "unavailable".
    const std::vector<std::tuple<QString, QString, QString>> cases{
        {u"P0001"_s, u"ledgra_catalog_item_required"_s, skuRequired},
        {u"P0001"_s, u"  ledgra_catalog_sku_required\n"_s, skuRequired},
        {u"P0001"_s, u"ledgra_catalog_sku_changed"_s,
         u"RepositoryValidationFailure: Le code produit a changé. Sélectionnez à nouveau l’article du catalogue avant "
         u"de créer la facture."_s},
        {u"P0001"_s, u"ledgra_catalog_item_out_of_scope"_s,
         u"RepositoryValidationFailure: Un produit n’est plus disponible dans cet espace ou cette devise. "
         u"Sélectionnez à nouveau l’article du catalogue."_s},
        {u"P0001"_s, u"ledgra_veyra_new_cash_evidence_required"_s,
         u"RepositoryValidationFailure: Un nouvel encaissement vérifié est requis. L’avance historique ne peut pas être "
         u"recopiée sur une nouvelle facture."_s},
        {u"23505"_s, u" ledgra_invoice_number_already_exists "_s,
         u"RepositoryWriteConflict: ledgra_invoice_number_already_exists"_s},
        // Only the exact token with its code is the number collision; the rest is the mapper's.
        {u"P0001"_s, u"ledgra_invoice_number_already_exists"_s,
         u"RepositoryUnavailable: création de facture est temporairement indisponible."_s},
        {u"23505"_s, u"LEDGRA_INVOICE_NUMBER_ALREADY_EXISTS"_s,
         u"RepositoryWriteConflict: Conflit détecté pour création de facture."_s},
        {u"P0001"_s, u"LEDGRA_CATALOG_SKU_CHANGED"_s,
         u"RepositoryUnavailable: création de facture est temporairement indisponible."_s},
        {u"P0001"_s, u"ledgra_catalog_sku_changed: line 2"_s,
         u"RepositoryUnavailable: création de facture est temporairement indisponible."_s},
        {u"42501"_s, u"ledgra_catalog_sku_changed"_s,
         u"RepositoryValidationFailure: Le code produit a changé. Sélectionnez à nouveau l’article du catalogue avant "
         u"de créer la facture."_s},
        {u"42501"_s, u"permission denied"_s, u"RepositoryScopeViolation: Accès refusé pour création de facture."_s},
    };
    for (const auto &[code, message, expected] : cases) {
        SCOPED_TRACE(message.toStdString());
        // The HTTP status is 409 in every case, so the differences come from the code and the
        // message. The failure is set for the function that manual drafts use and is consumed by
        // one call, so each case has to set its own.
        transport.failOnce(kV5, FakeLedgraTransport::restError(code, message, 409));
        const QString refusal = refusalOf(draftFrom(manualFields()));
        EXPECT_EQ(refusal, expected) << refusal.toStdString();
    }
}

// The reply states whether the invoice was created now or had been before. That flag does not
// change the result, but it must be a real boolean, as must the other fields have their proper
// type.
TEST_F(IssuerTest, ARepliedReplayIsTheSameResultAndAMalformedReplyIsRefused) {
    transport.answer(kV5, issuedReply(true));
    EXPECT_EQ(issue(draftFrom(manualFields())),
              (IssueInvoiceResult{InvoiceId(u"e2297af5-46c1-5ade-9441-b4b456be9103"_s), u"FA2B3"_s}));

    const QString refused = u"RepositoryValidationFailure: Réponse distante invalide pour création de facture."_s;
    // Each reply is a good one with a piece of its text replaced. If a searched text ever vanished
    // from the fixture, replace() would change nothing, the reply would be accepted and the case
    // would fail visibly. The revision 1.0 is refused because it parses as a floating-point
    // number.
    for (const QByteArray &reply : {
             QByteArray(issuedReply()).replace("false", "\"false\""),
             QByteArray(issuedReply()).replace("false", "null"),
             QByteArray(issuedReply()).replace("\"invoice_revision\":1", "\"invoice_revision\":1.0"),
             QByteArray(issuedReply()).replace("FA2B3", " "),
             QByteArray("[]"),
         }) {
        SCOPED_TRACE(reply.toStdString());
        // This answer is used for one call and takes the place of the lasting one set above.
        transport.answerOnce(kV5, reply);
        const QString refusal = refusalOf(draftFrom(manualFields()));
        EXPECT_EQ(refusal, refused) << refusal.toStdString();
    }
}

// The standard reason is supplied when the draft still matches the order line by line and in its
// discount, shipping, currency and digest, and at least one catalogue price is below the order's.
// A single mismatch leaves the draft's own reason, or none.
TEST(ShopSourcePriceReasonTest, KeepsTheOrderPriceOnlyForAnUnchangedOrderWithALowerCataloguePrice) {
    const QString kept = QString::fromUtf16(kShopSourcePriceKeptReason);
    using Edit = std::function<void(InvoiceDraftFields &, Json &)>;
    // Builds an edit of one value in one comparison entry. The copies captured by [=] matter,
    // since the returned function runs after the arguments are gone.
    const auto entry = [](int index, const char *key, Json value) {
        return [=](InvoiceDraftFields &, Json &answers) {
            answers["shop_product_comparison"][std::size_t(index)][key] = value;
        };
    };
    // In the fixture just the first entry has a lower catalogue price, so raising it to 15000
    // makes all prices equal and the reason disappears. A blank reason shows the order of the
    // rule: it is replaced when the order qualifies, and handed back as it is when the order does
    // not.
    const std::vector<std::tuple<const char *, Edit, std::optional<QString>>> cases{
        {"every entry matches, one catalogue price lower", [](InvoiceDraftFields &, Json &) {}, kept},
        {"a Vantro order", [](InvoiceDraftFields &f, Json &) { f.sourceReference = u"vantro:order-5"_s; }, kept},
        {"the draft's own reason wins",
         [](InvoiceDraftFields &f, Json &) { f.priceAdjustmentReason = u" Geste commercial "_s; },
         u" Geste commercial "_s},
        {"a blank reason of the draft is no reason",
         [](InvoiceDraftFields &f, Json &) { f.priceAdjustmentReason = u"  "_s; }, kept},
        {"equal catalogue prices everywhere", entry(0, "catalog_unit_price_minor", 15000), std::nullopt},
        {"a higher catalogue price", entry(0, "catalog_unit_price_minor", 16000), std::nullopt},
        {"another connected shop",
         [](InvoiceDraftFields &f, Json &) { f.sourceReference = u"shop_order:shopify:order-77"_s; }, std::nullopt},
        {"no blank reason outside the rule",
         [](InvoiceDraftFields &f, Json &) {
             // The source is one the rule does not cover, so the single space comes back untouched
             // and is not turned into an empty optional.
             f.sourceReference = u"shop_order:shopify:order-77"_s;
             f.priceAdjustmentReason = u" "_s;
         },
         u" "_s},
        {"a line id that differs", entry(1, "line_id", 7), std::nullopt},
        {"a quantity that differs", entry(1, "quantity", 3), std::nullopt},
        {"an order price that differs", entry(0, "unit_price_minor", 15001), std::nullopt},
        {"a catalogue price that is no integer", entry(0, "catalog_unit_price_minor", 14000.0), std::nullopt},
        {"another catalogue currency", entry(0, "catalog_currency_code", "USD"), std::nullopt},
        {"an entry that is no map",
         [](InvoiceDraftFields &, Json &answers) { answers["shop_product_comparison"][1] = 5; }, std::nullopt},
        {"a line without catalogue article",
         [](InvoiceDraftFields &f, Json &) { f.lines[1] = f.lines[1].copyWith({.clearCatalog = true}); },
         std::nullopt},
        {"one entry fewer than lines",
         [](InvoiceDraftFields &, Json &answers) { answers["shop_product_comparison"].erase(1); }, std::nullopt},
        {"a changed discount",
         [](InvoiceDraftFields &f, Json &) {
             // The remaining amount follows the new discount, 35000 - 900 = 34100, so the draft
             // stays consistent and differs from the order in its discount alone.
             f.discountMinor = 900;
             f.declaredRemainingMinor = 34100;
         },
         std::nullopt},
        {"a discount read as 1000.0", [](InvoiceDraftFields &, Json &a) { a["shop_source_discount_minor"] = 1000.0; },
         std::nullopt},
        {"currency not ready", [](InvoiceDraftFields &, Json &a) { a["shop_currency_ready"] = "true"; },
         std::nullopt},
        {"order in another currency", [](InvoiceDraftFields &, Json &a) { a["shop_currency"] = "USD"; },
         std::nullopt},
        {"order digest missing", [](InvoiceDraftFields &f, Json &) { f.expectedSourceSha256.reset(); },
         std::nullopt},
        {"shipping that differs", [](InvoiceDraftFields &, Json &a) { a["shop_shipping_minor"] = 100; },
         std::nullopt},
    };
    for (const auto &[name, edit, expected] : cases) {
        SCOPED_TRACE(name);
        InvoiceDraftFields fields = shopFields();
        Json answers = fields.sourceAnswers.json();
        // An edit gets the fields and the answers separately, because the answers are a JSON copy
        // at this point. They are wrapped again on the next line, so an edit made to
        // fields.sourceAnswers itself would be overwritten.
        edit(fields, answers);
        fields.sourceAnswers = InvoiceSourceAnswers(answers);
        // The function is called directly on the draft; no issuer or transport takes part, so the
        // result is the rule's own value before it becomes a parameter.
        EXPECT_EQ(shopSourcePriceReason(draftFrom(fields)), expected);
    }
}

} // namespace
} // namespace ledgra::invoice_testing
