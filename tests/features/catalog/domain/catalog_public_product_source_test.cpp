/*
 * Checks which web addresses a product source is willing to expose and how it describes itself in
 * text. Addresses pass through safePublicProductUri, which gives back a parsed address or nothing.
 * On top of that gate, the public address depends on the status, and the technical address must
 * equal the edit page built from the configured host and the product id. The status label and the
 * details text show the outcome of both, with a fixed wording where an address is missing.
 */
#include "features/catalog/domain/catalog_public_product_source.h"

#include "ledgra_build_settings.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

// The id contains hexadecimal letters, so its upper-case form is a different text and the
// case-sensitive checks below mean something.
const QString kProduct = QStringLiteral("0f1e2d3c-4b5a-4697-8876-a5b4c3d2e1f0");

// The host comes from the build settings, so the expected address follows the configuration.
QString editAddress(const QString &productId) {
    return QStringLiteral("https://") + QString::fromUtf8(build::kYouCanSellerHost) +
           QStringLiteral("/admin/products/") + productId + QStringLiteral("/edit");
}

// The public address comes before the technical one. Both have the same type, so swapped arguments
// would still compile. The original name and variant have defaults because most tests do not
// depend on them.
CatalogPublicProductSource source(const QString &provider, const QString &productId, const QString &status,
                                  std::optional<QString> publicUrl, std::optional<QString> technicalUrl,
                                  std::optional<QString> originalName = QStringLiteral("Savon original"),
                                  const QString &variant = QStringLiteral("v-1")) {
    return CatalogPublicProductSource(provider, QStringLiteral("Boutique Centre"), productId, variant, status,
                                      QStringLiteral("synchronisation"), std::move(originalName), std::move(publicUrl),
                                      std::move(technicalUrl));
}

