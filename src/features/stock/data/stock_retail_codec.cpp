/*
 * Turns the JSON answers of the retail stock calls into typed values, or throws before any result
 * is returned. Each of capabilities, policy and history first passes its answer through scoped,
 * then fetches values with field and hands them to the small readers such as text, integer and
 * date. A missing key travels as null, so the reader chosen for it decides whether its absence is
 * refused, becomes an empty optional or counts as false. history also sends its list elements
 * through the row builders, which check figures against each other and movements against the
 * period and place asked for. No state is kept between calls.
 */
#include "features/stock/data/stock_retail_codec.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "features/stock/data/stock_remote_codec.h"

namespace ledgra {

namespace {

using Codec = StockRetailCodec;

// The messages carry accented letters, hence the UTF-8 conversion. Because it never returns,
// functions such as integer and date can end on this call without a return value.
[[noreturn]] void fail(const char *message) {
    throw FormatException(QString::fromUtf8(message));
}

// The reference points into the map given, so that map has to stay alive while the value is in
// use; the callers here pass named local copies.
const Json &at(const Json &map, std::string_view key) {
    return Codec::field(map, key);
}

// The comparison is exact, with no trimming or case folding. Null, and therefore a missing key,
// equals no expected text.
bool isTextEqual(const Json &value, const QString &expected) {
    return value.is_string() && jsonToQString(value) == expected;
}

// The keys are read one by one, so the first faulty one decides the error; the totals are compared
// once all are known to be exact integers.
StockRetailSummary summaryRow(const Json &value) {
    const Json row = Codec::object(value);
    StockRetailSummary summary;
    summary.catalogItemId = Codec::uuid(at(row, "catalog_item_id"));
    summary.sku = Codec::textOrNull(at(row, "sku"));
    summary.name = Codec::text(at(row, "name"));
    summary.openingMilliunits = Codec::integer(at(row, "opening_milliunits"));
    summary.receiptsMilliunits = Codec::integer(at(row, "receipts_milliunits"));
    summary.soldMilliunits = Codec::integer(at(row, "sold_milliunits"));
    summary.otherMilliunits = Codec::integer(at(row, "other_milliunits"));
    summary.closingMilliunits = Codec::integer(at(row, "closing_milliunits"));
    summary.currentOnHandMilliunits = Codec::integer(at(row, "current_on_hand_milliunits"));
    summary.currentReservedMilliunits = Codec::integer(at(row, "current_reserved_milliunits"));
    summary.currentAvailableMilliunits = Codec::integer(at(row, "current_available_milliunits"));
    // A missing or non-boolean mark reads as false, so the quantity counts as unknown, whereas a
    // missing quantity above refuses the whole row.
    summary.quantityKnown = Codec::flag(at(row, "quantity_known"));
    summary.knownAtPeriodEnd = Codec::flag(at(row, "known_at_period_end"));
    // Sold units arrive as an amount to subtract, while the other movements carry their own sign.
    // Opening 5000, receipts 2000, sold 1500 and other -500 must give closing 5000.
    const Int128 closing = Int128(summary.openingMilliunits) + summary.receiptsMilliunits - summary.soldMilliunits +
                           summary.otherMilliunits;
    // On hand 1000 with 1500 reserved must be sent as -500: a negative availability is accepted as
    // long as it is the exact difference.
    const Int128 available = Int128(summary.currentOnHandMilliunits) - summary.currentReservedMilliunits;
    if (closing != summary.closingMilliunits || available != summary.currentAvailableMilliunits) {
        fail("Totaux stock incohérents.");
    }
    return summary;
}

StockRetailAvailability availabilityRow(const Json &value) {
    const Json row = Codec::object(value);
    StockRetailAvailability availability;
    availability.catalogItemId = Codec::uuid(at(row, "catalog_item_id"));
    availability.sku = Codec::textOrNull(at(row, "sku"));
    availability.name = Codec::text(at(row, "name"));
    availability.currentOnHandMilliunits = Codec::integer(at(row, "current_on_hand_milliunits"));
    availability.currentReservedMilliunits = Codec::integer(at(row, "current_reserved_milliunits"));
    availability.currentAvailableMilliunits = Codec::integer(at(row, "current_available_milliunits"));
    availability.quantityKnown = Codec::flag(at(row, "quantity_known"));
    // The same rule as in summaryRow, on hand minus reserved, but these rows carry no period
    // figures to add up.
    if (Int128(availability.currentOnHandMilliunits) - availability.currentReservedMilliunits !=
        availability.currentAvailableMilliunits) {
        fail("Disponibilité stock incohérente.");
    }
    return availability;
}

// Without a locationId, movements of any place are accepted. A given one must already be trimmed
// and in lower case, because it is compared with the output of Codec::uuid.
StockRetailMovement movementRow(const Json &value, const std::optional<QString> &locationId, const Instant &from,
                                const Instant &to) {
    const Json row = Codec::object(value);
    StockRetailMovement movement;
    movement.id = Codec::uuid(at(row, "id"));
    movement.catalogItemId = Codec::uuid(at(row, "catalog_item_id"));
    movement.sku = Codec::textOrNull(at(row, "sku"));
    movement.name = Codec::text(at(row, "name"));
    movement.locationId = Codec::uuid(at(row, "location_id"));
    movement.kind = Codec::text(at(row, "kind"));
    movement.quantityDeltaMilliunits = Codec::integer(at(row, "quantity_delta_milliunits"));
    movement.occurredAt = Codec::date(at(row, "occurred_at"));
    movement.recordedAt = Codec::date(at(row, "recorded_at"));
    // The result is dropped on purpose: the call only refuses a row whose source type is missing
    // or blank.
    Codec::text(at(row, "source_type"));
    movement.sourceId = Codec::text(at(row, "source_id"));
    // The period includes its start and excludes its end: a movement at exactly from passes, one
    // at exactly to is refused. Two adjoining periods therefore never both accept the same
    // movement.
    if ((locationId && movement.locationId != *locationId) || movement.occurredAt < from ||
        !(movement.occurredAt < to)) {
        fail("Mouvement stock hors période ou emplacement.");
    }
    return movement;
}

} // namespace

const Json &StockRetailCodec::field(const Json &map, std::string_view key) {
    // Static, so that the reference returned for a missing key remains valid after the call.
    static const Json missing;
    if (!map.is_object()) {
        return missing;
    }
    const auto found = map.find(std::string(key));
    return found == map.end() ? missing : *found;
}

Json StockRetailCodec::object(const Json &value) {
    if (!value.is_object()) {
        fail("Réponse stock invalide.");
    }
    // Returns a copy, which callers keep in a local so that the references given by field have
    // something to point into.
    return value;
}

std::vector<Json> StockRetailCodec::rows(const Json &value, qsizetype max) {
    // A negative max becomes 0 and admits only an empty list; converted directly to the unsigned
    // type it would become a huge limit. The size is tested before any row is copied.
    if (!value.is_array() || value.size() > std::size_t(std::max<qsizetype>(max, 0))) {
        fail("Liste stock invalide.");
    }
    std::vector<Json> result;
    result.reserve(value.size());
    for (const Json &row : value) {
        // One element that is not a map refuses the entire list; nothing is skipped.
        result.push_back(object(row));
    }
    return result;
}

Json StockRetailCodec::scoped(const Json &value, const StockPageSelection &selection) {
    Json map = object(value);
    if (!isTextEqual(at(map, "workspace_id"), selection.workspaceId) ||
        !isTextEqual(at(map, "store_id"), selection.storeId)) {
        fail("Réponse stock hors boutique.");
    }
    return map;
}

QString StockRetailCodec::text(const Json &value) {
    // Trimming serves only the test: a text of spaces is refused, but " A " is returned with its
    // spaces.
    if (!value.is_string() || jsonToQString(value).trimmed().isEmpty()) {
        fail("Texte stock invalide.");
    }
    return jsonToQString(value);
}

std::optional<QString> StockRetailCodec::textOrNull(const Json &value) {
    // A missing key also ends here. An empty text does not: it comes back as an empty string,
    // distinct from no value.
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        throw TypeException(QStringLiteral("Texte stock invalide."));
    }
    return jsonToQString(value);
}

