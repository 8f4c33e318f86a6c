/*
 * Checks the value types behind inventory entries, bases and the choice of a sales location,
 * without backend or controller. A base turns a count into a start instant, a day and a narrowed
 * selection. The sales location commands keep one pending command, which prepare creates or
 * returns and complete removes, so a retry repeats the first key and revision. A command then
 * judges from a freshly read context whether it took effect.
 */
#include "features/stock/application/stock_retail_intents.h"

#include "core/domain/ledgra_errors.h"
#include "failure_text.h"
#include "features/stock/stock_test_ids.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::messageOf;
using test::stockId;

// Meant for literals that parse: the optional is dereferenced without a check.
Instant at(const char *iso) {
    return *Instant::parseIso8601(QString::fromLatin1(iso));
}

// Workspace and store match kSelection, so a refusal in these tests comes from the location's
// number or its inactive flag.
StockLocation locationOf(int n, bool active = true) {
    return StockLocation(StockLocationId(stockId('c', n)), WorkspaceId(stockId('a', 1)), StoreId(stockId('b', 1)),
                         u"L%1"_s.arg(n), u"Rayon %1"_s.arg(n), StockLocationKind::store,
                         u"stock-location:"_s + stockId('c', n), false, active);
}

// Offers product 1 alone, so a base on any other product has to be refused. The revision and sales
// location are what verified() looks at.
StockRetailContext contextWith(QList<StockLocation> locations, qint64 revision = 3,
                               std::optional<QString> salesLocation = std::nullopt) {
    StockRetailContext context;
    context.capabilities.timezone = u"Africa/Douala"_s;
    context.locations = std::move(locations);
    StockRetailProduct product;
    product.catalogItemId = stockId('d', 1);
    product.name = u"Savon"_s;
    context.products = {product};
    context.salesPolicy = StockSalesPolicy{salesLocation, std::nullopt, revision, true};
    return context;
}

const StockPageSelection kSelection{stockId('a', 1), stockId('b', 1), std::nullopt, u"youcan:42"_s};

TEST(StockInventoryEntryDraftTest, WithVersionKeepsTheRest) {
    const StockInventoryEntryDraft draft{stockId('d', 1), stockId('c', 1), u"Comptage"_s, stockId('e', 1),
                                         at("2025-03-01T09:00:00Z"), StockInventoryEntryMode::recount, 0,
                                         std::nullopt};
    const StockInventoryEntryDraft twice = draft.withVersion(4).withVersion(7);
    // Built by changing the one field, so the comparison fails if withVersion loses any other,
    // including the zero count and the empty optional.
    StockInventoryEntryDraft expected = draft;
    expected.expectedVersion = 7;
    EXPECT_EQ(twice, expected);
    EXPECT_EQ(stockInventoryEntryModeName(StockInventoryEntryMode::rebase), u"rebase"_s);
}

TEST(StockInventoryReferenceTest, StartsJustAfterTheCountAndNeedsItsLocation) {
    const StockInventoryReference base{stockId('d', 1), stockId('c', 2), at("2025-03-01T09:00:00Z")};
    EXPECT_EQ(base.from().toIso8601(), u"2025-03-01T09:00:00.000001Z"_s);
    // Kiritimati is 14 hours ahead: 09:00 UTC is 23:00 there, still 1 March. The next case is
    // 23:30 UTC in Douala, one hour ahead, which is 00:30 on 2 March.
    EXPECT_EQ(base.day(u"Pacific/Kiritimati"_s), QDate(2025, 3, 1));
    EXPECT_EQ(StockInventoryReference({stockId('d', 1), stockId('c', 2), at("2025-03-01T23:30:00Z")})
                  .day(u"Africa/Douala"_s),
              QDate(2025, 3, 2));

    const StockPageSelection narrowed = base.selection(kSelection, contextWith({locationOf(1), locationOf(2)}));
    // The location is filled in and the shop key is kept; losing the key would lose the online
    // shop.
    EXPECT_EQ(narrowed, (StockPageSelection{stockId('a', 1), stockId('b', 1), stockId('c', 2), u"youcan:42"_s}));

    const QString refused = u"Cette base ne correspond pas au produit et à la boutique sélectionnés."_s;
    // Three ways to be refused with the same text: the location is missing, it is present but
    // inactive, or the product is not offered.
    EXPECT_EQ(messageOf<FormatException>([&] { base.selection(kSelection, contextWith({locationOf(1)})); }), refused);
    EXPECT_EQ(messageOf<FormatException>(
                  [&] { base.selection(kSelection, contextWith({locationOf(1), locationOf(2, false)})); }),
              refused);
    const StockInventoryReference otherProduct{stockId('d', 9), stockId('c', 2), at("2025-03-01T09:00:00Z")};
    EXPECT_EQ(messageOf<FormatException>([&] { otherProduct.selection(kSelection, contextWith({locationOf(2)})); }),
              refused);
}

TEST(StockSalesLocationCommandsTest, ARetryKeepsTheFirstCommandUntilConfirmed) {
    StockSalesLocationCommands commands;
    const StockSalesPolicy policy{std::nullopt, std::nullopt, 3, true};
    const StockSalesLocationCommand first = commands.prepare(kSelection, policy, stockId('c', 1), stockId('e', 1));
    EXPECT_EQ(first, (StockSalesLocationCommand{kSelection, stockId('c', 1), stockId('e', 1), 3}));

    const StockSalesPolicy later{std::nullopt, std::nullopt, 5, true};
    // The same location is still pending, so the new key and revision 5 are ignored and the first
    // command comes back with revision 3.
    EXPECT_EQ(commands.prepare(kSelection, later, stockId('c', 1), stockId('e', 2)), first);

    // Another location is a new intent: it replaces the pending command and takes the new key and
    // the current revision.
    const StockSalesLocationCommand other = commands.prepare(kSelection, later, stockId('c', 2), stockId('e', 3));
    EXPECT_EQ(other, (StockSalesLocationCommand{kSelection, stockId('c', 2), stockId('e', 3), 5}));

    commands.complete(first); // no longer pending: nothing happens
    EXPECT_EQ(commands.pending(), other);
    commands.complete(other);
    EXPECT_FALSE(commands.pending());
    // With nothing pending, a command for the location just completed is built afresh, from
    // revision 6.
    const StockSalesPolicy after{stockId('c', 2), std::nullopt, 6, true};
    EXPECT_EQ(commands.prepare(kSelection, after, stockId('c', 2), stockId('e', 4)).expectedRevision, 6);

    // The last field is the right to manage; without it prepare throws before any command is made.
    const StockSalesPolicy readOnly{std::nullopt, std::nullopt, 6, false};
    EXPECT_EQ(messageOf<FormatException>([&] { commands.prepare(kSelection, readOnly, stockId('c', 1), u"x"_s); }),
              u"Gestion de l’emplacement des ventes non autorisée."_s);
}

TEST(StockSalesLocationCommandsTest, VerifiedNeedsTheLocationAndANewerRevision) {
    const StockSalesLocationCommand command{kSelection, stockId('c', 1), stockId('e', 1), 3};
    // The expected revision is 3, so 3 with the right location could be the state from before the
    // save. Revision 4 proves a change, but counts only together with location 1.
    EXPECT_FALSE(command.verified(contextWith({}, 3, stockId('c', 1))));
    EXPECT_FALSE(command.verified(contextWith({}, 4, stockId('c', 2))));
    EXPECT_FALSE(command.verified(contextWith({}, 4, std::nullopt)));
    EXPECT_TRUE(command.verified(contextWith({}, 4, stockId('c', 1))));
}

} // namespace
} // namespace ledgra
