/*
 * Turns invoice drafts into JSON payloads and back through InvoicePreparationCodec, and checks
 * what it writes, restores and refuses. Payloads come from Codec::encode on the shared drafts, are
 * wrapped by preparationReply and then decoded against the shared target; the refusal cases alter
 * single values of such a reply first. Most refusals are compared by their French message, so
 * rewording a message in the codec breaks the matching case here. The round trips compare payloads
 * with InvoicePreparationEquality, whose own rules are pinned by the last test.
 */
#include "invoice_preparation_test_support.h"
#include "../data/invoice_data_test_support.h"

#include "core/domain/instant.h"
#include "features/invoices/application/invoice_preparation_codec.h"
#include "features/invoices/domain/invoice_customer_profile.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

using Codec = InvoicePreparationCodec;

// The reply with the values at these JSON pointers replaced.
Json changed(Json reply, const std::vector<std::pair<const char *, Json>> &changes) {
    // The reply is taken by value, so a caller's reply stays intact and can serve the next case. A
    // pointer such as /payload/lines/0/id reaches into nested objects and arrays.
    for (const auto &[path, value] : changes) {
        reply[Json::json_pointer(std::string(path))] = value;
    }
    return reply;
}

TEST(InvoicePreparationCodec, APayloadReadsBackAsTheDraftItWasMadeFrom) {
    const InvoiceDraft draft = quorelPreparationDraft();
    const Json payload = Codec::encode(draft);
    // A number, not text: the refusal cases further down reject "1" and 1.0 in this place.
    EXPECT_EQ(payload["version"], Json(1));
    // The space after the name is part of the expected value: typed text is saved untrimmed.
    EXPECT_EQ(payload["customer"], (Json{{"name", "Awa Ndiaye "}, {"phone", "+237 699 00 00 00"},
                                        {"email", "awa@example.com"}}));
    // Ids and quantities are JSON numbers, while amounts are decimal text. A price of 12500 minor
    // units is therefore written as "12500".
    EXPECT_EQ(payload["lines"][0], (Json{{"id", 1},
                                         {"description", "Article"},
                                         {"quantity", 2},
                                         {"unit_price_minor", "12500"},
                                         {"catalog_reference_price_minor", "15000"},
                                         {"catalog_item_id", "11111111-1111-4111-8111-111111111111"},
                                         {"sku", "SKU-1"}}));
    // The second line has no catalogue item, and its key is still written, with null. The payload
    // is const here, so reading a key that was left out would not be valid.
    EXPECT_EQ(payload["lines"][1]["catalog_item_id"], Json(nullptr));
    EXPECT_EQ(payload["discount_minor"], Json("500"));
    EXPECT_EQ(payload["installment_count"], Json(3));
    EXPECT_EQ(payload["source_currency"], Json("USD"));
    EXPECT_EQ(payload["template"], Json("training"));
    EXPECT_EQ(payload["document_format"], Json("pos80"));
    // Local wall-clock time without zone, milliseconds always written.
    EXPECT_EQ(payload["payment_terms"], (Json{{"payment_at", "2025-03-05T14:07:00.000"},
                                              {"document_at", "2025-03-05T14:07:30.125"},
                                              {"due_at", "2025-04-05T09:30:00.000"},
                                              {"next_amount_minor", "5000"},
                                              {"no_deadline", false},
                                              {"display_currency", "USD"},
                                              {"xaf_per_usd", "600"}}));
    // The saved presentation is the enriched one computed from the whole draft, not simply the
    // presentation held in the draft's own field.
    EXPECT_EQ(payload["presentation"], InvoiceCustomerProfile::enriched(draft)->toJson());

    // Revision "7" differs from the helper's default "1", so the stamp check below proves that the
    // revision is taken from the reply.
    const InvoiceDraft read = Codec::decode(preparationReply(payload, "7"), target());
    // Encoding the decoded draft again must give an equal payload, so repeated loading and saving
    // does not drift.
    EXPECT_TRUE(InvoicePreparationEquality::same(Codec::encode(read), payload));
    // The stamp joins the preparation id, the target's key, the revision text and the source
    // fingerprint. The revision and the fingerprint come from the reply around the payload, not
    // from the payload.
    EXPECT_EQ(read.preparationStamp(),
              InvoicePreparationStamp(kPreparationId, target().key(), u"7"_s, QString::fromStdString(kSourceSha)));
    EXPECT_EQ(read.author(), preparationAuthor());
    EXPECT_EQ(read.lines(), draft.lines());
    EXPECT_EQ(read.paymentTerms(), draft.paymentTerms());
    // The reply holds only raw answers and form fields, so decoding has to map them again and put
    // back the source currency, which the payload carries separately.
    EXPECT_EQ(read.sourceAnswers(), draft.sourceAnswers());
    // The original draft had a profession and a city here, yet the decoded one has an empty
    // profile. Its payload still equals the first one, so restoring this field is not needed for a
    // stable round trip.
    EXPECT_EQ(read.customerProfile(), DocumentTextMap());
    // The declared payment counts in what remains but not in paidMinor, which stays 0 although
    // 7500 was declared.
    EXPECT_EQ(read.remainingMinor(), 17000);
    EXPECT_EQ(read.paidMinor(), 0);

    // The sparse draft covers the other side of each optional part: absent values are written as
    // null and must survive decoding as absent.
    const InvoiceDraft manual = manualPreparationDraft();
    const Json manualPayload = Codec::encode(manual);
    EXPECT_EQ(manualPayload["presentation"], Json(nullptr));
    EXPECT_EQ(manualPayload["payment_terms"]["payment_at"], Json(nullptr));
    EXPECT_EQ(manualPayload["author_membership_id"], Json(nullptr));
    EXPECT_TRUE(
        InvoicePreparationEquality::same(Codec::encode(Codec::decode(preparationReply(manualPayload), target())),
                                         manualPayload));
}

