/*
 * Pins down, by tables of inputs and expected answers, which address mapping values are accepted
 * and which texts describe them. A mapping value is either a path into the order data, one of two
 * spellings meaning ignore, or the automatic mode, and the first two tests draw the lines between
 * these. The later tests check the field list with its rule text per source, then the provider
 * labels and the key of a mapping source. Each test stands alone and shares no state with the
 * others.
 */
#include "features/catalog/domain/shop_address_mapping.h"
#include "features/catalog/domain/shop_mapping_source.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ledgra {
namespace {

// Each refused row should break one rule where possible, so that a failure points at its cause.
// The accepted roots here are payload, order and contact, matched at the very first character: a
// leading space or a missing slash is refused, and so is a root with nothing after it.
TEST(ShopAddressRule, APathIsKeptOnlyWhenItStaysInsideTheOrder) {
    // 180 is the longest accepted segment. One more character makes a path of only 190 characters,
    // far below the total limit, so that refusal comes from the segment length alone.
    const QString segment180(180, QLatin1Char('a'));
    // "/payload/" and two segments: 9 + 180 + 1 + 110 characters.
    const QString exactly300 =
        QStringLiteral("/payload/") + segment180 + QLatin1Char('/') + QString(110, QLatin1Char('b'));
    // Guards the boundary rows below: if the lengths no longer added up to 300, the row with one
    // more character would stop testing the limit.
    ASSERT_EQ(exactly300.size(), 300);
    struct Case {
        QString path;
        bool valid;
    };
    // Depth counts the root: payload with a to f is seven segments and passes, while adding g
    // makes eight and fails. A tilde must be followed by 0 or 1, as in JSON Pointer. Sensitive
    // words are refused in any case and inside a longer name, as PASSWORD and user_password_hash
    // show. The row with ../secret_place also contains such a word, so the plain /payload/.. row
    // is the one that isolates the parent step.
    const std::vector<Case> cases{
        {QStringLiteral("/payload/extra_fields/Adresse de livraison"), true},
        {QStringLiteral("/order/city"), true},
        {QStringLiteral("/contact/first_name"), true},
        {QStringLiteral("/payload/a~0b/c~1d"), true},
        {QStringLiteral("/payload/a/b/c/d/e/f"), true},
        {exactly300, true},
        {exactly300 + QLatin1Char('b'), false},
        {QStringLiteral("/payload/") + segment180, true},
        {QStringLiteral("/payload/") + segment180 + QLatin1Char('a'), false},
        {QStringLiteral("/payload/extra_fields/"), false},
        {QStringLiteral("/payload//city"), false},
        {QStringLiteral("/payload/*"), false},
        {QStringLiteral("/payload/../secret_place"), false},
        {QStringLiteral("/payload/.."), false},
        {QStringLiteral("/payload/a~2b"), false},
        {QStringLiteral("/payload/a~"), false},
        {QStringLiteral("/payload/PASSWORD"), false},
        {QStringLiteral("/payload/user_password_hash"), false},
        {QStringLiteral("/contact/Secret"), false},
        {QStringLiteral("/order/token"), false},
        {QStringLiteral("/payload/cookie"), false},
        {QStringLiteral("/payload/headers/Authorization"), false},
        {QStringLiteral("/customer/city"), false},
        {QStringLiteral("/payload"), false},
        {QStringLiteral("/payload/"), false},
        {QStringLiteral("payload/city"), false},
        {QStringLiteral(" /payload/city"), false},
        {QStringLiteral("/payload/a/b/c/d/e/f/g"), false},
        {QStringLiteral("/payload/line\nbreak"), false},
        {QStringLiteral("/payload/tab\there"), false},
        {QString(), false},
    };
    // The message shows only the first 60 characters, which keeps the 300-character rows readable
    // when they fail.
    for (const Case &c : cases) {
        EXPECT_EQ(shop_address_rule::isValidPath(c.path), c.valid) << c.path.left(60).toStdString();
    }
}

// The match is case-sensitive, so "Ignore" is not an ignored mode. Neither "ignored" nor "auto"
// may pass as a path, otherwise a mode word would be looked up in the order.
TEST(ShopAddressRule, BothSpellingsOfTheIgnoredModeLeaveTheFieldEmpty) {
    EXPECT_TRUE(shop_address_rule::isIgnored(QStringLiteral("ignore")));
    EXPECT_TRUE(shop_address_rule::isIgnored(QStringLiteral("ignored")));
    EXPECT_FALSE(shop_address_rule::isIgnored(QStringLiteral("Ignore")));
    EXPECT_FALSE(shop_address_rule::isPath(QStringLiteral("ignored")));
    EXPECT_FALSE(shop_address_rule::isPath(QStringLiteral("auto")));
    EXPECT_TRUE(shop_address_rule::isPath(QStringLiteral("/order/city")));
}

TEST(ShopAddressField, TheEightFieldsDescribeTheirAutomaticRulePerSource) {
    QStringList keys;
    QStringList required;
    // Walking the list in its own order makes the key comparison below check order as well as
    // content; moving a field breaks the test.
    for (const ShopAddressField &field : ShopAddressField::all()) {
        keys << field.key();
        if (field.required()) {
            required << field.label();
        }
    }
    EXPECT_EQ(keys, (QStringList{u"display_name"_s, u"phone"_s, u"email"_s, u"line1"_s, u"city"_s, u"country"_s,
                                 u"region"_s, u"postal_code"_s}));
    // Required fields are collected by label, so renaming a label fails here even when its key is
    // unchanged.
    EXPECT_EQ(required, (QStringList{u"Nom ou entreprise"_s, u"Adresse de livraison / quartier"_s}));
    // The key and the snapshot path differ: the path carries the billing_address prefix.
    EXPECT_EQ(ShopAddressField::find(QStringLiteral("line1"))->snapshotPath(), QStringLiteral("billing_address.line1"));
    EXPECT_EQ(ShopAddressField::find(QStringLiteral("street")), nullptr);

    struct Case {
        const char *key;
        const char *vantro;
        const char *youcan;
    };
    // Each row gives the text for vantro, then the one for youcan. An arrow chain lists several
    // places, while the plus sign in display_name names two parts.
    const std::vector<Case> cases{
        {"display_name", "/order/customer_name", "/contact/first_name + /contact/last_name"},
        {"phone", "/order/phone", "/contact/phone (numéro normalisé valide)"},
        {"email", "Non fourni : reste vide", "/contact/email"},
        {"city", "/order/city", "Même adresse → /order/shipping_city → champ checkout Ville → /payload/customer/city"},
        {"line1", "/order/address",
         "shipping_address → shipping.address → customer.address → champs checkout Adresse de livraison / Lieu précis "
         "de livraison (accord obligatoire)"},
        {"country", "Non fourni : reste vide", "Non fourni : reste vide"},
        {"postal_code", "Non fourni : reste vide", "Non fourni : reste vide"},
    };
    for (const Case &c : cases) {
        // The pointer is dereferenced unchecked, so a row may only use a key that exists; an
        // unknown one yields null, as "street" does above.
        const ShopAddressField &field = *ShopAddressField::find(QString::fromLatin1(c.key));
        EXPECT_EQ(field.automaticDescription(QStringLiteral("vantro")), QString::fromUtf8(c.vantro)) << c.key;
        EXPECT_EQ(field.automaticDescription(QStringLiteral("youcan")), QString::fromUtf8(c.youcan)) << c.key;
        // shopify is expected to give the same text as youcan, so the youcan column serves both.
        EXPECT_EQ(field.automaticDescription(QStringLiteral("shopify")), QString::fromUtf8(c.youcan)) << c.key;
    }
}

TEST(ShopMappingSource, NamesItsProvider) {
    // The last row covers a source without a label of its own: "etsy" comes back unchanged instead
    // of empty.
    const std::vector<std::pair<QString, QString>> cases{
        {u"youcan"_s, u"YouCan"_s},   {u"vantro"_s, u"Vantro"_s},
        {u"shopify"_s, u"Shopify"_s}, {u"woocommerce"_s, u"WordPress / WooCommerce"_s},
        {u"etsy"_s, u"etsy"_s},
    };
    for (const auto &[source, label] : cases) {
        EXPECT_EQ(ShopMappingSource::providerLabel(source), label);
    }
    const ShopMappingSource source(u"youcan"_s, u"5e000000-0000-4000-8000-000000000001"_s, u"Centre"_s, std::nullopt,
                                   false);
    // The key is the source and the identifier joined by a colon, which keeps two shops of one
    // provider apart.
    EXPECT_EQ(source.key(), u"youcan:5e000000-0000-4000-8000-000000000001"_s);
}

} // namespace
} // namespace ledgra
