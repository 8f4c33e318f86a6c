/*
 * Pins down how one backend catalog row becomes a CatalogRecord and, above all, which failure each
 * bad row gives. Each test starts from the valid row of catalogRow(), changes a few keys and
 * decodes it under a fixed workspace and brand. Three kinds of failure are kept apart: format
 * failures with an exact message, type failures for a wrong JSON type, and argument failures for
 * values that break an article's own rules. The order of checks matters as well, since a row with
 * several faults must report the scope first.
 */
#include "features/catalog/data/catalog_administration_codec.h"

#include "features/catalog/catalog_test_rows.h"
#include "core/domain/ledgra_errors.h"
#include "failure_text.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using Codec = CatalogAdministrationCodec;
using test::catalogRow;

// Workspace and brand are fixed here, so a test reaches a scope mismatch by changing the row, not
// the call.
CatalogRecord decode(const Json &row, bool canViewCosts = true) {
    return Codec::decode(row, test::catalogWorkspace(), test::catalogBrand(), canViewCosts);
}

// Expects a FormatException specifically; type and argument failures are checked by other means
// below.
QString formatFailure(const Json &row, bool canViewCosts = true) {
    return test::messageOf<FormatException>([&] { decode(row, canViewCosts); });
}

TEST(CatalogAdministrationCodecTest, IntegersAreDigitStringsUpToTheExactBound) {
    struct Case {
        Json value;
        // An empty value means refusal, so an expected 0 stays distinct from a failure.
        std::optional<qint64> expected; // none: refused with the message
        const char *message;
    };
    // The bound is 2^53 − 1, the largest integer up to which a double represents every integer
    // exactly. Leading zeros are fine. 2^63 and the 25-digit value do not fit in a qint64, yet
    // must still report a number too large rather than a malformed one. JSON numbers are refused
    // even when whole, and so are signs, spaces and non-ASCII digits such as the Arabic ones,
    // which a Unicode digit test would let through.
    const std::vector<Case> cases{
        {"0", 0, nullptr},
        {"0012", 12, nullptr},
        {"9007199254740991", 9007199254740991, nullptr},
        {"9007199254740992", std::nullopt, "Entier trop grand"},
        {"9223372036854775808", std::nullopt, "Entier trop grand"},
        {"1234567890123456789012345", std::nullopt, "Entier trop grand"},
        {12, std::nullopt, "Entier exact attendu"},
        {12.0, std::nullopt, "Entier exact attendu"},
        {"-1", std::nullopt, "Entier exact attendu"},
        {"+1", std::nullopt, "Entier exact attendu"},
        {" 1", std::nullopt, "Entier exact attendu"},
        {"1.0", std::nullopt, "Entier exact attendu"},
        {"١٢", std::nullopt, "Entier exact attendu"},
        {"", std::nullopt, "Entier exact attendu"},
        {nullptr, std::nullopt, "Entier exact attendu"},
        {true, std::nullopt, "Entier exact attendu"},
    };
    for (const Case &c : cases) {
        if (c.expected) {
            EXPECT_EQ(Codec::integer(c.value), *c.expected) << c.value.dump();
        } else {
            EXPECT_EQ(test::messageOf<FormatException>([&] { Codec::integer(c.value); }), QString::fromUtf8(c.message))
                << c.value.dump();
        }
    }
    // The categories' own messages, same rule.
    const QString exact = QStringLiteral("Entier exact requis.");
    // Callers can supply both texts: the first for a value that is not a digit string, the second
    // for one above the bound. Swapping them would go unnoticed without checking each.
    const QString bound = QStringLiteral("Entier hors précision.");
    EXPECT_EQ(test::messageOf<FormatException>([&] { Codec::integer(Json(3), exact, bound); }), exact);
    EXPECT_EQ(test::messageOf<FormatException>([&] { Codec::integer(Json("9007199254740992"), exact, bound); }), bound);
}

