/*
 * Checks how the catalog list is parsed, sorted, filtered, totalled, sized and summed up in words.
 * Records built in memory and a map of quantities by article id go into CatalogItemsInputs, while
 * sort, switches, filters and widths sit in CatalogItemsListState. Tests of the list hand both to
 * catalogFilteredRecords, and its result feeds the physical total, the displayed rows and the
 * summary text. Quantities are in thousandths of a unit, so 2000 reads as 2.
 */
#include "features/catalog/application/catalog_items_view.h"

#include "features/catalog/catalog_table_rows.h"

#include <gtest/gtest.h>

#include <limits>

namespace ledgra {
namespace {

using test::articleId;
using test::record;

// Keeps the order of the records, because the expectations compare sequence as well as membership.
std::vector<QString> idsOf(const std::vector<CatalogRecord> &records) {
    std::vector<QString> ids;
    for (const CatalogRecord &each : records) {
        ids.push_back(each.item().id().value());
    }
    return ids;
}

std::vector<QString> articles(std::initializer_list<int> numbers) {
    std::vector<QString> ids;
    for (int n : numbers) {
        ids.push_back(articleId(n));
    }
    return ids;
}

TEST(CatalogRecordSortTest, OrdersEachColumnThenByIdAndReversesEverythingDescending) {
    // Articles 2 and 4 have no entry, which means unknown and not zero. The quantity case
    // therefore puts 3 (-1000) before 1 (5000), then 2 and 4 by id.
    const QHash<QString, qint64> quantities{{articleId(1), 5000}, {articleId(3), -1000}};
    struct Case {
        const char *name;
        int column;
        std::vector<CatalogRecord> records;
        std::vector<QString> ascending;
    };
    // Each case gives its records in another order than the expected one, so a sort that did
    // nothing would fail. In the hexadecimal case the values are 16, 15 and -1, hence 3, 2, 1. In
    // the price case 900 XOF comes last although it lies between 100 and 2000, since amounts in
    // different currencies are not compared.
    const std::vector<Case> cases{
        {"numbers by value: 9 before 10",
         0,
         {record({.n = 1, .sku = QStringLiteral("10")}), record({.n = 2, .sku = QStringLiteral(" 9 ")})},
         articles({2, 1})},
        {"letters as text: A10 before A9",
         0,
         {record({.n = 1, .sku = QStringLiteral("A9")}), record({.n = 2, .sku = QStringLiteral("A10")})},
         articles({2, 1})},
        {"hexadecimal and signs",
         0,
         {record({.n = 1, .sku = QStringLiteral("0x10")}), record({.n = 2, .sku = QStringLiteral("15")}),
          record({.n = 3, .sku = QStringLiteral("-0x1")})},
         articles({3, 2, 1})},
        {"the physical code before the sku, absent as empty",
         0,
         {record({.n = 1, .sku = QStringLiteral("B")}), record({.n = 2, .sku = QStringLiteral("C"), .code = QStringLiteral("A")}),
          record({.n = 3})},
         articles({3, 2, 1})},
        {"known quantities first, unknown ones equal (by id)",
         2,
         {record({.n = 4}), record({.n = 1}), record({.n = 2}), record({.n = 3})},
         articles({3, 1, 2, 4})},
        {"price by amount in one currency, else by currency",
         3,
         {record({.n = 1, .price = 900, .currency = QStringLiteral("XOF")}), record({.n = 2, .price = 2000}),
          record({.n = 3, .price = 100})},
         articles({3, 2, 1})},
        {"active before inactive",
         5,
         {record({.n = 1, .active = false}), record({.n = 2})},
         articles({2, 1})},
        {"names in lower case, ties by id",
         1,
         {record({.n = 3, .name = QStringLiteral("beurre")}), record({.n = 2, .name = QStringLiteral("Beurre")}),
          record({.n = 1, .name = QStringLiteral("Argan")})},
         articles({1, 2, 3})},
    };
    for (const Case &c : cases) {
        for (bool ascending : {true, false}) {
            CatalogItemsInputs inputs{.records = c.records, .quantities = quantities};
            CatalogItemsListState state;
            state.sort = {c.column, ascending};
            // Descending must mirror the whole list, ties included: Beurre and beurre give 2, 3
            // ascending and 3, 2 descending. Reversing the column alone while ids stayed ascending
            // would fail.
            std::vector<QString> expected = c.ascending;
            if (!ascending) {
                std::reverse(expected.begin(), expected.end());
            }
            EXPECT_EQ(idsOf(catalogFilteredRecords(inputs, state)), expected)
                << c.name << (ascending ? " ascending" : " descending");
        }
    }
}

TEST(CatalogRecordSortTest, CodesParseAsSigned64BitWithAnOverflowCheck) {
    struct Case {
        const char *code;
        std::optional<qint64> value;
    };
    // Spaces around the number and a sign are accepted, also before 0x, but a space inside is not.
    // Only a lower-case 0x prefix and ASCII digits count. 0x8000000000000000 is 2^63, one past the
    // maximum, and must give no value instead of wrapping to a negative one.
    const Case cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+0x1F", 31},
        {"0xff", 255},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"0x8000000000000000", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"0X1", std::nullopt},
        {"٣", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseCatalogCodeNumber(QString::fromUtf8(c.code)), c.value) << c.code;
    }
}

