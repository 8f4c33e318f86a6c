/*
 * Checks how one row that links a shop product to a catalogue article is decoded, and with which
 * exact message a bad row is refused. Each test starts from the well-formed row given by linkRow
 * and changes a few keys, so that a failure can be traced to those keys. The tests cover a full
 * decode, a table of rules, and the difference between a linked row, whose catalogue side is read,
 * and an inactive one, whose catalogue side is left alone.
 */
#include "features/catalog/data/shop_product_link_codec.h"

#include "core/domain/ledgra_errors.h"
#include "failure_text.h"
#include "features/catalog/shop_product_link_rows.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using Codec = ShopProductLinkCodec;
using test::linkRow;

// Gives the text of the FormatException thrown by the decoder, so the table can compare messages
// and not just the exception type.
QString rowFailure(const Json &row) {
    return test::messageOf<FormatException>([&] { Codec::row(row); });
}

TEST(ShopProductLinkCodecTest, DecodesALinkedRow) {
    // The store id goes in with capital hex digits and must come out equal to kLinkStore, so that
    // one store does not appear under two spellings.
    const ShopProductLink link = Codec::row(linkRow({{"source_store_id", "5E000000-0000-4000-8000-0000000000AA"}}));
    EXPECT_EQ(link, ShopProductLink(ShopProductLink::Fields{
                        QString::fromStdString(test::kLinkKey), QStringLiteral("youcan"),
                        QString::fromStdString(test::kLinkStore), QStringLiteral("Boutique Centre"),
                        QStringLiteral("prod-1"), QString(), QStringLiteral("Savon noir"), QStringLiteral("XAF"),
                        QStringLiteral("linked"), QStringLiteral("SV-1"), QString::fromStdString(test::kLinkedArticle),
                        QString::fromStdString(test::kLinkedArticle), QStringLiteral("Savon noir 250 g"),
                        QStringLiteral("SV-250"), 3, 1500, QStringLiteral("XAF")}));
    EXPECT_TRUE(link.isLinked());
    EXPECT_EQ(link.externalVariantId(), QString()) << "a product without variant";
}

TEST(ShopProductLinkCodecTest, RowsFollowEveryRule) {
    struct Case {
        Json changes;
        const char *message; // none: decodes
    };
    // The revision cases separate three outcomes: 12 and "12" decode, 12.0 and "1e3" are refused
    // as not exact although they are whole numbers, and 0 is out of range. A price may be 0 but
    // not negative, and 9007199254740992, which is 2^53, is already too large. A key of 65
    // characters fails the text rule, while one of 64 capitals gets past it and fails the identity
    // rule.
    const std::vector<Case> cases{
        {{{"external_variant_id", nullptr}}, "Texte de correspondance invalide."},
        {{{"external_variant_id", std::string(181, 'v')}}, "Texte de correspondance invalide."},
        {{{"catalog_item_id", nullptr}}, "État de correspondance incohérent."},
        {{{"mapping_status", "unlinked"}}, "État de correspondance incohérent."},
        {{{"mapping_status", "unlinked"}, {"catalog_item_id", nullptr}, {"catalog_name", nullptr}}, nullptr},
        {{{"link_revision", 0}}, "Montant ou révision hors limites."},
        {{{"link_revision", "0"}}, "Montant ou révision hors limites."},
        {{{"link_revision", "12"}}, nullptr},
        {{{"link_revision", 12}}, nullptr},
        {{{"link_revision", 12.0}}, "Montant ou révision non exact."},
        {{{"link_revision", "1e3"}}, "Montant ou révision non exact."},
        {{{"link_revision", "99999999999999999999999"}}, "Montant ou révision hors limites."},
        {{{"link_revision", nullptr}}, nullptr},
        {{{"catalog_unit_price_minor", "0"}}, nullptr},
        {{{"catalog_unit_price_minor", -1}}, "Montant ou révision hors limites."},
        {{{"catalog_unit_price_minor", 9007199254740992}}, "Montant ou révision hors limites."},
        {{{"currency_code", "xaf"}}, "Devise de correspondance invalide."},
        {{{"currency_code", " XAF"}}, "Devise de correspondance invalide."},
        {{{"currency_code", "FCFA"}}, "Devise de correspondance invalide."},
        {{{"currency_code", "KRW"}}, "Devise de correspondance invalide."},
        {{{"catalog_currency_code", "eur"}}, "Devise de correspondance invalide."},
        {{{"key", std::string(64, 'A')}}, "Identité de correspondance invalide."},
        {{{"key", std::string(63, 'a') + "\n"}}, "Identité de correspondance invalide."}, // a final line break is not a key
        {{{"key", std::string(65, 'a')}}, "Texte de correspondance invalide."},
        {{{"source", "shopify"}}, "Identité de correspondance invalide."},
        {{{"mapping_status", "Linked"}}, "Identité de correspondance invalide."},
        {{{"source_store_id", 5}}, "Identifiant manquant."},
        {{{"source_store_id", "s-1"}}, "UUID invalide pour shop_product_link"},
        {{{"name", "  "}}, "Texte de correspondance invalide."},
        {{{"store_name", std::string(181, 's')}}, "Texte de correspondance invalide."},
        {{{"sku", ""}}, nullptr},
        {{{"sku", std::string(129, 's')}}, "Texte de correspondance invalide."},
        {{{"catalog_sku", ""}}, "Texte de correspondance invalide."},
        {{{"selected_catalog_item_id", "x"}}, "UUID invalide pour shop_product_link"},
    };
    for (const Case &c : cases) {
        const Json row = linkRow(c.changes);
        if (c.message) {
            EXPECT_EQ(rowFailure(row), QString::fromUtf8(c.message)) << c.changes.dump();
        } else {
            EXPECT_NO_THROW(Codec::row(row)) << c.changes.dump();
        }
    }
    // The table only shows that the text form does not throw, so its value is checked here: "12"
    // becomes the number 12.
    EXPECT_EQ(Codec::row(linkRow({{"link_revision", "12"}})).linkRevision(), 12);
    // A value that is no object is refused as a whole, with a message of its own.
    EXPECT_EQ(rowFailure(Json::array()), QStringLiteral("Correspondance invalide."));
}

TEST(ShopProductLinkCodecTest, OnlyLinkedRowsReadTheirCatalogSide) {
    Json linked = linkRow();
    // Erased and not set to null, so that the key is absent and the fallback to currency_code is
    // what gives EUR.
    linked.erase("catalog_currency_code");
    linked["currency_code"] = "EUR";
    EXPECT_EQ(Codec::row(linked).catalogCurrencyCode(), QStringLiteral("EUR")) << "defaults to the link's currency";

    // A number as name and a price of 1.5 do not make this row fail: with mapping_status inactive,
    // these catalogue fields are not read and come out empty.
    const ShopProductLink inactive = Codec::row(linkRow({{"mapping_status", "inactive"},
                                                         {"catalog_item_id", nullptr},
                                                         {"catalog_name", 7},
                                                         {"catalog_unit_price_minor", 1.5}}));
    EXPECT_FALSE(inactive.isLinked());
    EXPECT_FALSE(inactive.catalogName());
    EXPECT_FALSE(inactive.catalogUnitPriceMinor());
    EXPECT_EQ(inactive.selectedCatalogItemId(), QString::fromStdString(test::kLinkedArticle))
        << "the last choice is kept while deactivated";
}

} // namespace
} // namespace ledgra
