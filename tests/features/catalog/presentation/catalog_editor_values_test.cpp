// The article form's values: prices, SKU and supplier link checks, the id of
// a new article, the currency rule and the layout arithmetic.
#include "features/catalog/presentation/catalog_editor_values.h"

#include "core/domain/ledgra_errors.h"
#include "core/domain/secure_random.h"
#include "counting_random.h"
#include "features/catalog/catalog_test_rows.h"
#include "features/catalog/data/catalog_administration_codec.h"
#include "failure_text.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace ledgra {
namespace {

using test::CountingRandom;

InvoiceDraftTarget target(const QString &code = QStringLiteral("XAF")) {
    return InvoiceDraftTarget(test::catalogWorkspace(), test::catalogBrand(), StoreId(test::articleId(90)),
                              QStringLiteral("Maison Kora"), QStringLiteral("Kora Cosmétiques"),
                              QStringLiteral("Kora Akwa"), code, std::nullopt);
}

CatalogRecord record(const Json &changes = Json::object()) {
    return CatalogAdministrationCodec::decode(test::catalogRow(1, changes), test::catalogWorkspace(),
                                              test::catalogBrand(), true);
}

CatalogItem itemOf(CatalogEditorValues &values, bool costAccess = true) {
    return values.item(true, costAccess, std::nullopt, std::nullopt, CatalogItemKind::service, false);
}

TEST(CatalogEditorValuesTest, PricesReadZerosAndExactAmountsInTheCurrency) {
    struct Case {
        const char *code;
        const char *typed;
        std::optional<qint64> minor;
        const char *message;
    };
    const char *kExact = "Saisissez un montant exact dans la devise.";
    const std::vector<Case> cases{
        {"USD", "0", 0, nullptr},           {"XAF", "0", 0, nullptr},          {"USD", "000", 0, nullptr},
        {"XAF", "000", 0, nullptr},         {"USD", "0,000", 0, nullptr},      {"XAF", "0,000", 0, nullptr},
        {"EUR", " 0.00 ", 0, nullptr},      {"USD", "0,0000", {}, kExact},     {"XAF", "0,0000", {}, kExact},
        {"USD", "", {}, kExact},            {"XAF", "   ", {}, kExact},        {"USD", "12,3", 1230, nullptr},
        {"USD", "12,345", {}, kExact},      {"XAF", "1500", 1500, nullptr},    {"XAF", "1500,5", {}, kExact},
        {"USD", "-3", {}, kExact},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " '" + c.typed + "'");
        const Currency currency = currencyForCode(QString::fromLatin1(c.code));
        const QString typed = QString::fromLatin1(c.typed);
        if (c.minor) {
            EXPECT_EQ(catalogPriceAmount(typed, currency), *c.minor);
        } else {
            EXPECT_EQ(test::messageOf<FormatException>([&] { catalogPriceAmount(typed, currency); }),
                      QString::fromUtf8(c.message));
        }
    }
}