TEST(CatalogItemsListStateTest, ColumnWidthsStayWithinTheirBounds) {
    // One state goes through all the calls, so each resize starts from the widths left by the one
    // before.
    CatalogItemsListState state;
    EXPECT_EQ(CatalogItemsListState::initialWidths(false), (QList<int>{110, 240, 120, 140, 90, 130, 108, 300}));
    EXPECT_EQ(CatalogItemsListState::initialWidths(true)[catalog_column::actions], 144);
    state.resize(catalog_column::code, -500, false);
    EXPECT_EQ(state.widths[catalog_column::code], 80);
    state.resize(catalog_column::sources, 1000, false);
    EXPECT_EQ(state.widths[catalog_column::sources], 650);
    state.resize(catalog_column::actions, -50, false);
    EXPECT_EQ(state.widths[catalog_column::actions], 108);
    // The last argument raises the minimum of the actions column. The width left at 108 by the
    // previous call has to grow to 144 even though the amount is negative.
    state.resize(catalog_column::actions, -50, true);
    EXPECT_EQ(state.widths[catalog_column::actions], 144);
    state.resize(catalog_column::name, std::numeric_limits<int>::min(), false);
    EXPECT_EQ(state.widths[catalog_column::name], 80) << "no overflow on a wild drag";
}

TEST(CatalogItemsFilterTest, SwitchesAndSelectorsKeepTheirRecordsAndOffersNeverCount) {
    // An article that names another one as its physical article is an offer; naming itself, as
    // article 3 does, keeps it physical. The default state hides offer 2 and the H- reference 4,
    // but keeps the inactive article 5.
    const std::vector<CatalogRecord> records{
        record({.n = 1}),
        record({.n = 2, .physicalArticle = articleId(1)}),          // an offer of article 1
        record({.n = 3, .physicalArticle = articleId(3)}),          // its own physical article
        record({.n = 4, .sku = QStringLiteral("H-12")}),            // an old reference
        record({.n = 5, .active = false, .sources = std::nullopt}), // sources not read
    };
    const QHash<QString, qint64> quantities{
        {articleId(1), 1000}, {articleId(2), 7000}, {articleId(3), 500}, {articleId(4), 250}};
    CatalogItemsInputs inputs{.records = records, .quantities = quantities};
    CatalogItemsListState state;
    EXPECT_EQ(idsOf(catalogFilteredRecords(inputs, state)), articles({1, 3, 5}));
    // 1000 + 500. Article 5 is listed but has no known quantity, so it adds nothing.
    EXPECT_EQ(catalogPhysicalTotal(catalogFilteredRecords(inputs, state), quantities).sum, 1500);

    state.commercialPages = true;
    state.oldReferences = true;
    const std::vector<CatalogRecord> all = catalogFilteredRecords(inputs, state);
    EXPECT_EQ(idsOf(all), articles({1, 2, 3, 4, 5}));
    const CatalogPhysicalTotal total = catalogPhysicalTotal(all, quantities);
    EXPECT_EQ(total.sum, 1750) << "the offer's 7 units are not counted even when shown";
    // Articles 1, 3 and 4 count, for 1000 + 500 + 250. Offer 2 is left out despite its 7000, and
    // article 5 is unknown.
    EXPECT_EQ(total.counted, 3);

    state.statusFilter = CatalogStatusFilter::inactive;
    EXPECT_EQ(idsOf(catalogFilteredRecords(inputs, state)), articles({5}));
    // The status filter has to go back to all first. Left on inactive, it would select article 5
    // by itself and the next check would prove nothing about correspondence.
    state.statusFilter = CatalogStatusFilter::all;
    state.correspondenceFilter = CorrespondenceFilter::unavailable;
    EXPECT_EQ(idsOf(catalogFilteredRecords(inputs, state)), articles({5}));
}

