/*
 * Checks what ShopOperationHistoryPage::read accepts from a history reply and what it refuses with
 * a FormatException. The helpers build a valid movement and a valid page, and a case overrides
 * just the fields it is about. Besides the reply, read takes the cursor keys already used and the
 * movement ids already shown, which is how a page that repeats an earlier one is caught.
 */
#include "features/shop_operations/data/shop_operation_history_page.h"

#include "core/domain/ledgra_errors.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

// Pads n to twelve digits to fill the last group of the id, so movement(3) ends in 000000000003
// and different numbers give different ids. The changes are merged last and therefore win over the
// defaults.
Json movement(int n, const Json &changes = Json::object()) {
    Json row{{"id", QStringLiteral("eeeeeeee-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString()},
             {"occurred_at", "2026-03-01T08:30:00Z"},
             {"quantity_delta_milliunits", -2500},
             {"name", "Savon"},
             {"kind", "sale_issue"}};
    row.update(changes);
    return row;
}

// By default there is no next cursor, which makes this a valid last page. The changes replace
// top-level fields only; movements are varied through movement().
Json page(Json rows, const Json &changes = Json::object()) {
    Json reply{{"source", "youcan"}, {"history_available", true}, {"timezone", "Africa/Douala"},
               {"movements", std::move(rows)}, {"next_cursor", nullptr}};
    reply.update(changes);
    return reply;
}

// Numbers run from 1 to count, so the ids are distinct and a page of 101 is refused for its
// length, not for a duplicate.
Json manyMovements(int count) {
    Json rows = Json::array();
    for (int n = 1; n <= count; ++n) {
        rows.push_back(movement(n));
    }
    return rows;
}

TEST(ShopOperationHistoryPageTest, ReadsAPageWithItsCursorZoneAndLabels) {
    // The cursor's key joins its two fields with a colon, giving 2026-03-01T08:30:00Z:c1, while
    // its value keeps the JSON object as received.
    const Json cursor{{"occurred_at", "2026-03-01T08:30:00Z"}, {"id", "c1"}};
    const ShopOperationHistoryPage read = ShopOperationHistoryPage::read(
        page(Json::array({movement(1), movement(2, {{"name", nullptr}, {"kind", "inventory_fix"}})}),
             {{"next_cursor", cursor}}),
        {}, {});
    ASSERT_EQ(read.movements.size(), 2);
    EXPECT_EQ(read.timezone, QStringLiteral("Africa/Douala"));
    EXPECT_EQ(read.movements[0].quantityDeltaMilliunits, -2500);
    EXPECT_EQ(read.movements[0].kindLabel(), QStringLiteral("Vente"));
    // A null name is allowed and read as absent, and a kind without a label of its own falls back
    // to a general one instead of failing the page.
    EXPECT_FALSE(read.movements[1].name);
    EXPECT_EQ(read.movements[1].kindLabel(), QStringLiteral("Mouvement"));
    ASSERT_TRUE(read.nextCursor);
    EXPECT_EQ(read.nextCursor->key, QStringLiteral("2026-03-01T08:30:00Z:c1"));
    EXPECT_EQ(read.nextCursor->value, cursor);

    // A null zone means UTC, whereas a zone that is present but unknown is refused in the next
    // test.
    const ShopOperationHistoryPage absentZone = ShopOperationHistoryPage::read(
        page(Json::array(), {{"timezone", nullptr}}), {}, {});
    EXPECT_EQ(absentZone.timezone, QStringLiteral("UTC"));
    // With history_available false the movements are not examined: here the field holds 7 instead
    // of a list, and the read still succeeds with an empty page.
    const ShopOperationHistoryPage unavailable =
        ShopOperationHistoryPage::read(Json{{"history_available", false}, {"movements", 7}}, {}, {});
    EXPECT_FALSE(unavailable.available);
    EXPECT_TRUE(unavailable.movements.isEmpty());
}

TEST(ShopOperationHistoryPageTest, RefusesAPageThatDoesNotAddUp) {
    const Json cursor{{"occurred_at", "2026-03-01T08:30:00Z"}, {"id", "c1"}};
    // These match the cursor above and movement(1), and stand for what a first page has already
    // used and shown.
    const QString usedKey = QStringLiteral("2026-03-01T08:30:00Z:c1");
    const QString shownId = QStringLiteral("eeeeeeee-0000-4000-8000-000000000001");
    struct Case {
        const char *what;
        Json reply;
        // When true, read is given both the used key and the shown id.
        bool afterFirstPage;
    };
    // Each reply is meant to break one rule. The reused cursor comes with movement 5, which was
    // not shown before, and the repeated movement comes without a cursor, so the two repeat checks
    // are tested apart. 9007199254740992 is 2^53, one more than the largest quantity allowed.
    // Changing the letter case of an id does not let a duplicate through.
    const std::vector<Case> cases{
        {"101 movements", page(manyMovements(101)), false},
        {"an empty page with a cursor", page(Json::array(), {{"next_cursor", cursor}}), false},
        {"a cursor used before", page(Json::array({movement(5)}), {{"next_cursor", cursor}}), true},
        {"a movement shown before", page(Json::array({movement(1)})), true},
        {"a duplicate id in the page", page(Json::array({movement(3), movement(3)})), false},
        {"the same id in upper case", page(Json::array({movement(3), movement(3, {{"id", "EEEEEEEE-0000-4000-8000-000000000003"}})})), false},
        {"an occurred_at without zone", page(Json::array({movement(1, {{"occurred_at", "2026-03-01T08:30:00"}})})), false},
        {"an unreadable occurred_at", page(Json::array({movement(1, {{"occurred_at", "hier"}})})), false},
        {"a fractional quantity", page(Json::array({movement(1, {{"quantity_delta_milliunits", 2.5}})})), false},
        {"a quantity past 2^53-1", page(Json::array({movement(1, {{"quantity_delta_milliunits", 9007199254740992LL}})})), false},
        {"a quantity as text", page(Json::array({movement(1, {{"quantity_delta_milliunits", "12"}})})), false},
        {"an id that is no UUID", page(Json::array({movement(1, {{"id", "42"}})})), false},
        {"a name that is no text", page(Json::array({movement(1, {{"name", 7}})})), false},
        {"a movement that is no object", page(Json::array({"x"})), false},
        {"an unknown zone", page(Json::array(), {{"timezone", "Europe/Pariss"}}), false},
        {"a zone that is no text", page(Json::array(), {{"timezone", 1}}), false},
        {"movements missing", Json{{"history_available", true}}, false},
        {"a cursor that is no object", page(Json::array({movement(1)}), {{"next_cursor", "c"}}), false},
        {"availability missing", Json{{"movements", Json::array()}}, false},
    };
    for (const Case &c : cases) {
        // Names the case in a failure, since the assertion is the same for the whole table.
        SCOPED_TRACE(c.what);
        const QSet<QString> seen = c.afterFirstPage ? QSet<QString>{usedKey} : QSet<QString>{};
        const QSet<QString> shown = c.afterFirstPage ? QSet<QString>{shownId} : QSet<QString>{};
        EXPECT_THROW(ShopOperationHistoryPage::read(c.reply, seen, shown), FormatException);
    }
    // Exactly 100 and the largest exact quantities pass.
    EXPECT_EQ(ShopOperationHistoryPage::read(page(manyMovements(100)), {}, {}).movements.size(), 100);
    // The lower bound mirrors the upper one: -(2^53-1) is accepted and must come back without
    // rounding.
    EXPECT_EQ(ShopOperationHistoryPage::read(
                  page(Json::array({movement(1, {{"quantity_delta_milliunits", -9007199254740991LL}})})), {}, {})
                  .movements[0]
                  .quantityDeltaMilliunits,
              -9007199254740991LL);
}

} // namespace
} // namespace ledgra
