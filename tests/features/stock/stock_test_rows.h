/*
 * Builds complete JSON rows for the stock tables with fixed, known values, so a test spells out
 * just the fields it cares about. Each row builder fills its row from a small number and passes
 * it, with the caller's changes, through one merge step that returns the finished object. The
 * number feeds the ids and, in some rows, text fields, so the same number gives the same row
 * again. The builders keep no state between calls.
 */
#pragma once

#include "features/stock/stock_test_ids.h"

namespace ledgra::test {

// Valid rows of the stock tables, changed per case with `changes`.
inline Json withChanges(Json row, const Json &changes) {
    // The merge is shallow: a key in `changes` replaces the whole old value, nested objects
    // included, and a new key is added. A null stays in the row as null, so a test that needs a
    // missing key must erase it from the result. `changes` has to be a JSON object, as update
    // throws on other types.
    row.update(changes);
    return row;
}

// With n = 3 the code is R3 and the name Rayon 3. Workspace and store do not depend on n, so
// several rows form one store's list.
inline Json locationRow(int n, const Json &changes = Json::object()) {
    return withChanges(Json{{"id", stockIdText('c', n)},
                            {"workspace_id", kStockWorkspace.toStdString()},
                            {"store_id", kStockStore.toStdString()},
                            {"code", "R" + std::to_string(n)},
                            {"name", "Rayon " + std::to_string(n)},
                            {"kind", "store"},
                            {"allow_negative_stock", false},
                            {"is_active", true},
                            {"created_at", "2026-01-02T08:00:00Z"},
                            {"updated_at", nullptr}},
                       changes);
}

// Rows with different n share the same item and location; n = 4 gives source MVT-4 and key
// stock-receipt:4. The delta of 9000 milliunits is 9 units.
inline Json movementRow(int n, const Json &changes = Json::object()) {
    return withChanges(Json{{"id", stockIdText('d', n)},
                            {"workspace_id", kStockWorkspace.toStdString()},
                            {"location_id", kStockLocation.toStdString()},
                            {"catalog_item_id", stockIdText('e', 1)},
                            {"kind", "receipt"},
                            {"quantity_delta_milliunits", 9000},
                            {"source_type", "receipt"},
                            {"source_id", "MVT-" + std::to_string(n)},
                            {"idempotency_key", "stock-receipt:" + std::to_string(n)},
                            {"correlation_id", nullptr},
                            {"reason", nullptr},
                            {"actor_id", stockIdText('7', 1)},
                            {"occurred_at", "2026-01-03T09:00:00Z"}},
                       changes);
}

// The quantity is a JSON string here, while movementRow and balanceRow hold numbers, so readers of
// these rows meet both forms.
inline Json reservationRow(int n, const Json &changes = Json::object()) {
    return withChanges(Json{{"id", stockIdText('5', n)},
                            {"workspace_id", kStockWorkspace.toStdString()},
                            {"location_id", kStockLocation.toStdString()},
                            {"catalog_item_id", stockIdText('e', 1)},
                            {"quantity_milliunits", "7000"},
                            {"source_type", "invoice"},
                            {"source_id", "RSV-" + std::to_string(n)},
                            {"status", "active"},
                            {"idempotency_key", "reserve:" + std::to_string(n)},
                            {"expires_at", nullptr},
                            {"created_at", "2026-01-03T10:00:00Z"},
                            {"updated_at", nullptr},
                            {"committed_movement_id", nullptr}},
                       changes);
}

// A draft has neither end date set. Changing the status alone leaves both null, so a test for a
// finished inventory passes the matching date too.
inline Json inventoryRow(int n, const Json &changes = Json::object()) {
    return withChanges(Json{{"id", stockIdText('6', n)},
                            {"workspace_id", kStockWorkspace.toStdString()},
                            {"location_id", kStockLocation.toStdString()},
                            {"reference", "INV-" + std::to_string(n)},
                            {"status", "draft"},
                            {"counted_at", "2026-01-04T10:00:00Z"},
                            {"finalized_at", nullptr},
                            {"cancelled_at", nullptr},
                            {"request_payload", Json::array({Json::object(), Json::object()})}},
                       changes);
}

// A balance has no id of its own, so the argument picks the item instead. Item 1 is the one
// movementRow and reservationRow use, and 48000 on hand less 7000 reserved leaves 41000.
inline Json balanceRow(int item, const Json &changes = Json::object()) {
    return withChanges(Json{{"workspace_id", kStockWorkspace.toStdString()},
                            {"location_id", kStockLocation.toStdString()},
                            {"catalog_item_id", stockIdText('e', item)},
                            {"on_hand_milliunits", 48000},
                            {"reserved_milliunits", 7000},
                            {"version", 3},
                            {"updated_at", "2026-01-03T10:00:00Z"}},
                       changes);
}

// On hand 9000 less reserved 5000 leaves 4000, under the minimum of 5000. The figures are
// constants: changing one does not move the others.
inline Json alertRow(int n, const Json &changes = Json::object()) {
    return withChanges(Json{{"reorder_rule_id", stockIdText('9', n)},
                            {"workspace_id", kStockWorkspace.toStdString()},
                            {"store_id", kStockStore.toStdString()},
                            {"location_id", kStockLocation.toStdString()},
                            {"catalog_item_id", stockIdText('e', 2)},
                            {"minimum_available_milliunits", 5000},
                            {"target_available_milliunits", 16000},
                            {"lead_time_days", 7},
                            {"on_hand_milliunits", 9000},
                            {"reserved_milliunits", 5000},
                            {"suggested_order_milliunits", 11000},
                            {"severity", "low"}},
                       changes);
}

} // namespace ledgra::test