TEST(InvoicePreparationCodec, WallClockTextsReadInThisComputersZoneAndZonedTextsKeepTheirInstant) {
    // Both texts are put in by hand because encoding writes wall-clock times without a zone; the
    // form ending in Z has to be supplied to be tested.
    Json payload = Codec::encode(manualPreparationDraft());
    payload["payment_terms"]["payment_at"] = "2025-03-05T14:07:00.000";
    payload["payment_terms"]["document_at"] = "2025-03-05T13:07:00Z";
    const InvoicePaymentTerms terms = Codec::decode(preparationReply(payload), target()).paymentTerms();
    // The clock reading must stay 14:07 in whatever zone the test runs, so the zone and the local
    // text are checked rather than an instant.
    EXPECT_EQ(terms.paymentAt()->timeZone(), QTimeZone::systemTimeZone());
    EXPECT_EQ(terms.paymentAt()->toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s), u"2025-03-05T14:07:00.000"_s);
    // For the zoned text the instant is what counts, so the comparison goes through Instant and
    // does not depend on the zone the decoded time is held in.
    EXPECT_EQ(Instant::fromDateTime(*terms.documentAt()), Instant::parseIso8601(u"2025-03-05T13:07:00Z"_s));

    // A draft dated in another zone is saved in that zone's wall-clock time.
    const InvoiceDraft douala = manualPreparationDraft().copyWith(
        {.paymentTerms = InvoicePaymentTerms({.paymentAt = at(2025, 3, 5, 14, 7)})});
    // The clock reading is written unconverted: 14:07 stays 14:07 even when the computer's zone
    // has another offset.
    EXPECT_EQ(Codec::encode(douala)["payment_terms"]["payment_at"], Json("2025-03-05T14:07:00.000"));
}

