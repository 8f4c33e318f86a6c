#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/instant.h"
#include "core/json/canonical_json.h"
#include "features/stock/domain/stock_location.h"
#include "features/stock/domain/stock_movement.h"
#include "features/stock/domain/stock_records.h"

#include <QString>

#include <optional>
#include <string_view>

namespace ledgra {

// Readers of the stock schema's table rows. Every fault raises FormatException
// with a short text naming the key; a missing key reads as null.
class StockRemoteCodec {
public:
    StockRemoteCodec() = delete;

    // The lower-case UUID text of a typed id; "UUID invalide pour <label>".
    static QString uuid(const EntityId &id, const QString &label);
    static std::optional<QString> optionalUuid(const Json &row, std::string_view key);
    static std::optional<Instant> optionalDateTime(const Json &row, std::string_view key);
    // A JSON integer or a decimal-integer text ("-12", never "1e3", "12.0"
    // or " 12"), within ±(2^53−1); none for anything else.
    static std::optional<qint64> exactInteger(const Json &value);
    // That integer under the key, else "Entier stock invalide: <key>".
    static qint64 integer(const Json &row, std::string_view key);
    static std::optional<qint64> optionalInteger(const Json &row, std::string_view key);
    static StockMovementKind decodeMovementKind(const QString &text);
    static StockReservationStatus reservationStatus(const QString &text);
    // The scalar answer of upsert_stock_location_v1 in any of its four shapes.
    static std::optional<Json> resultValue(const Json &reply);
    static QString uuidResult(const Json &reply);
};

// Rows to records. Keys are read in a fixed order, so the first faulty key
// decides the message; the records' own checks follow (ArgumentException).
class StockRemoteMapper {
public:
    StockRemoteMapper() = delete;

    static StockLocation location(const Json &row);
    static StockMovement movement(const Json &row);
    static StockReservationSnapshot reservation(const Json &row);
    static StockInventorySummary inventorySummary(const Json &row);
    static StockBalanceSnapshot balance(const Json &row);
    static StockReorderRule reorderRule(const Json &row, const StoreId &storeId);
};

// Movement rows without their valuation: what the read-only page may show.
class StockPrivateMovementReader {
public:
    StockPrivateMovementReader() = delete;

    // A copy with the five valuation keys set to null.
    static Json operational(const Json &row);
};

} // namespace ledgra
