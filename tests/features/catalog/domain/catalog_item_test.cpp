/*
 * Checks the rules a catalog item enforces when it is constructed, and the fixed text names of its
 * kinds. The item helper fills in the id, workspace and brand, so a test supplies just the values
 * under check. A broken rule throws an argument error, which the tests compare by message,
 * argument name and offending value together. The name mapping is walked in both directions.
 */
#include "features/catalog/domain/catalog_item.h"

#include "features/catalog/catalog_test_rows.h"
#include "failure_text.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::ArgumentFailure;

// Negative amounts are allowed here: the tests build them first and leave the refusal to
// CatalogItem.
Money xaf(qint64 units) {
    return Money(units, currencyForCode(QStringLiteral("XAF")));
}

CatalogItem item(const QString &name, CatalogItemKind kind, qint64 sale, std::optional<Money> purchase,
                 bool trackStock) {
    return CatalogItem(CatalogItemId(test::articleId(1)), test::catalogWorkspace(), test::catalogBrand(), name, kind,
                       xaf(sale), std::move(purchase), trackStock, true);
}

TEST(CatalogItemTest, KeepsItsNameTrimmedAndItsOptionalTextsAsGiven) {
    // Trimming takes the newline as well as the spaces, but the SKU keeps its outer spaces. A sale
    // price of 0 is accepted, since just negative prices are refused.
    const CatalogItem built(CatalogItemId(test::articleId(1)), test::catalogWorkspace(), test::catalogBrand(),
                            QStringLiteral("  Savon noir \n"), CatalogItemKind::physicalProduct, xaf(0), std::nullopt,
                            true, false, QStringLiteral(" sku "), QString());
    EXPECT_EQ(built.name(), QStringLiteral("Savon noir"));
    EXPECT_EQ(built.sku(), QStringLiteral(" sku "));
    EXPECT_EQ(built.sourceUrl(), QString());
    EXPECT_FALSE(built.purchasePrice());
    EXPECT_EQ(built, built);
}

TEST(CatalogItemTest, RunsItsFiveChecksInOrder) {
    // In the third case -2 USD is both negative and in the wrong currency, and the negative price
    // is reported first.
    const Money usd = Money(10, currencyForCode(QStringLiteral("USD")));
    // The code matches but the digit count does not. The currencies count as different, so
    // comparing codes alone would not be enough.
    const Money xafWithTwoDigits = Money(10, Currency(QStringLiteral("XAF"), 2));
    struct Case {
        QString name;
        CatalogItemKind kind;
        qint64 sale;
        std::optional<Money> purchase;
        bool trackStock;
        ArgumentFailure expected;
    };
    const QString mixed = QStringLiteral("Les prix d’achat et de vente doivent avoir la même devise");
    const QString stock = QStringLiteral("Seul un produit physique porte directement du stock");
    // Each case also breaks every later rule, so only the order gives its message.
    const std::vector<Case> cases{
        {QStringLiteral("  "),
         CatalogItemKind::service,
         -1,
         xaf(-1),
         true,
         {QStringLiteral("Nom obligatoire"), QStringLiteral("name"), QStringLiteral("  ")}},
        {QStringLiteral("A"),
         CatalogItemKind::service,
         -1,
         xaf(-2),
         true,
         {QStringLiteral("Prix négatif"), QStringLiteral("salePrice"), QStringLiteral("-1")}},
        {QStringLiteral("A"),
         CatalogItemKind::service,
         5,
         Money(-2, usd.currency()),
         true,
         {QStringLiteral("Prix négatif"), QStringLiteral("purchasePrice"), QStringLiteral("-2")}},
        {QStringLiteral("A"),
         CatalogItemKind::service,
         5,
         usd,
         true,
         {mixed, QStringLiteral("purchasePrice"), QStringLiteral("USD")}},
        {QStringLiteral("A"),
         CatalogItemKind::service,
         5,
         xafWithTwoDigits,
         true,
         {mixed, QStringLiteral("purchasePrice"), QStringLiteral("XAF")}},
        {QStringLiteral("A"),
         CatalogItemKind::service,
         5,
         xaf(1),
         true,
         {stock, QStringLiteral("trackStock"), QStringLiteral("service")}},
        {QStringLiteral("A"),
         CatalogItemKind::bundle,
         5,
         std::nullopt,
         true,
         {stock, QStringLiteral("trackStock"), QStringLiteral("bundle")}},
    };
    // The first case reports the name untrimmed, as two spaces. The second uses -1 for the sale
    // and -2 for the purchase, so the value as well as the argument name shows which price was
    // refused.
    for (const Case &c : cases) {
        EXPECT_EQ(test::argumentFailureOf([&] { item(c.name, c.kind, c.sale, c.purchase, c.trackStock); }), c.expected);
    }
}

TEST(CatalogItemTest, KindsKeepTheirWireNamesInOrder) {
    QStringList names;
    // Each name is read back straight after it is written. The list below also pins the order, so
    // inserting or moving a kind fails the test.
    for (const CatalogItemKind kind : kCatalogItemKinds) {
        names.append(catalogItemKindWireName(kind));
        EXPECT_EQ(catalogItemKindFromWireName(names.last()), kind);
    }
    EXPECT_EQ(names,
              (QStringList{"physical_product", "service", "training", "fitness", "subscription", "bundle", "fee"}));
    // Lookup is exact: another letter case or a leading space gives an empty result, not an
    // exception.
    EXPECT_FALSE(catalogItemKindFromWireName(QStringLiteral("Service")));
    EXPECT_FALSE(catalogItemKindFromWireName(QStringLiteral(" fee")));
}

} // namespace
} // namespace ledgra