TEST(CatalogEditorValuesTest, TheArticleChecksItsSkuAndSupplierLink) {
    CountingRandom random;
    const QString kSku = QStringLiteral("Le code produit / SKU doit contenir au plus 100 caractères de texte.");
    const QString kLink = QStringLiteral("Lien fournisseur HTTPS sans identifiants requis.");
    struct Case {
        QString sku;
        QString link;
        std::optional<QString> message;
    };
    const std::vector<Case> cases{
        {QStringLiteral("  ") + QString(100, QLatin1Char('A')) + QStringLiteral(" "), {}, std::nullopt},
        {QString(101, QLatin1Char('A')), {}, kSku},
        {QStringLiteral("AB\tC"), {}, kSku},
        {QStringLiteral("AB") + QChar(0x7F), {}, kSku},
        {{}, QStringLiteral("https://supplier.example.com/p?id=4"), std::nullopt},
        {{}, QStringLiteral("HTTPS://Supplier.example.com"), std::nullopt},
        {{}, QStringLiteral("http://supplier.example.com/p"), kLink},
        {{}, QStringLiteral("https://user@supplier.example.com/p"), kLink},
        {{}, QStringLiteral("https://user:secret@supplier.example.com"), kLink},
        {{}, QStringLiteral("https://@supplier.example.com"), kLink},
        {{}, QStringLiteral("https://supplier.example.com/a b"), kLink},
        {{}, QStringLiteral("https:///path-only"), kLink},
        {{}, QStringLiteral("supplier.example.com"), kLink},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sku.toStdString() + " | " + c.link.toStdString());
        CatalogEditorValues values(target(), std::nullopt, QStringLiteral("XAF"), random);
        values.setName(QStringLiteral("Savon"));
        values.setSalePrice(QStringLiteral("1500"));
        values.setSku(c.sku);
        values.setSourceUrl(c.link);
        if (c.message) {
            EXPECT_EQ(test::messageOf<FormatException>([&] { itemOf(values); }), *c.message);
        } else {
            const CatalogItem item = itemOf(values);
            EXPECT_EQ(item.sku(), c.sku.trimmed());
            EXPECT_EQ(item.sourceUrl(), c.link.isEmpty() ? std::nullopt : std::optional<QString>(c.link));
        }
    }
}

TEST(CatalogEditorValuesTest, PrivateFieldsCountOnlyWithCostAccess) {
    CountingRandom random;
    CatalogEditorValues values(target(), record(), QStringLiteral("EUR"), random);
    EXPECT_EQ(values.currency().code(), QStringLiteral("XAF")) << "an article keeps its own currency";
    EXPECT_EQ(values.salePrice(), QStringLiteral("1500"));
    EXPECT_TRUE(values.purchasePrice().isEmpty()) << "filled by the access check only";
    values.initializePrivate(true);
    EXPECT_EQ(values.purchasePrice(), QStringLiteral("900"));
    EXPECT_EQ(values.sourceUrl(), QStringLiteral("https://supplier.example.com/p"));
    EXPECT_FALSE(values.purchasePriceEdited());
    const CatalogItem granted = itemOf(values);
    EXPECT_EQ(granted.purchasePrice(), Money(900, currencyForCode(QStringLiteral("XAF"))));
    EXPECT_EQ(granted.id(), record().item().id());
    // Without access a link typed (or kept) is never sent, nor is a cost.
    values.setSourceUrl(QStringLiteral("http://not-checked"));
    const CatalogItem denied = itemOf(values, false);
    EXPECT_FALSE(denied.purchasePrice());
    EXPECT_FALSE(denied.sourceUrl());
    values.initializePrivate(false);
    EXPECT_TRUE(values.purchasePrice().isEmpty());
    EXPECT_TRUE(values.sourceUrl().isEmpty());
    // An empty name is the article's own refusal.
    values.setName(QStringLiteral("  "));
    EXPECT_THROW(itemOf(values), ArgumentException);
}