TEST(CatalogAdministrationCodecTest, RevisionsAndAmountsOfARowFollowTheIntegerRule) {
    struct Case {
        Json changes;
        const char *message;
    };
    // Revision "0" is a well-formed integer and passes the integer rule, but revisions start at 1,
    // hence its own message. The purchase price is checked here only because formatFailure()
    // decodes with the right to see costs by default.
    const std::vector<Case> cases{
        {{{"revision", 3}}, "Entier exact attendu"},
        {{{"revision", "0"}}, "Révision invalide"},
        {{{"revision", "9007199254740992"}}, "Entier trop grand"},
        {{{"revision", "-1"}}, "Entier exact attendu"},
        {{{"revision", "1234567890123456789012345"}}, "Entier trop grand"},
        {{{"sale_price_minor", 1500}}, "Entier exact attendu"},
        {{{"purchase_price_minor", "9007199254740992"}}, "Entier trop grand"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(formatFailure(catalogRow(1, c.changes)), QString::fromUtf8(c.message)) << c.changes.dump();
    }
    EXPECT_EQ(decode(catalogRow(1, {{"revision", "3"}})).revision(), 3);
}

TEST(CatalogAdministrationCodecTest, TheScopeIsCheckedBeforeAnythingElse) {
    struct Case {
        Json changes;
        const char *message;
    };
    // The first rows carry further faults, such as an unknown kind or a numeric name, that would
    // fail differently if the scope were not compared first. That comparison is on the exact text:
    // the right workspace in upper case is still out of scope, although article and category ids
    // are accepted in upper case. Kinds are case-sensitive. For the optional physical article only
    // null means none; an empty string is a malformed id.
    const std::vector<Case> cases{
        {{{"business_profile_id", test::kOtherBrand.toStdString()}, {"kind", "nonsense"}, {"revision", 1}},
         "Catalogue hors périmètre"},
        {{{"workspace_id", test::kOtherBrand.toStdString()}, {"name", 5}}, "Catalogue hors périmètre"},
        {{{"workspace_id", test::kCatalogWorkspace.toUpper().toStdString()}}, "Catalogue hors périmètre"},
        {{{"business_profile_id", nullptr}}, "Catalogue hors périmètre"},
        {{{"kind", "Service"}}, "Article invalide"},
        {{{"kind", nullptr}}, "Article invalide"},
        {{{"track_stock", "true"}}, "Article invalide"},
        {{{"is_active", nullptr}}, "Article invalide"},
        {{{"id", "not-a-uuid"}}, "UUID invalide pour catalog"},
        {{{"category_id", "c-1"}}, "UUID invalide pour catalog"},
        {{{"physical_article_id", ""}}, "UUID invalide pour catalog"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(formatFailure(catalogRow(1, c.changes)), QString::fromUtf8(c.message)) << c.changes.dump();
    }
    // A list holding one valid row is refused as well: the codec takes the row itself and does not
    // unwrap it.
    EXPECT_EQ(formatFailure(Json::array({catalogRow(1)})), QStringLiteral("Objet attendu"));

    // catalogRow() can set a key to null but not remove it, so the key is erased here; absent and
    // null give the same failure.
    Json withoutActive = catalogRow(1);
    withoutActive.erase("is_active");
    EXPECT_EQ(formatFailure(withoutActive), QStringLiteral("Article invalide"));
}

TEST(CatalogAdministrationCodecTest, PrivateFieldsAreReadOnlyWithTheRight) {
    struct Case {
        bool canViewCosts;
        bool canViewSupplier;
        bool hasPurchase;
        bool hasSupplier;
    };
    // The right to see costs comes from the caller and gates both fields. The supplier address
    // also needs the row's own flag, so that flag alone reveals nothing, as the second case shows.
    const std::vector<Case> cases{
        {false, false, false, false},
        {false, true, false, false},
        {true, false, true, false},
        {true, true, true, true},
    };
    for (const Case &c : cases) {
        // The row always holds a price and an address, so an empty field in the result means it
        // was withheld.
        const CatalogItem item =
            decode(catalogRow(1, {{"can_view_supplier", c.canViewSupplier}}), c.canViewCosts).item();
        EXPECT_EQ(item.purchasePrice().has_value(), c.hasPurchase) << c.canViewCosts << c.canViewSupplier;
        EXPECT_EQ(item.sourceUrl().has_value(), c.hasSupplier) << c.canViewCosts << c.canViewSupplier;
    }
    const CatalogItem full = decode(catalogRow(1)).item();
    EXPECT_EQ(full.purchasePrice(), Money(900, currencyForCode(QStringLiteral("XAF"))));
    EXPECT_EQ(full.sourceUrl(), QStringLiteral("https://supplier.example.com/p"));

    // Withheld fields are not even read: a bad value there is dropped, not refused.
    const CatalogItem withheld =
        decode(catalogRow(1, {{"purchase_price_minor", 12}, {"source_url", 7}, {"can_view_supplier", "yes"}}), false)
            .item();
    EXPECT_FALSE(withheld.purchasePrice());
    EXPECT_FALSE(withheld.sourceUrl());

    // With the right granted, a missing price is no error: null and an absent key both decode to
    // no purchase price.
    EXPECT_FALSE(decode(catalogRow(1, {{"purchase_price_minor", nullptr}})).item().purchasePrice());
    Json withoutPrice = catalogRow(1);
    withoutPrice.erase("purchase_price_minor");
    EXPECT_FALSE(decode(withoutPrice).item().purchasePrice());
}

TEST(CatalogAdministrationCodecTest, DecodesAWholeRow) {
    // Values are chosen to differ from their decoded form: ids in upper case come out in lower
    // case, and the spaces around the name are trimmed. The kind is not a physical product, so
    // stock tracking has to be off for the row to be accepted.
    const CatalogRecord record = decode(catalogRow(1, {{"id", "A0000000-0000-4000-8000-00000000000F"},
                                                       {"kind", "training"},
                                                       {"track_stock", false},
                                                       {"currency_code", "EUR"},
                                                       {"sale_price_minor", "12345"},
                                                       {"sku", ""},
                                                       {"category", "Savons"},
                                                       {"category_id", test::kCategoryA.toUpper().toStdString()},
                                                       {"physical_article_id", test::articleId(2).toStdString()},
                                                       {"physical_article_name", "Parent"},
                                                       {"physical_product_code", "P-01"},
                                                       {"name", "  Formation  "}}));
    // A row has a single currency, which applies to both amounts: the untouched purchase price of
    // 900 becomes 900 in EUR as well.
    const Currency eur = currencyForCode(QStringLiteral("EUR"));
    const CatalogItem expected(CatalogItemId(QStringLiteral("a0000000-0000-4000-8000-00000000000f")),
                               test::catalogWorkspace(), test::catalogBrand(), QStringLiteral("Formation"),
                               CatalogItemKind::training, Money(12345, eur), Money(900, eur), false, true, QString(),
                               QStringLiteral("https://supplier.example.com/p"), QStringLiteral("Savons"),
                               test::kCategoryA);
    // Revision 3 comes from the default row, where it is the string "3". The expected record is
    // built without sources, so the comparison also covers that they are absent.
    EXPECT_EQ(record, CatalogRecord(expected, 3, test::articleId(2), QStringLiteral("Parent"), QStringLiteral("P-01")));
    EXPECT_FALSE(record.publicSources()) << "the repository fills the sources";
}

TEST(CatalogAdministrationCodecTest, WrongJsonTypesAndArticleChecksFailWithTheirOwnKinds) {
    // A null currency counts as a wrong type, whereas a null kind gives a format failure in the
    // scope test; a kind that is a number belongs here.
    for (const Json &changes : {Json{{"name", 5}}, Json{{"sku", 12}}, Json{{"kind", 1}},
                                Json{{"currency_code", nullptr}}, Json{{"category", false}}, Json{{"id", 7}}}) {
        EXPECT_THROW(decode(catalogRow(1, changes)), TypeException) << changes.dump();
    }
    // The row is well formed and each value is valid alone; it is the combination of a service
    // with tracked stock that is refused.
    EXPECT_EQ(test::argumentFailureOf([] {
                  decode(catalogRow(1, {{"kind", "service"}, {"track_stock", true}}));
              }).message,
              QStringLiteral("Seul un produit physique porte directement du stock"));
    // The name is trimmed before it is checked, so spaces alone count as no name.
    EXPECT_EQ(test::argumentFailureOf([] {
                  decode(catalogRow(1, {{"name", "   "}}));
              }).message,
              QStringLiteral("Nom obligatoire"));
    // A string of the wrong length is an argument failure, while a null in the same key is a type
    // failure.
    EXPECT_EQ(test::argumentFailureOf([] {
                  decode(catalogRow(1, {{"currency_code", "EURO"}}));
              }).message,
              QStringLiteral("Code ISO 4217 invalide"));
}

} // namespace
} // namespace ledgra
