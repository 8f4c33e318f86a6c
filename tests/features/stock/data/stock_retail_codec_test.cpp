/*
 * Checks that answers to retail stock queries are accepted when they match the question asked:
 * same workspace and store, same period, same place, and figures that add up. The builders nest:
 * scope() gives the two ids, historyAnswer() adds a complete valid history around one movement and
 * one summary line, and a test overrides the keys it cares about. read() decodes such an answer
 * against the fixed period from kFrom to kTo, and refusal() returns the text of the
 * FormatException that read() throws. Changing a default in a builder therefore affects many tests
 * at once.
 */
#include "features/stock/data/stock_retail_codec.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "failure_text.h"
#include "features/stock/stock_test_ids.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;
using Codec = StockRetailCodec;

// The two selections differ in the third field: kShop asks for the whole store, kAtLocation for a
// single location in it. An answer must name the location in the second case and leave it null in
// the first.
const StockPageSelection kShop{kStockWorkspace, kStockStore, std::nullopt, std::nullopt};
const StockPageSelection kAtLocation{kStockWorkspace, kStockStore, kStockLocation, std::nullopt};
// Both bounds carry microseconds so that a comparison cut to seconds or milliseconds would be
// noticed.
const Instant kFrom = *Instant::parseIso8601(QStringLiteral("2026-01-01T00:00:00.000001Z"));
const Instant kTo = *Instant::parseIso8601(QStringLiteral("2026-02-01T00:00:00.123456Z"));

Json scope(const Json &changes = Json::object()) {
    Json answer{{"workspace_id", kStockWorkspace.toStdString()}, {"store_id", kStockStore.toStdString()}};
    // Changes are applied last, so they can replace the two ids as well as add keys. That is how
    // the tests build an answer for another store.
    answer.update(changes);
    return answer;
}

// The quantity is text and the sku is null, so each history read with this row also covers those
// two accepted forms.
Json movement(int n, const char *occurredAt, const Json &changes = Json::object()) {
    Json row{{"id", stockIdText('d', n)},
             {"catalog_item_id", stockIdText('e', 1)},
             {"sku", nullptr},
             {"name", "Savon"},
             {"location_id", kStockLocation.toStdString()},
             {"kind", "receipt"},
             {"quantity_delta_milliunits", "9000"},
             {"occurred_at", occurredAt},
             {"recorded_at", "2026-01-10T08:00:00Z"},
             {"source_type", "receipt"},
             {"source_id", "REC-1"}};
    row.update(changes);
    return row;
}

// The defaults balance, and a test that changes one figure must keep or knowingly break this: 1000
// + 9000 - 3000 - 500 = 6500 at closing, and 6500 - 500 = 6000 available.
Json summary(const Json &changes = Json::object()) {
    Json row{{"catalog_item_id", stockIdText('e', 1)},
             {"sku", "SAV-1"},
             {"name", "Savon"},
             {"opening_milliunits", 1000},
             {"receipts_milliunits", 9000},
             {"sold_milliunits", 3000},
             {"other_milliunits", -500},
             {"closing_milliunits", 6500},
             {"current_on_hand_milliunits", 6500},
             {"current_reserved_milliunits", 500},
             {"current_available_milliunits", 6000},
             {"quantity_known", true},
             {"known_at_period_end", true}};
    row.update(changes);
    return row;
}

Json historyAnswer(const Json &changes = Json::object()) {
    // "from" is written with a +01:00 offset but is the same instant as kFrom, 00:00:00.000001
    // UTC. The valid answer thus shows that bounds are compared as instants and not as text.
    Json answer = scope({{"contract_version", 2},
                         {"location_id", kStockLocation.toStdString()},
                         {"from", "2026-01-01T01:00:00.000001+01:00"},
                         {"to", "2026-02-01T00:00:00.123456Z"},
                         {"can_view_summary", true},
                         {"summary", Json::array({summary()})},
                         {"availability", nullptr},
                         {"movements", Json::array({movement(1, "2026-01-05T10:00:00Z")})},
                         {"has_more", false},
                         {"next_cursor", nullptr},
                         {"read_at", "2026-01-10T08:00:00.5Z"}});
    // update() replaces whole top-level values: a test that passes "movements" or "summary"
    // supplies the complete list, not an addition to it.
    answer.update(changes);
    return answer;
}

StockRetailHistory read(const Json &answer, const StockPageSelection &selection = kAtLocation) {
    return Codec::history(answer, selection, kFrom, kTo);
}

QString refusal(const Json &answer, const StockPageSelection &selection = kAtLocation) {
    return messageOf<FormatException>([&] { read(answer, selection); });
}