TEST(CatalogEditorValuesTest, OnlyANewArticleChangesItsCurrencyAndLosesItsPrices) {
    CountingRandom random;
    CatalogEditorValues created(target(), std::nullopt, QStringLiteral("XAF"), random);
    created.initializePrivate(true);
    created.setSalePrice(QStringLiteral("1500"));
    created.selectCurrency(QStringLiteral("XAF"));
    EXPECT_EQ(created.salePrice(), QStringLiteral("1500")) << "the current code changes nothing";
    EXPECT_FALSE(created.purchasePriceEdited());
    created.selectCurrency(QStringLiteral("EUR"));
    EXPECT_EQ(created.currency(), Currency(QStringLiteral("EUR"), 2));
    EXPECT_TRUE(created.salePrice().isEmpty());
    EXPECT_TRUE(created.purchasePriceEdited()) << "emptied by the change: an edit";
    created.setSalePrice(QStringLiteral("12"));
    created.setPurchasePrice(QStringLiteral("9"));
    created.selectCurrency(QStringLiteral("XAF"));
    EXPECT_TRUE(created.salePrice().isEmpty());
    EXPECT_TRUE(created.purchasePrice().isEmpty());
    const QString kFixed = QStringLiteral("Devise d’article non modifiable.");
    EXPECT_EQ(test::messageOf<FormatException>([&] { created.selectCurrency(QStringLiteral("eur")); }), kFixed);
    EXPECT_EQ(test::messageOf<FormatException>([&] { created.selectCurrency(QStringLiteral("KRW")); }), kFixed);

    // A caller's code outside the offered ones stands as given; choosing it again changes nothing.
    CatalogEditorValues korean(target(), std::nullopt, QStringLiteral("KRW"), random);
    EXPECT_EQ(korean.currency().code(), QStringLiteral("KRW"));
    EXPECT_NO_THROW(korean.selectCurrency(QStringLiteral("KRW")));

    CatalogEditorValues existing(target(), record(), QStringLiteral("XAF"), random);
    EXPECT_EQ(test::messageOf<FormatException>([&] { existing.selectCurrency(QStringLiteral("EUR")); }), kFixed);
    EXPECT_EQ(test::messageOf<FormatException>([&] { existing.selectCurrency(QStringLiteral("XAF")); }), kFixed);
}

TEST(CatalogEditorValuesTest, NewIdsAreVersionFourUuidsMadeOnce) {
    CountingRandom counting;
    EXPECT_EQ(newCatalogId(counting), QStringLiteral("00010203-0405-4607-8809-0a0b0c0d0e0f"));
    CountingRandom high(char(0xF0));
    EXPECT_EQ(newCatalogId(high), QStringLiteral("f0f1f2f3-f4f5-46f7-b8f9-fafbfcfdfeff"));

    SystemSecureRandom system;
    const QRegularExpression shape(
        QStringLiteral("\\A[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\z"));
    QSet<QString> seen;
    for (int draw = 0; draw < 500; ++draw) {
        const QString id = newCatalogId(system);
        ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 500);

    CountingRandom random;
    CatalogEditorValues values(target(), std::nullopt, QStringLiteral("XAF"), random);
    const CatalogItemId first = values.id();
    values.setName(QStringLiteral("Savon"));
    values.setSalePrice(QStringLiteral("1"));
    EXPECT_EQ(itemOf(values).id(), first);
    EXPECT_EQ(itemOf(values).id(), first) << "every attempt sends the same id";
}

TEST(CatalogEditorValuesTest, GridWidthAndMarginFollowTheirFormulas) {
    EXPECT_EQ(CatalogFieldGrid::forWidth(1200), (CatalogFieldGrid{4, 285}));
    EXPECT_EQ(CatalogFieldGrid::forWidth(250), (CatalogFieldGrid{1, 250}));
    EXPECT_EQ(CatalogFieldGrid::forWidth(2000).columns, 5);
    EXPECT_EQ(CatalogFieldGrid::forWidth(540), (CatalogFieldGrid{2, 260}));
    EXPECT_EQ(catalogEditorContentWidth(1000), 904);
    EXPECT_EQ(catalogEditorContentWidth(2000), 1600);

    const Currency usd = currencyForCode(QStringLiteral("USD"));
    struct Case {
        const char *sale;
        const char *purchase;
        QString shown;
    };
    const std::vector<Case> cases{
        {"12", "", QStringLiteral("À renseigner")},
        {" ", "3", QStringLiteral("À renseigner")},
        {"12", "3,456", QStringLiteral("Montants à vérifier")},
        {"abc", "3", QStringLiteral("Montants à vérifier")},
        {"12,50", "3", QStringLiteral("9,50 USD")},
        {"3", "12,50", QStringLiteral("-9,50 USD")},
        {"0", "4", QStringLiteral("-4,00 USD")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.sale) + " / " + c.purchase);
        EXPECT_EQ(catalogUnitMarginText(QString::fromLatin1(c.sale), QString::fromLatin1(c.purchase), usd), c.shown);
    }
}

} // namespace
} // namespace ledgra
