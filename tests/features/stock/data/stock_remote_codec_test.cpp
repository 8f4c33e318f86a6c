/*
 * Checks how JSON rows from the remote side become integers, ids and stock records, and which
 * message a bad row gives. Rows come from shared builders that take a set of changes, so a test
 * spells out just the fields it bends. Refusals are compared by exception type and full French
 * text, which makes both the wording and the order of the checks part of what is fixed here. The
 * last test sends a row through the reader that blanks its valuation, then maps the result again
 * to see the effect.
 */
#include "features/stock/data/stock_remote_codec.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "failure_text.h"
#include "features/stock/stock_test_rows.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;

TEST(StockRemoteCodecTest, IntegerTakesExactIntegersAndTheirDecimalText) {
    struct Case {
        const char *what;
        Json value;
        std::optional<qint64> expected;
    };
    // The accepted range is symmetric, from -(2^53 - 1) to 2^53 - 1. Text must be plain decimal
    // digits with at most a leading minus. 42.0 parses as a floating-point number and is refused
    // although its value is whole. The largest unsigned value must not slip through as -1, which a
    // plain cast to qint64 would give.
    const std::vector<Case> cases{
        {"number", 42, 42},
        {"text", "42", 42},
        {"negative text", "-42", -42},
        {"largest exact", kMaxExactInteger, kMaxExactInteger},
        {"lowest exact", -kMaxExactInteger, -kMaxExactInteger},
        {"2^53", kMaxExactInteger + 1, std::nullopt},
        {"2^53 as text", "9007199254740992", std::nullopt},
        {"huge unsigned", std::uint64_t(18446744073709551615ull), std::nullopt},
        {"42.0", Json::parse("42.0"), std::nullopt},
        {"1.5", 1.5, std::nullopt},
        {"exponent text", "1e3", std::nullopt},
        {"padded text", " 42", std::nullopt},
        {"plus sign", "+42", std::nullopt},
        {"abc", "abc", std::nullopt},
        {"null", nullptr, std::nullopt},
        {"boolean", true, std::nullopt},
    };
    for (const Case &c : cases) {
        const Json row{{"on_hand_milliunits", c.value}};
        if (c.expected) {
            EXPECT_EQ(StockRemoteCodec::integer(row, "on_hand_milliunits"), *c.expected) << c.what;
        } else {
            // The message carries the key that was asked for, so a refused row can be traced to
            // its column.
            EXPECT_EQ(messageOf<FormatException>([&] { StockRemoteCodec::integer(row, "on_hand_milliunits"); }),
                      QStringLiteral("Entier stock invalide: on_hand_milliunits"))
                << c.what;
        }
    }
    // A missing key and an explicit null both mean "no value" here, whereas integer() above
    // refuses null.
    EXPECT_EQ(StockRemoteCodec::optionalInteger(Json::object(), "x"), std::nullopt);
    EXPECT_EQ(StockRemoteCodec::optionalInteger(Json{{"x", nullptr}}, "x"), std::nullopt);
}

TEST(StockRemoteMapperTest, TheFirstFaultyKeyDecides) {
    // Both the code and the kind are wrong: the code comes first.
    EXPECT_EQ(messageOf<FormatException>(
                  [] { StockRemoteMapper::location(locationRow(1, {{"code", " "}, {"kind", "shelf"}})); }),
              QStringLiteral("Champ texte invalide: code"));
    EXPECT_EQ(messageOf<FormatException>([] { StockRemoteMapper::location(locationRow(1, {{"kind", "shelf"}})); }),
              QStringLiteral("Type emplacement inconnu"));
    // The delta 1.5 and the date "hier" are both bad, and the message shows that the quantity is
    // judged before the date.
    EXPECT_EQ(messageOf<FormatException>([] {
                  StockRemoteMapper::movement(
                      movementRow(1, {{"quantity_delta_milliunits", 1.5}, {"occurred_at", "hier"}}));
              }),
              QStringLiteral("Entier stock invalide: quantity_delta_milliunits"));
    EXPECT_EQ(messageOf<FormatException>([] { StockRemoteMapper::movement(movementRow(1, {{"kind", "gift"}})); }),
              QStringLiteral("Type mouvement inconnu"));
    EXPECT_EQ(messageOf<FormatException>(
                  [] { StockRemoteMapper::reservation(reservationRow(1, {{"status", "held"}})); }),
              QStringLiteral("Statut réservation inconnu"));
    EXPECT_EQ(messageOf<FormatException>(
                  [] { StockRemoteMapper::inventorySummary(inventoryRow(1, {{"status", "open"}})); }),
              QStringLiteral("Statut inventaire inconnu"));
    // A null version is refused rather than read as zero.
    EXPECT_EQ(messageOf<FormatException>(
                  [] { StockRemoteMapper::balance(balanceRow(1, {{"version", nullptr}})); }),
              QStringLiteral("Entier stock invalide: version"));
}

TEST(StockRemoteMapperTest, LocationRow) {
    const StockLocation location = StockRemoteMapper::location(locationRow(1, {{"code", " R1 "}}));
    EXPECT_EQ(location.code(), QStringLiteral(" R1 ")) << "kept untrimmed";
    // The key is derived from the row id with the prefix "remote:", so the same row gives the same
    // key at each reading.
    EXPECT_EQ(location.idempotencyKey(), QStringLiteral("remote:") + stockId('c', 1));
    EXPECT_EQ(location.storeId(), StoreId(kStockStore));

    // A warehouse may belong to no store: the null store_id becomes an empty optional instead of a
    // refusal.
    const StockLocation warehouse =
        StockRemoteMapper::location(locationRow(2, {{"kind", "warehouse"}, {"store_id", nullptr}}));
    EXPECT_EQ(warehouse.kind(), StockLocationKind::warehouse);
    EXPECT_FALSE(warehouse.storeId());

    // The field is a proper boolean, so the refusal is an ArgumentException about a stock rule,
    // not a FormatException about the data.
    EXPECT_EQ(messageOf<ArgumentException>(
                  [] { StockRemoteMapper::location(locationRow(1, {{"allow_negative_stock", true}})); }),
              QStringLiteral("Le stock négatif est incompatible avec la valorisation pondérée v1"));
}

