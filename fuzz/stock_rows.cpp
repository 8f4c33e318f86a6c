// Stock table rows: locations, movements (also without their valuation),
// reservations, inventory counts, balances and reorder rules, and the scalar
// answer of the location writer.
#include "core/domain/exact_integer.h"
#include "features/stock/data/stock_remote_codec.h"

#include "fuzz_support.h"

using namespace ledgra;

namespace {

// Tries each JSON value as every kind of stock row in turn, from locations to reorder rules, and
// checks what the mapper returns. The decoders do not depend on one another: each has its own
// fuzz::refusing call, and a value need not suit more than one. The entry point applies this to
// the whole reply and, for an array, to each element, then reads the reply once more as a single
// UUID.
void decodeRow(const Json &row) {
    fuzz::refusing([&] {
        const StockLocation location = StockRemoteMapper::location(row);
        fuzz::require(!location.allowNegativeStock(), "no location allows negative stock");
        fuzz::require(location.code().trimmed().size() <= 40, "a short code");
        // Only the store kind needs a shop; a location of another kind passes with or without one.
        fuzz::require(location.kind() != StockLocationKind::store || location.storeId(), "a store location has a shop");
    });
    fuzz::refusing([&] {
        const StockMovement movement = StockRemoteMapper::movement(row);
        fuzz::require(movement.quantityDeltaMilliunits() != 0, "a movement moves something");
        fuzz::require(isExactInteger(movement.quantityDeltaMilliunits()), "an exact quantity");
    });
    fuzz::refusing([&] {
        // The row goes through the operational reader first, then through the same mapper as
        // above. The valuation must be empty afterwards even if the row carried one.
        const StockMovement movement = StockRemoteMapper::movement(StockPrivateMovementReader::operational(row));
        fuzz::require(movement.valuation().isEmpty(), "no valuation on the operational reading");
    });
    fuzz::refusing([&] {
        const StockReservationSnapshot reservation = StockRemoteMapper::reservation(row);
        fuzz::require(isExactInteger(reservation.quantityMilliunits), "an exact reservation");
    });
    fuzz::refusing([&] {
        const StockInventorySummary inventory = StockRemoteMapper::inventorySummary(row);
        fuzz::require(inventory.lineCount() >= 1, "a count has lines");
    });
    fuzz::refusing([&] {
        const StockBalanceSnapshot balance = StockRemoteMapper::balance(row);
        fuzz::require(isExactInteger(balance.onHandMilliunits) && isExactInteger(balance.reservedMilliunits),
                      "exact balances");
    });
    fuzz::refusing([&] {
        // The shop id is passed in by the caller, not read from the row, and need not be a UUID
        // here.
        const StockReorderRule rule = StockRemoteMapper::reorderRule(row, StoreId(QStringLiteral("store")));
        // Equal thresholds are allowed, and so is a minimum of 0. A minimum of 2000 with a target
        // of 1500 must be refused.
        fuzz::require(rule.minimumAvailableMilliunits() >= 0 &&
                          rule.targetAvailableMilliunits() >= rule.minimumAvailableMilliunits(),
                      "ordered thresholds");
        fuzz::require(rule.leadTimeDays() >= 0 && rule.leadTimeDays() <= 365, "a lead time within a year");
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::lastWins);
    if (!reply) {
        return 0;
    }
    decodeRow(*reply);
    // The test matters because iterating a JSON object would visit its field values and decode
    // those as rows.
    if (reply->is_array()) {
        for (const Json &row : *reply) {
            decodeRow(row);
        }
    }
    fuzz::refusing([&] {
        const QString id = StockRemoteCodec::uuidResult(*reply);
        fuzz::require(id == id.toLower() && id.size() == 36, "a lower-case UUID");
    });
    return 0;
}