QString StockRetailCodec::uuid(const Json &value) {
    // text runs first, so a missing or blank id is reported as an invalid text rather than as an
    // invalid UUID.
    return LedgraRemoteValueCodec::uuid(text(value), QStringLiteral("stock"));
}

qint64 StockRetailCodec::integer(const Json &value) {
    if (const auto number = StockRemoteCodec::exactInteger(value)) {
        return *number;
    }
    fail("Quantité stock invalide.");
}

Instant StockRetailCodec::date(const Json &value) {
    // Strict: a text without its zone would otherwise be read in the local
    // time of whichever computer runs the program.
    if (const auto instant = Instant::parseIso8601(text(value))) {
        return *instant;
    }
    fail("Date stock invalide.");
}

bool StockRetailCodec::requiredBoolean(const Json &value) {
    if (!value.is_boolean()) {
        fail("Droit stock invalide.");
    }
    return value.get<bool>();
}

bool StockRetailCodec::flag(const Json &value) noexcept {
    // The kind is tested before the value is taken, so get cannot throw and the noexcept promise
    // holds.
    return value.is_boolean() && value.get<bool>();
}

StockRetailCapabilities StockRetailCodec::capabilities(const Json &value, const StockPageSelection &selection) {
    const Json answer = scoped(value, selection);
    StockRetailCapabilities capabilities;
    capabilities.timezone = text(at(answer, "timezone"));
    // The rights to read and manage must be stated, or the answer is refused. The two viewing
    // rights below merely stay closed when they are absent.
    capabilities.canRead = requiredBoolean(at(answer, "can_read"));
    capabilities.canManage = requiredBoolean(at(answer, "can_manage"));
    capabilities.canViewCosts = flag(at(answer, "can_view_costs"));
    capabilities.canViewSummary = flag(at(answer, "can_view_summary"));
    return capabilities;
}

