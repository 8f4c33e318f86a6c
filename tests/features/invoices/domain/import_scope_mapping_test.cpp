/*
 * Checks how store and catalogue aliases are normalized, and how a mapping built from them rejects
 * aliases that are empty or collide after normalization. A last test checks that the local preview
 * composition starts with no targets, workspace or import services.
 */
#include "failure_text.h"

#include "features/invoices/application/import_page_composition.h"
#include "features/invoices/domain/import_scope_mapping.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

const StoreId kStore(u"store-a"_s);

TEST(ImportScopeMappingTest, FoldsCaseAccentsSpacingAndPunctuation) {
    // Each run of spaces and punctuation becomes one space and the ends are trimmed, so
    // "Crème---brûlée!!" gives "creme brulee". The ligature œ becomes two letters, and an
    // apostrophe separates words.
    const struct {
        QString alias;
        QString normalized;
    } cases[] = {
        {u"  Boutique Éclat "_s, u"boutique eclat"_s},
        {u"Crème---brûlée!!"_s, u"creme brulee"_s},
        {u"Cœur d'Ô"_s, u"coeur d o"_s},
        {u"ÇA VA\tÀ l'Île"_s, u"ca va a l ile"_s},
        {u"Noël 2025"_s, u"noel 2025"_s},
        {u"¿Ÿes?"_s, u"yes"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ImportScopeMapping::normalizeAlias(c.alias), c.normalized) << c.alias.toStdString();
    }
    // Entries are stored under the normalized alias, so a lookup must use "boutique eclat" and not
    // the spelling given to the constructor.
    const ImportScopeMapping mapping({{u"Boutique Éclat"_s, kStore}}, {{u"Savon noir"_s, {u"item-1"_s, u"SAV"_s}}});
    EXPECT_EQ(mapping.storeAliases().find(u"boutique eclat"_s).value(), kStore);
    EXPECT_EQ(mapping.catalogAliases().find(u"savon noir"_s)->sku, u"SAV"_s);
}

TEST(ImportScopeMappingTest, RefusesAmbiguousAndEmptyAliasesByTheirListName) {
    // Two spellings of one alias are refused even when both lead to the same store, as in the
    // first case. The failure names the list at fault, and its message shows the normalized form.
    const struct {
        QList<std::pair<QString, StoreId>> stores;
        QList<std::pair<QString, ImportCatalogMapping>> catalog;
        QString name;
        QString message;
    } cases[] = {
        {{{u"Kora Akwa"_s, kStore}, {u"kora akwa "_s, kStore}}, {}, u"storeReferences"_s,
         u"Ambiguous normalized alias: kora akwa"_s},
        {{{u"Élan"_s, kStore}, {u"elan"_s, kStore}}, {}, u"storeReferences"_s, u"Ambiguous normalized alias: elan"_s},
        {{{u" -- !? "_s, kStore}}, {}, u"storeReferences"_s, u"Empty alias"_s},
        {{}, {{u"Sérum"_s, {}}, {u"SERUM"_s, {}}}, u"catalogReferences"_s, u"Ambiguous normalized alias: serum"_s},
        {{}, {{u"..."_s, {}}}, u"catalogReferences"_s, u"Empty alias"_s},
    };
    for (const auto &c : cases) {
        // The constructor itself does the checking, so a mapping with a bad alias never comes into
        // being.
        const test::ArgumentFailure failure =
            test::argumentFailureOf([&] { ImportScopeMapping(c.stores, c.catalog); });
        EXPECT_EQ(failure.name, c.name);
        EXPECT_EQ(failure.message, c.message);
    }
}

TEST(ImportScopeMappingTest, TheLocalPreviewHasNoTargetAndNoService) {
    const ImportPageComposition preview = ImportPageComposition::localPreview();
    EXPECT_TRUE(preview.targets.isEmpty());
    EXPECT_FALSE(preview.workspaceId.has_value());
    EXPECT_FALSE(preview.hasShopInvoiceSource());
    EXPECT_FALSE(preview.hasFormImport());
    EXPECT_FALSE(preview.loadCatalog);
}

} // namespace
} // namespace ledgra