TEST(InvoicePreparationCodec, MinorUnitTexts) {
    // 9007199254740991 is 2^53 - 1, the largest accepted amount. Leading zeros are allowed as long
    // as the text has no more than 16 digits, as the last entry has.
    const std::vector<std::pair<Json, qint64>> accepted{
        {Json("0"), 0}, {Json("9007199254740991"), 9007199254740991}, {Json("0000000000000012"), 12}};
    for (const auto &[text, minor] : accepted) {
        EXPECT_EQ(Codec::minorUnits(text), minor) << text.dump();
    }
    // Two messages separate two failures. Sixteen digits above the limit are well formed but out
    // of precision, while 17 digits, signs, fractions, spaces, a trailing line break or an empty
    // text are malformed. The number 12 is refused for its type, though its value would fit.
    const std::vector<std::pair<Json, QString>> refused{
        {Json("9007199254740992"), u"Montant hors précision."_s},
        {Json("9999999999999999"), u"Montant hors précision."_s},
        {Json("99999999999999999"), u"Montant invalide."_s},
        {Json("-1"), u"Montant invalide."_s},
        {Json("1.5"), u"Montant invalide."_s},
        {Json(""), u"Montant invalide."_s},
        {Json(" 1"), u"Montant invalide."_s},
        {Json("1\n"), u"Montant invalide."_s},
        {Json(12), u"Montant invalide."_s},
        {Json(nullptr), u"Montant invalide."_s},
    };
    // Dumping the JSON value on failure shows quotes and escapes, which tells "1\n" from "1" and
    // 12 from "12".
    for (const auto &[text, message] : refused) {
        EXPECT_EQ(messageOf<FormatException>([&] { Codec::minorUnits(text); }), message) << text.dump();
    }
    // The same rule for every amount of a payload.
    const Json payload = Codec::encode(quorelPreparationDraft());
    // 25 would be a valid amount as text, so each refusal here comes from the JSON type alone. The
    // paths are changed one at a time, which shows that each field is checked by itself.
    for (const char *path : {"/discount_minor", "/declared_paid_minor", "/lines/0/unit_price_minor",
                             "/lines/0/catalog_reference_price_minor", "/payment_terms/next_amount_minor"}) {
        EXPECT_EQ(messageOf<FormatException>(
                      [&] { Codec::decode(preparationReply(changed(payload, {{path, 25}})), target()); }),
                  u"Montant invalide."_s)
            << path;
    }
}

