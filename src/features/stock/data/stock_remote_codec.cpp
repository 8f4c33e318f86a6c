/*
 * Decodes stock rows and command replies from JSON into domain values and refuses those that do
 * not fit. The mapper methods read the columns through StockRemoteCodec and the shared value
 * codec, and build their object last, so a bad column stops a row before its object exists.
 * Several columns are read without keeping the value: the call is there for its check. Whole
 * numbers all pass through wholeNumber(), which sets the accepted forms and range.
 */
#include "features/stock/data/stock_remote_codec.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"

#include <QRegularExpression>

#include <limits>

namespace ledgra {

namespace {

using Values = LedgraRemoteValueCodec;

const QString kUpsertLocation = QStringLiteral("upsert_stock_location_v1");

// An absent key and a row that is not an object both give a shared null, so the optional readers
// treat absent and null alike. Otherwise the reference points into the row, which must outlive it.
const Json &field(const Json &row, std::string_view key) {
    static const Json missing;
    if (!row.is_object()) {
        return missing;
    }
    const auto found = row.find(std::string(key));
    return found == row.end() ? missing : *found;
}

// A string_view need not end in a zero byte, so the length is passed explicitly.
QString keyText(std::string_view key) {
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

// Being noreturn, it lets the decoders end in fail() without a return value after it.
[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

// Accepts a JSON integer or a string of decimal digits, within the exact range. Anything else
// gives none, even 3.0, which JSON holds as a floating-point number; the callers decide whether
// none is an error.
std::optional<qint64> wholeNumber(const Json &value) {
    // Must come before the signed test, which is also true for unsigned numbers: a value above the
    // signed 64-bit range would be read there as a wrong number. Comparing before the cast to
    // qint64 keeps the cast exact.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number <= std::uint64_t(kMaxExactInteger) ? std::optional<qint64>(qint64(number)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return isExactInteger(number) ? std::optional<qint64>(number) : std::nullopt;
    }
    if (value.is_string()) {
        // The anchors cover the whole text. "-3000" and "007" match, while "+5", "1.0", an empty
        // text and "12" followed by a line break do not; a plain $ would let that last one
        // through.
        static const QRegularExpression decimal(QStringLiteral("\\A-?[0-9]+\\z"));
        const QString text = jsonToQString(value);
        if (!decimal.match(text).hasMatch()) {
            return std::nullopt;
        }
        // Going through 128 bits lets a number too long for qint64 be refused by the range test
        // instead of wrapping round. A text that cannot be converted falls through to none.
        if (const auto wide = int128FromDecimal(text)) {
            return exactFromInt128(*wide);
        }
    }
    return std::nullopt;
}

// The comparison is exact and case-sensitive, and an unknown status throws rather than falling
// back to draft, so a new backend status has to be added here first.
StockInventoryStatus inventoryStatus(const QString &text) {
    if (text == u"draft") {
        return StockInventoryStatus::draft;
    }
    if (text == u"finalized") {
        return StockInventoryStatus::finalized;
    }
    if (text == u"cancelled") {
        return StockInventoryStatus::cancelled;
    }
    fail(QStringLiteral("Statut inventaire inconnu"));
}

} // namespace

QString StockRemoteCodec::uuid(const EntityId &id, const QString &label) {
    return Values::uuid(id.value(), label);
}

// Only null or absent gives none. A value that is present is handed to the strict reader, so it is
// not quietly taken for a missing id.
std::optional<QString> StockRemoteCodec::optionalUuid(const Json &row, std::string_view key) {
    if (field(row, key).is_null()) {
        return std::nullopt;
    }
    return Values::rowUuid(row, key);
}

std::optional<Instant> StockRemoteCodec::optionalDateTime(const Json &row, std::string_view key) {
    if (field(row, key).is_null()) {
        return std::nullopt;
    }
    return Values::dateTime(row, key);
}

// Leaves the decision to the caller, where integer() throws and names the column.
std::optional<qint64> StockRemoteCodec::exactInteger(const Json &value) {
    return wholeNumber(value);
}

qint64 StockRemoteCodec::integer(const Json &row, std::string_view key) {
    if (const auto value = wholeNumber(field(row, key))) {
        return *value;
    }
    fail(QStringLiteral("Entier stock invalide: ") + keyText(key));
}

// Null gives none, but a present value such as "abc" or 1.5 still throws through integer(), so bad
// data is not mistaken for no data.
std::optional<qint64> StockRemoteCodec::optionalInteger(const Json &row, std::string_view key) {
    if (field(row, key).is_null()) {
        return std::nullopt;
    }
    return integer(row, key);
}

StockMovementKind StockRemoteCodec::decodeMovementKind(const QString &text) {
    if (const auto kind = stockMovementKindFromText(text)) {
        return *kind;
    }
    fail(QStringLiteral("Type mouvement inconnu"));
}

// Looks the text up in a fixed list, case-sensitively; a text outside it throws.
StockReservationStatus StockRemoteCodec::reservationStatus(const QString &text) {
    static const std::pair<const char *, StockReservationStatus> statuses[] = {
        {"active", StockReservationStatus::active},       {"released", StockReservationStatus::released},
        {"consumed", StockReservationStatus::consumed},   {"cancelled", StockReservationStatus::cancelled},
        {"expired", StockReservationStatus::expired},
    };
    for (const auto &[name, status] : statuses) {
        if (text == QLatin1String(name)) {
            return status;
        }
    }
    fail(QStringLiteral("Statut réservation inconnu"));
}

// Finds the result in the four shapes a reply may take: "id", {"upsert_stock_location_v1": "id"},
// or either of these as the only element of an array. An array of none or of two elements gives no
// result, since no single element could be chosen.
std::optional<Json> StockRemoteCodec::resultValue(const Json &reply) {
    const std::string key = kUpsertLocation.toStdString();
    // The entry is copied whatever its type, null included; uuidResult() is what insists on a
    // string.
    const auto entryOf = [&key](const Json &object) -> std::optional<Json> {
        const auto found = object.find(key);
        return found == object.end() ? std::nullopt : std::optional<Json>(*found);
    };
    if (reply.is_string()) {
        return reply;
    }
    if (reply.is_object()) {
        return entryOf(reply);
    }
    if (reply.is_array() && reply.size() == 1) {
        const Json &only = reply.front();
        if (only.is_string()) {
            return only;
        }
        if (only.is_object()) {
            return entryOf(only);
        }
    }
    return std::nullopt;
}

// An unknown shape and an entry that is not a string fail with the same message; a string is then
// checked as a UUID under the function's name.
QString StockRemoteCodec::uuidResult(const Json &reply) {
    const std::optional<Json> value = resultValue(reply);
    if (!value || !value->is_string()) {
        fail(QStringLiteral("UUID RPC invalide"));
    }
    return Values::uuid(jsonToQString(*value), kUpsertLocation);
}

// The store is optional, so a location may belong to the workspace alone, but a kind that is not
// recognised refuses the row.
StockLocation StockRemoteMapper::location(const Json &row) {
    const QString id = Values::rowUuid(row, "id");
    const QString workspaceId = Values::rowUuid(row, "workspace_id");
    const std::optional<QString> storeId = StockRemoteCodec::optionalUuid(row, "store_id");
    const QString code = Values::text(row, "code");
    const QString name = Values::text(row, "name");
    const std::optional<StockLocationKind> kind = stockLocationKindFromText(Values::text(row, "kind"));
    if (!kind) {
        fail(QStringLiteral("Type emplacement inconnu"));
    }
    const bool allowNegativeStock = Values::boolean(row, "allow_negative_stock");
    const bool isActive = Values::boolean(row, "is_active");
    // Neither date is kept. Null or absent passes, and a present value still goes through the date
    // decoder.
    StockRemoteCodec::optionalDateTime(row, "created_at");
    StockRemoteCodec::optionalDateTime(row, "updated_at");
    // The "remote:" text is derived from the row id, so reading the same row again gives the same
    // value.
    return StockLocation(StockLocationId(id), WorkspaceId(workspaceId),
                         storeId ? std::optional<StoreId>(StoreId(*storeId)) : std::nullopt, code, name, *kind,
                         QStringLiteral("remote:") + id, allowNegativeStock, isActive);
}

StockMovement StockRemoteMapper::movement(const Json &row) {
    const QString id = Values::rowUuid(row, "id");
    const QString workspaceId = Values::rowUuid(row, "workspace_id");
    const QString locationId = Values::rowUuid(row, "location_id");
    const QString catalogItemId = Values::rowUuid(row, "catalog_item_id");
    const StockMovementKind kind = StockRemoteCodec::decodeMovementKind(Values::text(row, "kind"));
    // The sign is kept: -3000 and "-3000" both decode to a movement of -3000 milliunits.
    const qint64 quantity = StockRemoteCodec::integer(row, "quantity_delta_milliunits");
    const QString sourceType = Values::text(row, "source_type");
    const QString sourceId = Values::text(row, "source_id");
    const QString idempotencyKey = Values::text(row, "idempotency_key");
    const Instant occurredAt = Values::dateTime(row, "occurred_at");
    // The movement does not carry the actor, the correlation or the reason. The actor goes through
    // the required reader, the other two through optional ones.
    Values::rowUuid(row, "actor_id");
    Values::optionalText(row, "correlation_id");
    Values::optionalText(row, "reason");
    // Each of the five valuation columns may be missing on its own. A row that went through
    // StockPrivateMovementReader::operational() has them all null and decodes to a movement
    // without valuation.
    StockMovementValuation valuation;
    valuation.unitCostMinor = StockRemoteCodec::optionalInteger(row, "unit_cost_minor");
    valuation.currencyCode = Values::optionalText(row, "currency_code");
    valuation.valuationVersion = StockRemoteCodec::optionalInteger(row, "valuation_version");
    if (const auto scope = StockRemoteCodec::optionalUuid(row, "valuation_scope_id")) {
        valuation.valuationScopeId = StockValuationScopeId(*scope);
    }
    valuation.valueDeltaMinor = StockRemoteCodec::optionalInteger(row, "value_delta_minor");
    return StockMovement(StockMovementId(id), WorkspaceId(workspaceId), StockLocationId(locationId),
                         CatalogItemId(catalogItemId), kind, quantity, sourceType, sourceId, idempotencyKey,
                         occurredAt, std::move(valuation));
}

StockReservationSnapshot StockRemoteMapper::reservation(const Json &row) {
    const QString id = Values::rowUuid(row, "id");
    const QString workspaceId = Values::rowUuid(row, "workspace_id");
    const QString locationId = Values::rowUuid(row, "location_id");
    const QString catalogItemId = Values::rowUuid(row, "catalog_item_id");
    const qint64 quantity = StockRemoteCodec::integer(row, "quantity_milliunits");
    // The source type and, below, the idempotency key have no place in the snapshot, yet both are
    // read as required texts.
    Values::text(row, "source_type");
    const QString sourceId = Values::text(row, "source_id");
    const StockReservationStatus status = StockRemoteCodec::reservationStatus(Values::text(row, "status"));
    Values::text(row, "idempotency_key");
    const Instant createdAt = Values::dateTime(row, "created_at");
    StockRemoteCodec::optionalDateTime(row, "expires_at");
    StockRemoteCodec::optionalDateTime(row, "updated_at");
    StockRemoteCodec::optionalUuid(row, "committed_movement_id");
    return StockReservationSnapshot{StockReservationId(id), WorkspaceId(workspaceId), StockLocationId(locationId),
                                    CatalogItemId(catalogItemId), quantity, sourceId, status, createdAt};
}

StockInventorySummary StockRemoteMapper::inventorySummary(const Json &row) {
    const QString id = Values::rowUuid(row, "id");
    const QString workspaceId = Values::rowUuid(row, "workspace_id");
    const QString locationId = Values::rowUuid(row, "location_id");
    const QString reference = Values::text(row, "reference");
    // Only the number of lines is kept: an array of 12 entries gives 12, whatever the entries
    // hold. An absent, null or empty payload is refused, so a summary has at least one line.
    const Json &lines = field(row, "request_payload");
    if (!lines.is_array() || lines.empty()) {
        fail(QStringLiteral("Lignes d’inventaire invalides"));
    }
    const StockInventoryStatus status = inventoryStatus(Values::text(row, "status"));
    const Instant countedAt = Values::dateTime(row, "counted_at");
    // Both closing dates are optional and dropped; the state of the inventory comes from the
    // status column alone.
    StockRemoteCodec::optionalDateTime(row, "finalized_at");
    StockRemoteCodec::optionalDateTime(row, "cancelled_at");
    return StockInventorySummary(StockInventoryCountId(id), WorkspaceId(workspaceId), StockLocationId(locationId),
                                 reference, qint64(lines.size()), status, countedAt);
}

StockBalanceSnapshot StockRemoteMapper::balance(const Json &row) {
    const QString workspaceId = Values::rowUuid(row, "workspace_id");
    const QString locationId = Values::rowUuid(row, "location_id");
    const QString catalogItemId = Values::rowUuid(row, "catalog_item_id");
    const qint64 onHand = StockRemoteCodec::integer(row, "on_hand_milliunits");
    const qint64 reserved = StockRemoteCodec::integer(row, "reserved_milliunits");
    // The version and the update date are required, although the snapshot keeps only the two
    // quantities and the ids.
    StockRemoteCodec::integer(row, "version");
    Values::dateTime(row, "updated_at");
    return StockBalanceSnapshot{WorkspaceId(workspaceId), StockLocationId(locationId), CatalogItemId(catalogItemId),
                                onHand, reserved};
}

// The store id is not read from the row: the caller supplies it and must pass the store that the
// rule's location belongs to.
StockReorderRule StockRemoteMapper::reorderRule(const Json &row, const StoreId &storeId) {
    const QString id = Values::rowUuid(row, "id");
    const QString workspaceId = Values::rowUuid(row, "workspace_id");
    const QString locationId = Values::rowUuid(row, "location_id");
    const QString catalogItemId = Values::rowUuid(row, "catalog_item_id");
    const qint64 minimum = StockRemoteCodec::integer(row, "minimum_available_milliunits");
    const qint64 target = StockRemoteCodec::integer(row, "target_available_milliunits");
    const qint64 leadTime = StockRemoteCodec::integer(row, "lead_time_days");
    // Checked as a boolean but not kept, so an active and an inactive row give the same rule.
    Values::boolean(row, "is_active");
    return StockReorderRule(StockReorderRuleId(id), WorkspaceId(workspaceId), storeId, StockLocationId(locationId),
                            CatalogItemId(catalogItemId), minimum, target, leadTime, QStringLiteral("remote:") + id);
}

// Blanks the valuation in a copy and leaves the caller's row as it was. The other columns stay, so
// movement() can still decode the result.
Json StockPrivateMovementReader::operational(const Json &row) {
    Json copy = row;
    if (copy.is_object()) {
        for (const char *key :
             {"unit_cost_minor", "currency_code", "valuation_version", "valuation_scope_id", "value_delta_minor"}) {
            // Assigning adds the key when it is absent. A row that had a cost and one that never
            // did therefore both show null.
            copy[key] = nullptr;
        }
    }
    return copy;
}

} // namespace ledgra
