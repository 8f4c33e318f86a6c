/*
 * Checks the stored form of a user's edits to the invoice draft of a shop order, in both
 * directions. encode turns a draft into JSON; apply lays that JSON, a stored author and a revision
 * over a draft freshly mapped from the order, and throws when they do not fit. apply also leaves a
 * record of the loaded state, which matchesLoadedPreparation compares with a draft to tell whether
 * it was edited since, and which rememberAcceptedPreparation renews after a save. The helpers
 * build a fresh draft, an edited one and patched copies of its JSON.
 */
#include "features/imports/shop_orders_test_support.h"

#include "features/imports/application/shop_draft_edits_codec.h"
#include "features/imports/application/shop_invoice_draft_mapper.h"
#include "features/invoices/domain/invoice_customer_profile.h"

#include <QTimeZone>

namespace ledgra::shop_testing {
namespace {

using Codec = ShopDraftEditsCodec;
using test::messageOf;

const QString kMember = u"7a10b2c3-0001-4000-8000-00000000a001"_s;

InvoiceDraft fresh(const Json &order = snapshot()) {
    return ShopInvoiceDraftMapper().map(order, shop(), catalog());
}

// The stored form of author(), field for field. The two have to change together, because applying
// edits with this map must give back a draft equal to edited(), author included. Another workspace
// makes the author foreign to the order.
Json authorMap(const QString &workspace = kWorkspace) {
    return Json{{"membership_id", kMember.toStdString()},
                {"workspace_id", workspace.toStdString()},
                {"display_name", "Awa Mballa"},
                {"role", "owner"},
                {"avatar_url", nullptr},
                {"author_code", "AWA"},
                {"can_edit_code", true}};
}

InvoiceAuthorOption author() {
    return InvoiceAuthorOption({.membershipId = kMember,
                                .workspaceId = WorkspaceId(kWorkspace),
                                .displayName = u"Awa Mballa"_s,
                                .role = u"owner"_s,
                                .authorCode = u"AWA"_s,
                                .canEditCode = true});
}

// Every edit the user can make: 3 × 2400 + 1 × 3300 + 1000 shipping − 500 = 11000.
InvoiceDraft edited() {
    const InvoiceDraft draft = fresh();
    QList<InvoiceLineDraft> lines = draft.lines();
    lines[0] = lines[0].copyWith({.quantity = 3});
    lines[1] = lines[1].copyWith({.unitPriceMinor = 3300});
    // Douala is one hour ahead of UTC, so the zone and the fixed offset of 3600 seconds are both
    // written as +01:00. paymentAt also carries seconds and 250 ms, which encoding keeps.
    const QTimeZone douala("Africa/Douala");
    const InvoicePaymentTerms terms({.paymentAt = QDateTime(QDate(2026, 3, 10), QTime(9, 30, 15, 250), douala),
                                     .documentAt = QDateTime(QDate(2026, 3, 10), QTime(9, 0), douala),
                                     .dueAt = QDateTime(QDate(2026, 3, 20), QTime(18, 0), Qt::OffsetFromUTC, 3600),
                                     .nextAmountMinor = 3500,
                                     .noDeadline = false,
                                     .displayCurrency = u"USD"_s,
                                     .xafPerUsd = 600});
    // The initialisers follow the order in which the fields are declared, as C++ requires of
    // designated initialisers. The declared 4000 + 7000 equal the total of 11000; apply refuses
    // edits where they do not.
    const InvoiceDraft changed = draft.copyWith({.author = author(),
                                                 .customerEmail = u"m.ngo@example.com"_s,
                                                 .customerName = u"Mireille Ngo Bell"_s,
                                                 .customerPhone = u"+237 699 00 11 22"_s,
                                                 .declaredInstallmentCount = 2,
                                                 .declaredPaidMinor = 4000,
                                                 .declaredRemainingMinor = 7000,
                                                 .discountMinor = 500,
                                                 .documentFormat = InvoiceDocumentFormat::pos80,
                                                 .lines = lines,
                                                 .paymentTerms = terms,
                                                 .priceAdjustmentReason = u"Remise fidélité"_s,
                                                 .remainingMinor = 7000,
                                                 .templateType = InvoiceTemplateType::service});
    // As the composer holds it once the customer fields were printed.
    return changed.copyWith({.presentation = InvoiceCustomerProfile::enriched(changed)});
}

// merge_patch merges nested objects and deletes a key whose new value is null. Setting customer to
// null thus removes customer altogether, while a change inside payment_terms leaves its other keys
// as encoded.
Json editsWith(const Json &changes) {
    Json edits = Codec::encode(edited());
    edits.merge_patch(changes);
    return edits;
}

// merge_patch replaces a whole array, so a change to one line is merged into that element
// directly. The index has to be 0 or 1, the two lines of edited().
Json lineEdits(std::size_t index, const Json &changes) {
    Json edits = Codec::encode(edited());
    edits["lines"][index].merge_patch(changes);
    return edits;
}

TEST(ShopDraftEditsCodec, EncodesEveryEditWithDatesInTheirOffset) {
    const Json edits = Codec::encode(edited());
    Json withoutPresentation = edits;
    withoutPresentation.erase("presentation");
    // Money amounts and the rate are written as decimal text, while quantities and the instalment
    // count stay JSON numbers. The form matters on the way back: apply refuses a price given as a
    // number.
    EXPECT_EQ(withoutPresentation, Json::parse(R"({
        "version": 1,
        "customer": {"name": "Mireille Ngo Bell", "phone": "+237 699 00 11 22", "email": "m.ngo@example.com"},
        "lines": [{"catalog_item_id": "22222222-2222-4222-8222-222222222222", "quantity": 3, "unit_price_minor": "2400"},
                  {"catalog_item_id": "33333333-3333-4333-8333-333333333333", "quantity": 1, "unit_price_minor": "3300"}],
        "discount_minor": "500", "declared_paid_minor": "4000", "declared_remaining_minor": "7000",
        "template": "service", "document_format": "pos80", "installment_count": 2,
        "price_adjustment_reason": "Remise fidélité", "author_membership_id": "7a10b2c3-0001-4000-8000-00000000a001",
        "payment_terms": {"payment_at": "2026-03-10T09:30:15.250+01:00", "document_at": "2026-03-10T09:00:00.000+01:00",
                          "due_at": "2026-03-20T18:00:00.000+01:00", "next_amount_minor": "3500",
                          "no_deadline": false, "display_currency": "USD", "xaf_per_usd": "600"}})"));
    EXPECT_EQ(edits.at("presentation"), edited().presentation()->toJson());

    // Absent values are written as null rather than left out; at() would throw on a missing key.
    const Json plain = Codec::encode(fresh());
    EXPECT_EQ(plain.at("installment_count"), nullptr);
    EXPECT_EQ(plain.at("author_membership_id"), nullptr);
    EXPECT_EQ(plain.at("price_adjustment_reason"), nullptr);
    EXPECT_EQ(plain.at("payment_terms").at("payment_at"), nullptr);
    EXPECT_EQ(plain.at("payment_terms").at("next_amount_minor"), nullptr);
}

TEST(ShopDraftEditsCodec, AppliedEditsGiveBackTheDraftThatMatchesItsLoadedVersion) {
    const InvoiceDraft applied = Codec::apply(fresh(), Codec::encode(edited()), authorMap(), u"3"_s);
    EXPECT_EQ(applied, edited().copyWith({.shopDraftRevision = u"3"_s}));
    EXPECT_EQ(applied.paidMinor(), 0);
    EXPECT_TRUE(Codec::matchesLoadedPreparation(applied));
    EXPECT_TRUE(Codec::changesSourcePrice(applied)) << "a lowered price and a discount";

    // The record follows the answers object through every copy that keeps it.
    const InvoiceDraft renamed = applied.copyWith({.customerName = u"Mireille"_s});
    // Renaming the customer breaks the match and putting the name back restores it, so the
    // comparison goes by content. The revision is part of that content.
    EXPECT_FALSE(Codec::matchesLoadedPreparation(renamed));
    EXPECT_TRUE(Codec::matchesLoadedPreparation(renamed.copyWith({.customerName = applied.customerName()})));
    EXPECT_FALSE(Codec::matchesLoadedPreparation(applied.copyWith({.shopDraftRevision = u"4"_s})));
    // Equal JSON in a new InvoiceSourceAnswers makes an equal draft, yet the record is tied to the
    // object and not to its value.
    const InvoiceDraft otherMap =
        applied.copyWith({.sourceAnswers = InvoiceSourceAnswers(applied.sourceAnswers().json())});
    EXPECT_EQ(otherMap, applied);
    EXPECT_FALSE(Codec::matchesLoadedPreparation(otherMap)) << "another map has no record";
    EXPECT_FALSE(Codec::matchesLoadedPreparation(fresh())) << "a fresh mapping was never loaded";

    // A save makes the draft's current state the loaded one.
    const InvoiceDraft saved = Codec::rememberAcceptedPreparation(renamed.copyWith({.shopDraftRevision = u"4"_s}));
    EXPECT_TRUE(Codec::matchesLoadedPreparation(saved));
    EXPECT_FALSE(Codec::matchesLoadedPreparation(applied));
}

TEST(ShopDraftEditsCodec, ADateTheBackendRewroteStillLoadsAsUnedited) {
    // 17:00 in UTC is 18:00 at +01:00, the same instant. The draft keeps the stored offset of 0,
    // and another way of writing the same instant does not count as an edit.
    const InvoiceDraft applied =
        Codec::apply(fresh(), editsWith({{"payment_terms", {{"due_at", "2026-03-20T17:00:00Z"}}}}), authorMap(), u"3"_s);
    EXPECT_EQ(applied.paymentTerms().dueAt()->offsetFromUtc(), 0);
    EXPECT_EQ(applied.paymentTerms().dueAt()->toMSecsSinceEpoch(), edited().paymentTerms().dueAt()->toMSecsSinceEpoch());
    EXPECT_TRUE(Codec::matchesLoadedPreparation(applied));
}

TEST(ShopDraftEditsCodec, EmptyEditsOnlySetTheRevision) {
    const InvoiceDraft draft = fresh();
    // An empty object stands for no stored edits and needs no author. That differs from a filled
    // object that lacks customer, which the next test shows being refused.
    const InvoiceDraft applied = Codec::apply(draft, Json::object(), std::nullopt, u"7"_s);
    EXPECT_EQ(applied, draft.copyWith({.shopDraftRevision = u"7"_s}));
    EXPECT_TRUE(Codec::matchesLoadedPreparation(applied));
}

TEST(ShopDraftEditsCodec, StoredEditsThatNoLongerFitTheOrderAreRefused) {
    const QString incompatible = u"Brouillon enregistré incompatible."_s;
    const QString productsChanged = u"Les produits du brouillon ont changé."_s;
    const QString invalidAmount = u"Montant de brouillon invalide."_s;
    const QString noAuthor = u"Auteur du brouillon indisponible."_s;
    Json threeLines = snapshot();
    // The order gains a third line and a total to go with it, while the stored edits still hold
    // two lines.
    threeLines["lines"].push_back(threeLines["lines"][0]);
    threeLines["total_minor"] = "14100";
    // The messages separate the kinds of misfit: a wrong shape, changed products, unreadable
    // amounts, the author, and sums that disagree. Number type counts as well as value: 1.0 and
    // 3.0 are refused although they equal 1 and 3. 9007199254740992 is readable with its 16 digits
    // but lies past the exact range, so it gets the precision message, while 17 digits are refused
    // as text even though they spell 2400. A declared 4001 + 7000 = 11001 misses the total of
    // 11000.
    const struct {
        const char *name;
        InvoiceDraft draft;
        Json edits;
        std::optional<Json> author;
        QString failure;
    } cases[] = {
        {"two stored lines for three", fresh(threeLines), Codec::encode(edited()), authorMap(), incompatible},
        {"version 2", fresh(), editsWith({{"version", 2}}), authorMap(), incompatible},
        {"version 1.0", fresh(), editsWith({{"version", 1.0}}), authorMap(), incompatible},
        {"no customer", fresh(), editsWith({{"customer", nullptr}}), authorMap(), incompatible},
        {"terms that are no map", fresh(), editsWith({{"payment_terms", "net 30"}}), authorMap(), incompatible},
        {"another article", fresh(), lineEdits(0, {{"catalog_item_id", kButterId.toStdString()}}), authorMap(),
         productsChanged},
        {"no article", fresh(), lineEdits(0, {{"catalog_item_id", nullptr}}), authorMap(), productsChanged},
        {"quantity 0", fresh(), lineEdits(1, {{"quantity", 0}}), authorMap(), productsChanged},
        {"quantity 1000000", fresh(), lineEdits(1, {{"quantity", 1000000}}), authorMap(), productsChanged},
        {"quantity 3.0", fresh(), lineEdits(0, {{"quantity", 3.0}}), authorMap(), productsChanged},
        {"a price of 2^53", fresh(), lineEdits(0, {{"unit_price_minor", "9007199254740992"}}), authorMap(),
         u"Montant hors précision."_s},
        {"a price of 12.5", fresh(), lineEdits(0, {{"unit_price_minor", "12.5"}}), authorMap(), invalidAmount},
        {"a price as a number", fresh(), lineEdits(0, {{"unit_price_minor", 2400}}), authorMap(), invalidAmount},
        {"a price of 17 digits", fresh(), lineEdits(0, {{"unit_price_minor", "00000000000002400"}}), authorMap(),
         invalidAmount},
        {"a negative discount", fresh(), editsWith({{"discount_minor", "-500"}}), authorMap(), invalidAmount},
        {"a next amount of 1.5", fresh(), editsWith({{"payment_terms", {{"next_amount_minor", "1.5"}}}}), authorMap(),
         invalidAmount},
        {"an author of another workspace", fresh(), Codec::encode(edited()), authorMap(kOtherWorkspace), noAuthor},
        {"no stored author", fresh(), Codec::encode(edited()), std::nullopt, noAuthor},
        {"another stored author", fresh(), editsWith({{"author_membership_id", "7a10b2c3-0002-4000-8000-00000000a002"}}),
         authorMap(), noAuthor},
        {"unequal declared sums", fresh(), editsWith({{"declared_paid_minor", "4001"}}), authorMap(),
         u"Les montants du brouillon ne concordent pas."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf<FormatException>([&] { Codec::apply(c.draft, c.edits, c.author, u"3"_s); }), c.failure);
    }
}

TEST(ShopDraftEditsCodec, OtherMalformedValuesAndTheDraftsOwnChecksFailTheApplyToo) {
    // The edits of the author case carry the same "awa", so the two ids agree and the refusal has
    // to come from the text not being a UUID.
    Json badAuthor = authorMap();
    badAuthor["membership_id"] = "awa";
    // These cases pin the base exception type and not a wording. The patch for presentation
    // changes its version alone, and the one for customer leaves phone and e-mail in place, so one
    // bad value is enough to fail the apply.
    const struct {
        const char *name;
        Json edits;
        Json author;
    } cases[] = {
        {"an unknown template", editsWith({{"template", "boutique"}}), authorMap()},
        {"an unknown format", editsWith({{"document_format", "a5"}}), authorMap()},
        {"a customer name that is no text", editsWith({{"customer", {{"name", 12}}}}), authorMap()},
        {"an instalment count of 2.5", editsWith({{"installment_count", 2.5}}), authorMap()},
        {"an unreadable date", editsWith({{"payment_terms", {{"payment_at", "10/03/2026"}}}}), authorMap()},
        {"a date without its zone", editsWith({{"payment_terms", {{"payment_at", "2026-03-10T09:30:00"}}}}), authorMap()},
        {"a rate with a point", editsWith({{"payment_terms", {{"xaf_per_usd", "600.0"}}}}), authorMap()},
        {"a rate of 0", editsWith({{"payment_terms", {{"xaf_per_usd", "0"}}}}), authorMap()},
        {"a display currency of EUR", editsWith({{"payment_terms", {{"display_currency", "EUR"}}}}), authorMap()},
        {"no deadline flag", editsWith({{"payment_terms", {{"no_deadline", nullptr}}}}), authorMap()},
        {"an author that is no UUID",
         editsWith({{"author_membership_id", "awa"}}), badAuthor},
        {"a presentation that is no presentation", editsWith({{"presentation", {{"version", 9}}}}), authorMap()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Codec::apply(fresh(), c.edits, c.author, u"3"_s), LedgraException);
    }
}

TEST(ShopDraftEditsCodec, SameIgnoresKeyOrderButNotListOrder) {
    EXPECT_TRUE(Codec::same(Json::parse(R"({"a":1,"b":{"x":[1,2],"y":null}})"),
                            Json::parse(R"({"b":{"y":null,"x":[1,2]},"a":1})")));
    EXPECT_FALSE(Codec::same(Json::parse(R"([1,2])"), Json::parse(R"([2,1])")));
    EXPECT_FALSE(Codec::same(Json::parse(R"({"a":1})"), Json::parse(R"({"a":1,"b":null})")));
    EXPECT_FALSE(Codec::same(Json("1"), Json(1)));
    // The parser keeps non-negative integers as unsigned while qint64 is signed; same goes by the
    // value, so the two count as equal.
    EXPECT_TRUE(Codec::same(test::parsedJson("2"), Json(qint64(2)))) << "a parsed number is the number written";
}

} // namespace
} // namespace ledgra::shop_testing