TEST(StockRemoteMapperTest, InventoryLinesMustBeANonEmptyList) {
    EXPECT_EQ(StockRemoteMapper::inventorySummary(inventoryRow(1)).lineCount(), 2);
    // An empty list is refused just like a wrong type, so no summary with zero lines comes out of
    // it. The object with "lines" set to 2 shows that a count cannot stand in for the list itself.
    for (const Json &payload : {Json::array(), Json{{"lines", 2}}, Json(nullptr)}) {
        EXPECT_EQ(messageOf<FormatException>(
                      [&] { StockRemoteMapper::inventorySummary(inventoryRow(1, {{"request_payload", payload}})); }),
                  QStringLiteral("Lignes d’inventaire invalides"))
            << payload.dump();
    }
}

TEST(StockRemoteMapperTest, RowsToRecords) {
    const StockReservationSnapshot reservation = StockRemoteMapper::reservation(reservationRow(1));
    EXPECT_EQ(reservation.quantityMilliunits, 7000);
    EXPECT_EQ(reservation.sourceId, QStringLiteral("RSV-1"));
    // The quantity is sent as text and is below zero: the mapper decodes it and sets no lower
    // bound on the reserved amount.
    const StockBalanceSnapshot balance = StockRemoteMapper::balance(balanceRow(1, {{"reserved_milliunits", "-5"}}));
    EXPECT_EQ(balance.reservedMilliunits, -5);
    // An alert row serves as a rule row once an id and an active flag are set on it. The store is
    // handed over as a separate argument.
    const StockReorderRule rule =
        StockRemoteMapper::reorderRule(withChanges(alertRow(1), {{"id", stockIdText('9', 1)}, {"is_active", true}}),
                                       StoreId(kStockStore));
    EXPECT_EQ(rule.storeId(), StoreId(kStockStore));
    EXPECT_EQ(rule.idempotencyKey(), QStringLiteral("remote:") + stockId('9', 1));
    EXPECT_EQ(rule.leadTimeDays(), 7);
}

TEST(StockRemoteCodecTest, UuidResultReadsTheFourShapes) {
    // The upper-case first letter makes each accepted shape also prove that the id comes back in
    // lower case.
    const std::string id = "C" + stockIdText('c', 1).substr(1);
    const std::vector<Json> accepted{
        Json(id),
        Json::array({id}),
        Json{{"upsert_stock_location_v1", id}},
        Json::array({Json{{"upsert_stock_location_v1", id}}}),
    };
    for (const Json &reply : accepted) {
        EXPECT_EQ(StockRemoteCodec::uuidResult(reply), stockId('c', 1)) << reply.dump();
    }
    // Two ids are ambiguous, an id under another key is not searched for, and unwrapping stops
    // after one array level, so [[id]] is refused.
    const std::vector<Json> refused{Json::array({id, id}), Json{{"id", id}}, Json(nullptr), Json(42),
                                    Json::array({Json::array({id})})};
    for (const Json &reply : refused) {
        EXPECT_EQ(messageOf<FormatException>([&] { StockRemoteCodec::uuidResult(reply); }),
                  QStringLiteral("UUID RPC invalide"))
            << reply.dump();
    }
    // A bare string has an accepted shape, so it passes the unwrapping and fails as a bad UUID,
    // with a message of its own.
    EXPECT_EQ(messageOf<FormatException>([] { StockRemoteCodec::uuidResult(Json("not-a-uuid")); }),
              QStringLiteral("UUID invalide pour upsert_stock_location_v1"));
}

TEST(StockPrivateMovementReaderTest, OperationalDropsTheValuation) {
    const Json valued = movementRow(1, {{"unit_cost_minor", 1500},
                                        {"currency_code", "XAF"},
                                        {"valuation_version", 1},
                                        {"valuation_scope_id", stockIdText('f', 1)},
                                        {"value_delta_minor", 13500}});
    EXPECT_EQ(StockRemoteMapper::movement(valued).valuation().valueDeltaMinor, 13500) << "the row itself is valued";
    const Json operational = StockPrivateMovementReader::operational(valued);
    for (const char *key :
         {"unit_cost_minor", "currency_code", "valuation_version", "valuation_scope_id", "value_delta_minor"}) {
        // The keys stay in the row with null values instead of being erased. This check must stop
        // the test first, because at() throws on a missing key.
        ASSERT_TRUE(operational.contains(key));
        EXPECT_TRUE(operational.at(key).is_null()) << key;
    }
    // With the five fields null, the mapper gives an empty valuation and does not refuse the row.
    EXPECT_TRUE(StockRemoteMapper::movement(operational).valuation().isEmpty());
    EXPECT_EQ(operational.at("source_id"), valued.at("source_id"));

    // A row currency is trimmed before the movement's own check.
    const StockMovement padded = StockRemoteMapper::movement(
        movementRow(2, {{"unit_cost_minor", 0}, {"currency_code", " XAF "}, {"valuation_version", 1}}));
    EXPECT_EQ(padded.currencyCode(), QStringLiteral("XAF"));
}

} // namespace
} // namespace ledgra