TEST(StockRetailCodecTest, ScopeIsCheckedBeforeAnythingElse) {
    // The store, the contract version and the movements are all wrong, and the message about the
    // store must win.
    const Json otherShop = historyAnswer({{"store_id", stockIdText('b', 2)}, {"contract_version", 3}, {"movements", 1}});
    EXPECT_EQ(refusal(otherShop), QStringLiteral("Réponse stock hors boutique."));
    // A store_id of the wrong type counts as another store, while an answer that is not an object,
    // as below, gets the general message.
    EXPECT_EQ(messageOf<FormatException>([] { Codec::capabilities(scope({{"store_id", 7}}), kShop); }),
              QStringLiteral("Réponse stock hors boutique."));
    EXPECT_EQ(messageOf<FormatException>([] { Codec::policy(Json::array(), kShop); }),
              QStringLiteral("Réponse stock invalide."));
}

TEST(StockRetailCodecTest, IntegersWithinTheExactRange) {
    struct Case {
        Json value;
        std::optional<qint64> expected;
    };
    // Both ends of the exact range are given, one as a number and one as text. One step further,
    // 9007199254740992, is refused, as are 42.0 and text with an exponent.
    const std::vector<Case> cases{
        {9007199254740991, kMaxExactInteger},   {"-9007199254740991", -kMaxExactInteger},
        {"1500", 1500},                          {9007199254740992, std::nullopt},
        {1.5, std::nullopt},                     {Json::parse("42.0"), std::nullopt},
        {"1e3", std::nullopt},                   {nullptr, std::nullopt},
    };
    for (const Case &c : cases) {
        if (c.expected) {
            EXPECT_EQ(Codec::integer(c.value), *c.expected) << c.value.dump();
        } else {
            EXPECT_EQ(messageOf<FormatException>([&] { Codec::integer(c.value); }),
                      QStringLiteral("Quantité stock invalide."))
                << c.value.dump();
        }
    }
}