TEST(CatalogItemsSummaryTest, SaysHowFarTheTotalsCanBeTrusted) {
    // Article 3 is untracked, so it appears as a reference but never enters a quantity, even when
    // the map holds one for it.
    const std::vector<CatalogRecord> loaded{record({.n = 1}), record({.n = 2}), record({.n = 3, .tracked = false})};
    std::vector<CatalogRecord> whole = loaded;
    whole.push_back(record({.n = 4}));
    // 1500 and -1500 cancel out: the total is a known 0 for 2 references, which the text must tell
    // apart from an unknown quantity. With article 4 it becomes 2 for 3.
    const QHash<QString, qint64> known{{articleId(1), 1500}, {articleId(2), -1500}, {articleId(4), 2000}};
    constexpr qint64 kHuge = (qint64(1) << 53) - 1;
    // Each value is 2^53 − 1, so two of them pass the limit of exact totals and the text refuses
    // to print a sum.
    const QHash<QString, qint64> huge{{articleId(1), kHuge}, {articleId(2), kHuge}};
    struct Case {
        const char *phase;
        CatalogItemsInputs inputs;
        const char *text;
    };
    // The filter total depends on what has been read: unverified while more pages follow, in
    // progress while counting, the size of the whole set once that is present, and the loaded
    // count on the last page. The warning about displayed rows only goes away as soon as the total
    // covers everything.
    const std::vector<Case> cases{
        {"first page, more follow, no count yet",
         {.records = loaded, .hasMore = true, .readingQuantities = true},
         "3 référence(s) affichée(s) · suite disponible · Total filtres : non vérifié. Quantité physique : "
         "inconnue. Quantités des lignes affichées uniquement. Vérification du stock…"},
        {"counting",
         {.records = loaded, .quantities = known, .hasMore = true, .counting = true},
         "3 référence(s) affichée(s) · suite disponible · Total filtres : calcul en cours. Quantité physique "
         "connue : 0 pour 2 référence(s). Quantités des lignes affichées uniquement. Les quantités inconnues "
         "restent distinctes de zéro."},
        {"count complete",
         {.records = loaded, .allRecords = whole, .quantities = known, .hasMore = true},
         "3 référence(s) affichée(s) · suite disponible · Total filtres : 4. Quantité physique connue : 2 pour 3 "
         "référence(s). Les quantités inconnues restent distinctes de zéro."},
        {"last page",
         {.records = loaded, .quantities = {{articleId(3), 1000}}},
         "3 référence(s) affichée(s) · Total filtres : 3. Quantité physique : inconnue. Les quantités inconnues "
         "restent distinctes de zéro."},
        {"beyond the exact limit",
         {.records = loaded, .quantities = huge},
         "3 référence(s) affichée(s) · Total filtres : 3. Quantité physique totale hors limite exacte. Les "
         "quantités inconnues restent distinctes de zéro."},
    };
    for (const Case &c : cases) {
        const std::vector<CatalogRecord> filtered = catalogFilteredRecords(c.inputs, CatalogItemsListState{});
        // Filtered and shown can differ: with the count complete, 4 records pass the filters while
        // 3 rows are displayed, and the text needs both numbers.
        const std::vector<CatalogRecord> shown = catalogDisplayedRecords(filtered, c.inputs);
        EXPECT_EQ(catalogSummaryText(c.inputs, filtered, qsizetype(shown.size())).toStdString(), c.text) << c.phase;
    }
}

TEST(CatalogItemsSummaryTest, TheSumOfManyLargeQuantitiesDoesNotWrap) {
    std::vector<CatalogRecord> records;
    QHash<QString, qint64> quantities;
    constexpr qint64 kHuge = (qint64(1) << 53) - 1;
    for (int n = 1; n <= 10000; ++n) {
        records.push_back(record({.n = n}));
        quantities.insert(articleId(n), n % 2 ? kHuge : -kHuge + 1);
    }
    // 5000 pairs of (2^53 − 1) + (−2^53 + 2): exactly 5000, though the running
    // sum of the positive half alone passes 64 bits.
    const CatalogPhysicalTotal total = catalogPhysicalTotal(records, quantities);
    EXPECT_EQ(total.sum, Int128(5000));
    EXPECT_EQ(total.counted, 10000);
    std::vector<CatalogRecord> positives;
    // Above, each even article nearly cancels the odd one before it. Taking the odd ones alone
    // makes the running sum really leave 64 bits, and shows that the total follows the records
    // given, not every entry of the map.
    for (int n = 1; n <= 10000; n += 2) {
        positives.push_back(record({.n = n}));
    }
    // The factor is widened before multiplying, since 5000 × (2^53 − 1) is about 4.5 × 10^19 and a
    // signed 64-bit integer ends near 9.2 × 10^18.
    EXPECT_EQ(catalogPhysicalTotal(positives, quantities).sum, Int128(kHuge) * 5000);
}

TEST(CatalogItemsSummaryTest, DisplayedRowsAreTheFirstLoadedCountOfTheSortedWholeSet) {
    const std::vector<CatalogRecord> loaded{record({.n = 3, .name = QStringLiteral("C")}),
                                            record({.n = 4, .name = QStringLiteral("D")})};
    // Article 1 was not among the loaded rows but sorts first. Two rows are loaded, so the first
    // two of 1, 3, 4 are shown and the loaded article 4 drops out.
    const std::vector<CatalogRecord> whole{loaded[0], loaded[1], record({.n = 1, .name = QStringLiteral("A")})};
    const CatalogItemsInputs inputs{.records = loaded, .allRecords = whole};
    const std::vector<CatalogRecord> filtered = catalogFilteredRecords(inputs, CatalogItemsListState{});
    EXPECT_EQ(idsOf(catalogDisplayedRecords(filtered, inputs)), articles({1, 3}));
    EXPECT_EQ(catalogPriceCellText(QStringLiteral("1 500 FCFA")), QStringLiteral("1 500"));
}

} // namespace
} // namespace ledgra