TEST(SafePublicProductUriTest, LetsThroughOnlyPlainHttpsAddressesOfPublicHosts) {
    struct Case {
        QString text;
        bool passes;
    };
    // The gate looks at the written form, not just the meaning: port 443 is refused although it is
    // the https default, and so are a bare colon, question mark or at sign with nothing after or
    // before it. In the path, %20 passes, but an encoded slash, backslash or line break does not,
    // in either letter case. Host names need well-formed labels, and numeric addresses and local
    // suffixes are turned down, again whatever their case.
    const std::vector<Case> cases{
        {QStringLiteral("https://shop.example.com/products/savon-noir"), true},
        {QStringLiteral("https://shop.example.com"), true},
        {QStringLiteral("https://Shop.Example.COM/a-b_c/%20x"), true},
        {QStringLiteral("http://shop.example.com/p"), false},
        {QStringLiteral("https://shop.example.com:443/p"), false},
        {QStringLiteral("https://shop.example.com:/p"), false},
        {QStringLiteral("https://shop.example.com/p?ref=1"), false},
        {QStringLiteral("https://shop.example.com/p?"), false},
        {QStringLiteral("https://shop.example.com/p#top"), false},
        {QStringLiteral("https://user@shop.example.com/p"), false},
        {QStringLiteral("https://user:pw@shop.example.com/p"), false},
        {QStringLiteral("https://@shop.example.com/p"), false},
        {QStringLiteral("https://shop.example.com/a%2Fb"), false},
        {QStringLiteral("https://shop.example.com/a%2fb"), false},
        {QStringLiteral("https://shop.example.com/a%5Cb"), false},
        {QStringLiteral("https://shop.example.com/a%0Ab"), false},
        {QStringLiteral("https://shop.example.com/a%0db"), false},
        {QStringLiteral("https://shop.example.com/a b"), false},
        {QStringLiteral("https://shop.example.com/a\u00a0b"), false},
        {QStringLiteral("https://shop.example.com/a\\b"), false},
        {QStringLiteral("https://shop.example.com/a\tb"), false},
        {QStringLiteral("https://shop.example.com/a\x7f"), false},
        {QStringLiteral("https://1.2.3.4/p"), false},
        {QStringLiteral("https://[::1]/p"), false},
        {QStringLiteral("https://x.local/p"), false},
        {QStringLiteral("https://shop.LOCAL/p"), false},
        {QStringLiteral("https://printer.lan/p"), false},
        {QStringLiteral("https://db.internal/p"), false},
        {QStringLiteral("https://shop.localhost/p"), false},
        {QStringLiteral("https://localhost/p"), false},
        {QStringLiteral("https://shop.example.com./p"), false},
        {QStringLiteral("https://shop..example.com/p"), false},
        {QStringLiteral("https://-shop.example.com/p"), false},
        {QStringLiteral("https://shop.-example.com/p"), false},
        {QStringLiteral("https://shop-.example.com/p"), false},
        {QStringLiteral("https://ex%61mple.com/p"), false},
        {QStringLiteral("https://münchen.de/p"), false},
        {QStringLiteral("https:shop.example.com/p"), false},
        {QStringLiteral("https:///shop.example.com/p"), false},
        {QStringLiteral(""), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(safePublicProductUri(c.text).has_value(), c.passes) << c.text.toStdString();
    }
    // Having no text at all is a normal input and gives no address.
    EXPECT_FALSE(safePublicProductUri(std::nullopt));

    const QString prefix = QStringLiteral("https://shop.example.com/");
    // The prefix has 25 characters, so 2023 letters bring the address to exactly 2048, the longest
    // accepted. One more letter makes 2049 and is refused.
    const QString longest = prefix + QString(2048 - prefix.size(), QLatin1Char('a'));
    EXPECT_TRUE(safePublicProductUri(longest));
    EXPECT_FALSE(safePublicProductUri(longest + QLatin1Char('a')));

    // A passing address keeps its host and path intact, which the callers can read from the parsed
    // result.
    const auto parsed = safePublicProductUri(QStringLiteral("https://shop.example.com/products/savon-noir"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->host(), QStringLiteral("shop.example.com"));
    EXPECT_EQ(parsed->path(), QStringLiteral("/products/savon-noir"));
}

TEST(CatalogPublicProductSourceTest, TechnicalUriIsOnlyTheExactSellerAreaEditAddress) {
    const QString edit = editAddress(kProduct);
    // This has to hold before the table means anything. If the gate refused the configured host,
    // the passing cases would all fail and the refused ones would succeed for the wrong reason.
    ASSERT_TRUE(safePublicProductUri(edit)) << "the configured seller host must pass the gate";
    struct Case {
        QString provider;
        QString productId;
        QString status;
        QString technicalUrl;
        bool passes;
    };
    const QString host = QString::fromUtf8(build::kYouCanSellerHost);
    // The address must match the product id letter for letter: an upper-case id passes with an
    // upper-case address, but a lower-case id with that address does not. An invalid status still
    // allows the edit page, while a deleted source does not. Chopping five characters removes
    // "/edit". The ids 12345 and the one with an extra digit fail although their addresses match,
    // because they are not UUIDs.
    const std::vector<Case> cases{
        {QStringLiteral("youcan"), kProduct, QStringLiteral("available"), edit, true},
        {QStringLiteral("youcan"), kProduct, QStringLiteral("invalid"), edit, true},
        {QStringLiteral("youcan"), kProduct.toUpper(), QStringLiteral("available"), editAddress(kProduct.toUpper()),
         true},
        {QStringLiteral("youcan"), kProduct, QStringLiteral("available"), editAddress(kProduct.toUpper()), false},
        {QStringLiteral("youcan"), kProduct, QStringLiteral("available"),
         QStringLiteral("http://") + host + QStringLiteral("/admin/products/") + kProduct + QStringLiteral("/edit"),
         false},
        {QStringLiteral("youcan"), kProduct, QStringLiteral("available"),
         QStringLiteral("https://evil.example.com/admin/products/") + kProduct + QStringLiteral("/edit"), false},
        {QStringLiteral("youcan"), kProduct, QStringLiteral("available"), edit + QLatin1Char('/'), false},
        {QStringLiteral("youcan"), kProduct, QStringLiteral("available"), edit.chopped(5), false},
        {QStringLiteral("youcan"), kProduct, QStringLiteral("available"), edit + QStringLiteral("?x=1"), false},
        {QStringLiteral("YouCan"), kProduct, QStringLiteral("available"), edit, false},
        {QStringLiteral("shopify"), kProduct, QStringLiteral("available"), edit, false},
        {QStringLiteral("youcan"), kProduct, QStringLiteral("source_deleted"), edit, false},
        {QStringLiteral("youcan"), QStringLiteral("12345"), QStringLiteral("available"),
         editAddress(QStringLiteral("12345")), false},
        {QStringLiteral("youcan"), kProduct + QLatin1Char('0'), QStringLiteral("available"),
         editAddress(kProduct + QLatin1Char('0')), false},
    };
    for (const Case &c : cases) {
        // The public address is left out, so the result rests on the technical one alone.
        const auto uri = source(c.provider, c.productId, c.status, std::nullopt, c.technicalUrl).technicalUri();
        EXPECT_EQ(uri.has_value(), c.passes) << c.provider.toStdString() << " " << c.technicalUrl.toStdString();
    }
    EXPECT_FALSE(source(QStringLiteral("youcan"), kProduct, QStringLiteral("available"), std::nullopt, std::nullopt)
                     .technicalUri());
}

TEST(CatalogPublicProductSourceTest, StatusAndPublicAddressFollowTheGate) {
    const QString page = QStringLiteral("https://shop.example.com/p/1");
    struct Case {
        QString status;
        std::optional<QString> publicUrl;
        QString label;
        bool hasUri;
    };
    // When the status is available and the address passes the gate, the label is the address
    // itself. The other statuses hide even a good address, each with its own wording, except that
    // an unknown one such as pending reads like a missing address.
    const std::vector<Case> cases{
        {QStringLiteral("available"), page, page, true},
        {QStringLiteral("available"), QStringLiteral("https://1.2.3.4/p"), QStringLiteral("URL publique absente"),
         false},
        {QStringLiteral("available"), std::nullopt, QStringLiteral("URL publique absente"), false},
        {QStringLiteral("source_deleted"), page, QStringLiteral("Produit supprimé à la source"), false},
        {QStringLiteral("invalid"), page, QStringLiteral("URL publique invalide"), false},
        {QStringLiteral("pending"), page, QStringLiteral("URL publique absente"), false},
    };
    for (const Case &c : cases) {
        const CatalogPublicProductSource s =
            source(QStringLiteral("youcan"), kProduct, c.status, c.publicUrl, std::nullopt);
        // Label and address are checked together, so a label cannot announce a page that uri()
        // withholds.
        EXPECT_EQ(s.statusLabel(), c.label) << c.status.toStdString();
        EXPECT_EQ(s.uri().has_value(), c.hasUri) << c.status.toStdString();
    }
}

TEST(CatalogPublicProductSourceTest, DetailsSpellOutEveryLine) {
    // Everything optional is absent here: the name and the edit page get a fixed wording, and the
    // empty variant becomes a dash. The third line carries the same text as the status label.
    const CatalogPublicProductSource bare = source(QStringLiteral("youcan"), kProduct, QStringLiteral("source_deleted"),
                                                   std::nullopt, std::nullopt, std::nullopt, QString());
    EXPECT_EQ(bare.details(), QStringLiteral("Boutique Centre · youcan\n"
                                             "Nom d’origine indisponible\n"
                                             "Produit supprimé à la source\n"
                                             "Produit : ") +
                                  kProduct +
                                  QStringLiteral("\nVariante : —\n"
                                                 "Provenance : synchronisation\n"
                                                 "Modification YouCan : indisponible"));

    const QString page = QStringLiteral("https://shop.example.com/p/1");
    // With everything present, the third line is the public page and the last one the edit page.
    // The text ends there, without a closing line break.
    const CatalogPublicProductSource full =
        source(QStringLiteral("youcan"), kProduct, QStringLiteral("available"), page, editAddress(kProduct));
    EXPECT_EQ(full.details(),
              QStringLiteral("Boutique Centre · youcan\nSavon original\n") + page + QStringLiteral("\nProduit : ") +
                  kProduct + QStringLiteral("\nVariante : v-1\nProvenance : synchronisation\nModification YouCan : ") +
                  editAddress(kProduct));
}

} // namespace
} // namespace ledgra