TEST(InvoicePreparationCodec, StoredPayloadsThatDoNotFitAreRefused) {
    const Json payload = Codec::encode(quorelPreparationDraft());
    const Json reply = preparationReply(payload);
    // Each case breaks one thing in a reply that otherwise decodes. Version 1.0 needs a type
    // check, because the JSON library compares 1 and 1.0 as equal. The source cases make the
    // payload, the source object and the outer fingerprint disagree: the last one sets
    // source_sha256 to 64 times d while source.sha256 stays 64 times c. The payment on 30 February
    // has the right shape but names a day that does not exist.
    const struct {
        const char *name;
        std::vector<std::pair<const char *, Json>> changes;
        QString message;
    } cases[] = {
        {"version 2", {{"/payload/version", 2}}, u"Préparation incompatible."_s},
        {"version 1.0", {{"/payload/version", 1.0}}, u"Préparation incompatible."_s},
        {"version \"1\"", {{"/payload/version", "1"}}, u"Préparation incompatible."_s},
        {"another operation", {{"/payload/operation_id", "6b1f2e3d-4c5b-4a69-8877-665544332299"}},
         u"Préparation incompatible."_s},
        {"another currency", {{"/payload/currency", "USD"}}, u"Préparation incompatible."_s},
        {"no source object", {{"/source", nullptr}}, u"Source Quorel modifiée."_s},
        {"another source", {{"/source/reference", "quorel:sub-2"}}, u"Source Quorel modifiée."_s},
        {"another source fingerprint", {{"/source_sha256", std::string(64, 'd')}}, u"Source Quorel modifiée."_s},
        {"no author", {{"/author", nullptr}}, u"Auteur indisponible."_s},
        {"another author", {{"/author/membership_id", "7a10b2c3-0001-4000-8000-00000000a002"}},
         u"Auteur indisponible."_s},
        {"an author of another workspace", {{"/author/workspace_id", "aaaaaaaa-0000-4000-8000-000000000009"}},
         u"Auteur indisponible."_s},
        {"a line id as text", {{"/payload/lines/0/id", "1"}}, u"Préparation illisible."_s},
        {"a quantity of 1.5", {{"/payload/lines/0/quantity", 1.5}}, u"Préparation illisible."_s},
        {"lines as an object", {{"/payload/lines", Json::object()}}, u"Préparation illisible."_s},
        {"a numeric customer name", {{"/payload/customer/name", 12}}, u"Préparation illisible."_s},
        {"a deadline flag as text", {{"/payload/payment_terms/no_deadline", "false"}}, u"Préparation illisible."_s},
        {"a local date", {{"/payload/payment_terms/payment_at", "05/03/2025"}}, u"Préparation illisible."_s},
        {"a payment on 30 February", {{"/payload/payment_terms/payment_at", "2025-02-30T10:00:00.000"}},
         u"Préparation illisible."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting again from the untouched reply keeps the cases independent of their order.
        const Json broken = changed(reply, c.changes);
        EXPECT_EQ(failureOf([&] { Codec::decode(broken, target()); }), c.message);
    }
    // A presentation that is text rather than an object must fail, but neither the message nor the
    // kind of error is fixed here.
    EXPECT_NE(failureOf([&] { Codec::decode(changed(reply, {{"/payload/presentation", "training"}}), target()); }),
              u"<no failure>"_s);
    // Unknown template and format names surface as argument failures, not as the
    // unreadable-payload message. The first check pins the message and the second the name of the
    // argument.
    EXPECT_EQ(test::argumentFailureOf([&] { Codec::decode(changed(reply, {{"/payload/template", "pos"}}), target()); })
                  .message,
              u"Modèle de facture inconnu"_s);
    EXPECT_EQ(test::argumentFailureOf(
                  [&] { Codec::decode(changed(reply, {{"/payload/document_format", "A4"}}), target()); })
                  .name,
              u"document_format"_s);
}

TEST(InvoicePreparationCodec, OnlyManualAndFormDraftsWithTargetAndOperationAreSaved) {
    const InvoiceDraft draft = manualPreparationDraft();
    // Each variant starts from a copy of the same fields, so it differs from a savable draft in
    // one respect only.
    InvoiceDraftFields shipped = draft.fields();
    shipped.shippingMinor = 1000;
    InvoiceDraftFields untargeted = draft.fields();
    untargeted.target.reset();
    InvoiceDraftFields unidentified = draft.fields();
    unidentified.issueOperationId.reset();
    const std::vector<std::pair<const char *, InvoiceDraft>> refused{
        {"a shop order", draft.copyWith({.sourceReference = u"shop_order:youcan:1042"_s})},
        {"a shop product order", draft.copyWith({.sourceReference = u"vantro:88"_s})},
        {"an earlier-product bill", draft.copyWith({.sourceReference = u"tellura:FA0K7"_s})},
        {"a shipping charge", InvoiceDraft(shipped)},
        {"no target", InvoiceDraft(untargeted)},
        {"no operation", InvoiceDraft(unidentified)},
        {"a negative discount", draft.copyWith({.discountMinor = -1})},
    };
    // The caller gets the same message whatever the reason, so the case name is what identifies a
    // failing entry.
    for (const auto &[name, refusedDraft] : refused) {
        EXPECT_EQ(messageOf<FormatException>([&] { Codec::encode(refusedDraft); }), u"Préparation non enregistrable."_s)
            << name;
    }
    // Only the source reference differs from the manual draft, as in the first three refusals. The
    // kind of reference alone decides between saving and refusing.
    EXPECT_TRUE(Codec::supports(draft.copyWith({.sourceReference = u"quorel:sub-1"_s})));
}

TEST(InvoicePreparationEquality, MapsInAnyOrderListsInTheirOrderScalarsByValue) {
    // Parsing from text lets the two sides differ in member order and JSON type exactly as
    // written.
    const auto same = [](const char *a, const char *b) {
        return InvoicePreparationEquality::same(test::parsedJson(a), test::parsedJson(b));
    };
    // Members are swapped at the top level and again inside an object within the list, so order
    // must be ignored at every depth.
    EXPECT_TRUE(same(R"({"a":1,"b":{"c":[1,{"d":"x","e":null}]}})", R"({"b":{"c":[1,{"e":null,"d":"x"}]},"a":1})"));
    EXPECT_FALSE(same(R"({"a":1})", R"({"a":"1"})"));
    EXPECT_FALSE(same(R"({"a":[1,2]})", R"({"a":[2,1]})"));
    // A null member is not the same as a missing one. This matters because the payload writes
    // absent values as explicit nulls.
    EXPECT_FALSE(same(R"({"a":1})", R"({"a":1,"b":null})"));
    EXPECT_FALSE(same(R"({"a":{"b":true}})", R"({"a":{"b":false}})"));
    EXPECT_FALSE(same(R"([])", R"({})"));
}

} // namespace
} // namespace ledgra::invoice_testing
