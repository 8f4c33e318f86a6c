/*
 * Checks the search, the acceptance test and the ordering applied to a list of catalogue articles.
 * article() builds an item that belongs to the shared test target, and each test varies just the
 * properties it is about.
 */
#include "features/invoices/domain/invoice_catalog_search.h"
#include "features/invoices/domain/invoice_test_support.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

// The number is padded to twelve digits to complete a UUID, so article 1 ends in 000000000001 and
// different numbers give different ids. Workspace and profile come from target(), which leaves
// currency as the one way to make an article foreign here.
ConnectedImportCatalogItem article(int n, const QString &name, std::optional<qint64> row = std::nullopt,
                                   std::optional<QString> sku = std::nullopt, const QString &currency = u"XAF"_s) {
    const InvoiceDraftTarget on = target();
    return ConnectedImportCatalogItem({.id = CatalogItemId(u"22222222-2222-4222-8222-%1"_s.arg(n, 12, 10, QLatin1Char('0'))),
                                       .workspaceId = on.workspaceId(),
                                       .businessProfileId = on.businessProfileId(),
                                       .name = name,
                                       .unitPriceMinor = 1000,
                                       .currencyCode = currency,
                                       .sku = std::move(sku),
                                       .sourceRow = row});
}

TEST(InvoiceCatalogSearch, FoldsOnlyTheFrenchAccentsAndSearchesNameAndCode) {
    // The ñ keeps its tilde but still ignores case, so "niña" finds "NIÑA" while "nina" does not
    // find "Niña". The query is trimmed, an empty one matches, and "sac coffret" matches across
    // the end of the name and the start of the code.
    const struct {
        QString query;
        QString name;
        std::optional<QString> sku;
        bool found;
    } cases[] = {
        {u"eleve"_s, u"Élève"_s, {}, true},
        {u"ca"_s, u"Ça va"_s, {}, true},
        {u"uber"_s, u"Über sac"_s, {}, true},
        {u"  KIT-0"_s, u"Coffret"_s, u"kit-01"_s, true},
        {u"nina"_s, u"Niña"_s, {}, false},
        {u"niña"_s, u"NIÑA"_s, {}, true},
        {u""_s, u"Tout"_s, {}, true},
        {u"sac coffret"_s, u"Sac"_s, u"COFFRET"_s, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(invoice_catalog::matches(article(1, c.name, {}, c.sku), c.query), c.found)
            << c.query.toStdString() << " / " << c.name.toStdString();
    }
}

TEST(InvoiceCatalogSearch, RefusesALargeOrForeignCatalogueWhole) {
    // The limit is inclusive: 2000 articles pass and the 2001st makes the whole list unacceptable.
    QList<ConnectedImportCatalogItem> full;
    for (int i = 0; i < 2000; ++i) {
        full.append(article(i, u"A"_s));
    }
    EXPECT_TRUE(invoice_catalog::acceptable(full, target()));
    full.append(article(2000, u"B"_s));
    EXPECT_FALSE(invoice_catalog::acceptable(full, target()));
    // One article in another currency is enough to refuse the list, including the article that
    // fits.
    EXPECT_FALSE(invoice_catalog::acceptable({article(1, u"A"_s), article(2, u"B"_s, {}, {}, u"USD"_s)}, target()));
}

TEST(InvoiceCatalogSearch, OrdersBySourceRowThenFoldedName) {
    // Articles with a row come first, 1 before 3, and those without follow by name. Éclair
    // precedes zèbre because names are compared folded; by raw character code É would come after
    // z.
    const auto sorted = invoice_catalog::sortedBySourceRow(
        {article(1, u"Trois"_s, 3), article(2, u"zèbre"_s), article(3, u"Un"_s, 1), article(4, u"Éclair"_s)});
    QStringList names;
    for (const auto &a : sorted) {
        names << a.name();
    }
    EXPECT_EQ(names, (QStringList{u"Un"_s, u"Trois"_s, u"Éclair"_s, u"zèbre"_s}));
}

} // namespace
} // namespace ledgra::invoice_testing