TEST(StockRetailCodecTest, DatesNeedTheirZone) {
    // 10:00 UTC and 11:00 at +01:00 are the same instant, so both give 1767607200 seconds.
    EXPECT_EQ(Codec::date("2026-01-05T10:00:00Z"), Instant::fromSecondsSinceEpoch(1'767'607'200));
    EXPECT_EQ(Codec::date("2026-01-05T11:00:00+01:00"), Instant::fromSecondsSinceEpoch(1'767'607'200));
    EXPECT_EQ(Codec::date("2026-01-05T10:00:00.123456Z").microsecondsSinceEpoch(), 1'767'607'200'123'456);
    // Refused in turn: a time without a zone, a day-first date, and a month 13.
    for (const Json &refused : {Json("2026-01-05T10:00:00"), Json("05/01/2026"), Json("2026-13-05T10:00:00Z")}) {
        EXPECT_EQ(messageOf<FormatException>([&] { Codec::date(refused); }), QStringLiteral("Date stock invalide."))
            << refused.dump();
    }
    // An empty string fails as text before it is looked at as a date, hence the other message.
    // textOrNull() accepts null as "no value" but throws a TypeException for a number.
    EXPECT_EQ(messageOf<FormatException>([] { Codec::date(""); }), QStringLiteral("Texte stock invalide."));
    EXPECT_THROW(Codec::textOrNull(Json(3)), TypeException);
    EXPECT_EQ(Codec::textOrNull(Json(nullptr)), std::nullopt);
}

TEST(StockRetailCodecTest, CapabilitiesAndPolicy) {
    // can_view_costs is the text "true", not a boolean, and yields false. A flag left out of the
    // answer also yields false.
    const StockRetailCapabilities read = Codec::capabilities(
        scope({{"timezone", "Africa/Douala"}, {"can_read", true}, {"can_manage", false}, {"can_view_costs", "true"}}),
        kShop);
    EXPECT_EQ(read, (StockRetailCapabilities{QStringLiteral("Africa/Douala"), true, false, false, false}));
    // can_read is stricter: 1 in place of a boolean refuses the answer instead of quietly
    // withholding the right.
    EXPECT_EQ(messageOf<FormatException>([] {
                  Codec::capabilities(scope({{"timezone", "Africa/Douala"}, {"can_read", 1}, {"can_manage", false}}),
                                      kShop);
              }),
              QStringLiteral("Droit stock invalide."));
    // The id arrives with an upper-case letter and the revision as text; they come out in lower
    // case and as the number 4.
    const StockSalesPolicy policy = Codec::policy(
        scope({{"location_id", stockIdText('C', 1)}, {"location_name", "Rayon"}, {"revision", "4"}, {"can_manage", true}}),
        kShop);
    EXPECT_EQ(policy, (StockSalesPolicy{kStockLocation, QStringLiteral("Rayon"), 4, true}));
    // A policy without a location is valid and leaves locationId empty.
    EXPECT_FALSE(Codec::policy(scope({{"revision", 0}, {"can_manage", false}}), kShop).locationId);
}

TEST(StockRetailCodecTest, TheHistoryEchoesThePeriodAndPlace) {
    const StockRetailHistory history = read(historyAnswer());
    EXPECT_EQ(history.movements().size(), 1);
    EXPECT_EQ(history.summary().size(), 1);
    EXPECT_TRUE(history.summaryVisible());
    EXPECT_TRUE(history.availability().isEmpty());
    // The ".5" of read_at is half a second, so 500000 microseconds and not 5.
    EXPECT_EQ(history.readAt().microsecondsSinceEpoch() % 1'000'000, 500'000);
    // Contract version 1 is still accepted next to version 2.
    EXPECT_EQ(read(historyAnswer({{"contract_version", 1}})).movements().size(), 1);

    const QString period = QStringLiteral("Période stock incohérente.");
    // The key has to be erased from a copy, since the changes passed to historyAnswer() can
    // replace a value but not remove its key.
    Json absent = historyAnswer();
    absent.erase("contract_version");
    EXPECT_EQ(refusal(absent), period);
    EXPECT_EQ(refusal(historyAnswer({{"contract_version", 3}})), period);
    // The version must be a JSON number. Unlike the quantities, it is not accepted as text.
    EXPECT_EQ(refusal(historyAnswer({{"contract_version", "2"}})), period);
    EXPECT_EQ(refusal(historyAnswer({{"from", "2026-01-01T00:00:00.000002Z"}})), period) << "off by 1 µs";
    // ".123" falls 456 microseconds before kTo, so the bounds must agree to the microsecond.
    EXPECT_EQ(refusal(historyAnswer({{"to", "2026-02-01T00:00:00.123Z"}})), period) << "fraction digits kept";
    EXPECT_EQ(refusal(historyAnswer({{"location_id", stockIdText('c', 2)}})), period);
    EXPECT_EQ(refusal(historyAnswer(), kShop), period) << "a whole-shop answer names no location";

    // For the whole store the answer has a null location, and its movements may then come from any
    // location, such as number 7 here.
    const Json wholeShop = historyAnswer(
        {{"location_id", nullptr},
         {"movements", Json::array({movement(1, "2026-01-05T10:00:00Z", {{"location_id", stockIdText('c', 7)}})})}});
    EXPECT_EQ(read(wholeShop, kShop).movements().front().locationId, stockId('c', 7)) << "any location of the shop";
    // The same answer to a question about one location fails on the echoed place, before its
    // movement is compared with that location.
    EXPECT_EQ(refusal(wholeShop), period);
}

TEST(StockRetailCodecTest, PagingOfTheJournal) {
    // The cursor pairs a time with an id, because several movements can share one instant. The
    // upper-case letter in the id must come back in lower case.
    const Json cursor{{"occurred_at", "2026-01-05T10:00:00.000123Z"}, {"id", stockIdText('D', 1)}};
    const QString paging = QStringLiteral("Pagination stock invalide.");
    EXPECT_FALSE(read(historyAnswer()).nextCursor());
    const StockRetailHistory more = read(historyAnswer({{"has_more", true}, {"next_cursor", cursor}}));
    ASSERT_TRUE(more.nextCursor());
    EXPECT_EQ(more.nextCursor()->afterId, stockId('d', 1));
    EXPECT_EQ(more.nextCursor()->afterOccurredAt.microsecondsSinceEpoch(), 1'767'607'200'000'123)
        << "every fraction digit kept";
    // has_more and next_cursor must agree: neither may come without the other. Even when both are
    // present, an empty page is refused, as it has no row from which to continue.
    EXPECT_EQ(refusal(historyAnswer({{"has_more", true}})), paging);
    EXPECT_EQ(refusal(historyAnswer({{"next_cursor", cursor}})), paging);
    EXPECT_EQ(refusal(historyAnswer({{"has_more", true}, {"next_cursor", cursor}, {"movements", Json::array()}})),
              paging);
    EXPECT_EQ(refusal(historyAnswer({{"has_more", "true"}})), QStringLiteral("Droit stock invalide."));
}

TEST(StockRetailCodecTest, AHiddenSummaryIsNotRead) {
    // "yes" is not the boolean true, so the summary counts as hidden. Its lines, one with a wrong
    // total and one that is a bare number, would be refused if they were read.
    const StockRetailHistory hidden = read(historyAnswer(
        {{"can_view_summary", "yes"}, {"summary", Json::array({summary({{"closing_milliunits", 1}}), 42})}}));
    EXPECT_TRUE(hidden.summary().isEmpty());
    EXPECT_FALSE(hidden.summaryVisible());
}

TEST(StockRetailCodecTest, MovementsLieInsideThePeriod) {
    const QString outside = QStringLiteral("Mouvement stock hors période ou emplacement.");
    // The period includes its start and excludes its end: a movement exactly at kFrom is accepted,
    // one a microsecond earlier is refused, and so is one exactly at kTo. Two adjoining periods
    // therefore do not both count the same movement.
    const Json atFrom = historyAnswer({{"movements", Json::array({movement(1, "2026-01-01T00:00:00.000001Z")})}});
    EXPECT_EQ(read(atFrom).movements().front().occurredAt, kFrom);
    EXPECT_EQ(refusal(historyAnswer({{"movements", Json::array({movement(1, "2026-01-01T00:00:00Z")})}})), outside);
    EXPECT_EQ(refusal(historyAnswer({{"movements", Json::array({movement(1, "2026-02-01T00:00:00.123456Z")})}})),
              outside)
        << "exactly at `to`";
    EXPECT_EQ(refusal(historyAnswer({{"movements", Json::array({movement(1, "2026-01-05T10:00:00Z",
                                                                         {{"location_id", stockIdText('c', 2)}})})}})),
              outside);
    EXPECT_EQ(refusal(historyAnswer(
                  {{"movements", Json::array({movement(1, "2026-01-05T10:00:00Z", {{"source_type", ""}})})}})),
              QStringLiteral("Texte stock invalide."));

    std::vector<Json> many;
    // 101 movements are one too many. Removing the last one leaves 100, the largest list accepted,
    // with no other change to the answer.
    for (int i = 1; i <= 101; ++i) {
        many.push_back(movement(i, "2026-01-05T10:00:00Z"));
    }
    EXPECT_EQ(refusal(historyAnswer({{"movements", many}})), QStringLiteral("Liste stock invalide."));
    many.pop_back();
    EXPECT_EQ(read(historyAnswer({{"movements", many}})).movements().size(), 100);
}

TEST(StockRetailCodecTest, TotalsAddUpExactlyNearTheLimit) {
    const qint64 big = kMaxExactInteger;
    const QString totals = QStringLiteral("Totaux stock incohérents.");
    // opening + receipts − sold + other would wrap 64 bits on the way.
    const Json near = summary({{"opening_milliunits", big},
                               {"receipts_milliunits", big},
                               {"sold_milliunits", big},
                               {"other_milliunits", 0},
                               {"closing_milliunits", big}});
    // The running sum reaches twice the largest exact integer before the sold quantity brings it
    // back: big + big - big + 0 = big. The range limits the single figures, not the steps between
    // them. The current stock stays at 6500, so it need not equal the closing figure.
    EXPECT_EQ(read(historyAnswer({{"summary", Json::array({near})}})).summary().front().closingMilliunits, big);
    // With other at -1 the result is big - 1 while the closing figure still says big. A difference
    // of one unit at this size must be noticed.
    const Json offByOne = summary({{"opening_milliunits", big},
                                   {"receipts_milliunits", big},
                                   {"sold_milliunits", big},
                                   {"other_milliunits", -1},
                                   {"closing_milliunits", big}});
    EXPECT_EQ(refusal(historyAnswer({{"summary", Json::array({offByOne})}})), totals);
    // The current figures are checked as well: 6500 - 500 is 6000, not 6001.
    EXPECT_EQ(refusal(historyAnswer({{"summary", Json::array({summary({{"current_available_milliunits", 6001}})})}})),
              totals);

    // Available must equal on hand minus reserved. Here that is -big - big, or -2 * big, while the
    // row claims -big.
    const Json availability{{"catalog_item_id", stockIdText('e', 1)},
                            {"sku", nullptr},
                            {"name", "Savon"},
                            {"current_on_hand_milliunits", -big},
                            {"current_reserved_milliunits", big},
                            {"current_available_milliunits", -big}};
    EXPECT_EQ(refusal(historyAnswer({{"availability", Json::array({availability})}})),
              QStringLiteral("Disponibilité stock incohérente."));
    // With nothing reserved, -big - 0 = -big and the row is accepted, which also shows that stock
    // on hand may be negative here.
    Json balanced = availability;
    balanced["current_reserved_milliunits"] = 0;
    EXPECT_EQ(read(historyAnswer({{"availability", Json::array({balanced})}})).availability().size(), 1);
}

} // namespace
} // namespace ledgra