StockSalesPolicy StockRetailCodec::policy(const Json &value, const StockPageSelection &selection) {
    const Json answer = scoped(value, selection);
    StockSalesPolicy policy;
    // A null or missing location leaves the policy without one; anything else must be a valid
    // UUID.
    if (const Json &location = at(answer, "location_id"); !location.is_null()) {
        policy.locationId = uuid(location);
    }
    policy.locationName = textOrNull(at(answer, "location_name"));
    policy.revision = integer(at(answer, "revision"));
    policy.canManage = requiredBoolean(at(answer, "can_manage"));
    return policy;
}

StockRetailHistory StockRetailCodec::history(const Json &value, const StockPageSelection &selection,
                                             const Instant &from, const Instant &to) {
    const Json answer = scoped(value, selection);
    const Json &version = at(answer, "contract_version");
    // The kind is tested first because get would also convert a fraction: 2 is accepted, 2.5 and
    // "2" are not.
    const bool knownVersion =
        version.is_number_integer() && (version.get<qint64>() == 1 || version.get<qint64>() == 2);
    const Json &location = at(answer, "location_id");
    // When no place was asked for, the answer must name none, so figures for a single place cannot
    // pass for those of the shop.
    const bool samePlace = selection.locationId ? isTextEqual(location, *selection.locationId) : location.is_null();
    if (!knownVersion || !samePlace || date(at(answer, "from")) != from || date(at(answer, "to")) != to) {
        fail("Période stock incohérente.");
    }

    const bool summaryVisible = flag(at(answer, "can_view_summary"));
    QList<StockRetailSummary> summary;
    // Without the right, any summary sent is ignored. With it, the list is required, since a
    // missing key reads as null and rows refuses that.
    if (summaryVisible) {
        for (const Json &row : rows(at(answer, "summary"))) {
            summary.append(summaryRow(row));
        }
    }
    QList<StockRetailAvailability> availability;
    // Unlike the summary, this list may be absent, but if present it must be well formed.
    if (const Json &listed = at(answer, "availability"); !listed.is_null()) {
        for (const Json &row : rows(listed)) {
            availability.append(availabilityRow(row));
        }
    }
    std::optional<QString> movementLocation;
    if (selection.locationId) {
        // movementRow compares this with an id that Codec::uuid has lower-cased, so the
        // selection's id is brought to the same form.
        movementLocation = selection.locationId->trimmed().toLower();
    }
    QList<StockRetailMovement> movements;
    // A page of 101 movements is refused outright, not cut to 100.
    for (const Json &row : rows(at(answer, "movements"), kMaxHistoryMovements)) {
        movements.append(movementRow(row, movementLocation, from, to));
    }
    const bool hasMore = requiredBoolean(at(answer, "has_more"));
    std::optional<Json> nextCursor;
    if (const Json &cursor = at(answer, "next_cursor"); !cursor.is_null()) {
        nextCursor = object(cursor);
    }
    // Both signs of a following page must agree: has_more without a cursor, or a cursor without
    // has_more, is refused. So is an empty page that announces another.
    if (hasMore != nextCursor.has_value() || (hasMore && movements.isEmpty())) {
        fail("Pagination stock invalide.");
    }
    const Instant readAt = date(at(answer, "read_at"));
    std::optional<StockHistoryCursor> cursor;
    if (nextCursor) {
        // The cursor is a pair, date and id, and both parts must be readable; a broken one refuses
        // the page already decoded.
        cursor = StockHistoryCursor{date(at(*nextCursor, "occurred_at")), uuid(at(*nextCursor, "id"))};
    }
    return StockRetailHistory(std::move(summary), std::move(movements), readAt, std::move(cursor), summaryVisible,
                              std::move(availability));
}

} // namespace ledgra
