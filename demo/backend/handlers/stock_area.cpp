// Stock (schema kelvro): the stock locations of the workspaces' shops and the
// location writer, the stock tables of a location and the reorder alerts of a
// shop, the member's stock rights in a shop, and the stock shop directory
// with its binding of shops to invoicing shops.
//
// Refusals come in the database's shapes: a missing right is 42501, a
// malformed argument or a rule the program should have kept 22023.
#include "handlers/sample_areas.h"

#include "core/domain/clock.h"
#include "sample_registry.h"
#include "sample_state.h"

#include <QCryptographicHash>

#include <algorithm>
#include <map>
#include <vector>

namespace ledgra::sample {

namespace {

// These four strings are shared by every lookup below. The first three are the keys under which
// call.state.rows() hands out a table as a list of Json rows that the handlers read and change in
// place. The last is the single refusal text for a missing membership, right or shop, so an answer
// does not tell which of them was missing.
const QString kLocations = QStringLiteral("kelvro.locations");
const QString kStockShops = QStringLiteral("kelvro.stock_shops");
const QString kStores = QStringLiteral("ledgra.stores");
const QString kDenied = QStringLiteral("kelvro_permission_denied");

// Reads a column as text for comparison. A column the row lacks is read as null instead of
// throwing, so the loops below can compare rows that were stored without some of their columns.
QString text(const Json &row, const char *column) {
    return valueText(row.value(column, Json()));
}

// Json strings are held as std::string in UTF-8, while the handlers work with QString. Text
// written to a row or an answer passes through here, and text() brings it back.
std::string utf8(const QString &value) {
    return value.toStdString();
}

// Refuses with the name of the argument at fault. It is marked noreturn, which lets callers such
// as physicalLocation end on it without a return and lets others dereference an optional after the
// test.
[[noreturn]] void invalid(const char *name) {
    throw SampleError::invalidParameter(QStringLiteral("invalid %1").arg(QLatin1String(name)));
}

// Finds the caller's own active membership and returns null when there is none. The user comes
// from the signed-in call and never from the arguments, so a request cannot name somebody else.
const Json *memberOf(const SampleCall &call, const QString &workspaceId) {
    return call.state.activeMembership(call.signedInUser().id, workspaceId);
}

// The right is derived from the role on the membership row at each call, so changing that row's
// role takes effect at the next request.
bool allows(const SampleCall &call, const Json &member, const char *permission) {
    return call.state.roleAllows(text(member, "role"), QString::fromLatin1(permission));
}

// The caller's stock right in the workspace, and for a member kept to one
// shop, that shop; the stock schema's own refusal otherwise.
const Json &requireStockRight(const SampleCall &call, const QString &workspaceId,
                              const std::optional<QString> &storeId, const char *permission) {
    // The membership and the role's right are tested before the shop. A failure of either gives
    // the same refusal as a wrong shop does further down.
    const Json *member = memberOf(call, workspaceId);
    if (!member || !allows(call, *member, permission)) {
        throw SampleError::permissionDenied(kDenied);
    }
    // A null store_id on the membership means the member covers all shops of the workspace. A
    // member kept to shop A passes only with storeId A: both B and no shop at all are refused, so
    // such a member cannot create a location that belongs to no shop.
    const Json shop = member->value("store_id", Json());
    if (!shop.is_null() && (!storeId || valueText(shop) != *storeId)) {
        throw SampleError::permissionDenied(kDenied);
    }
    // The reference is to the membership row itself, not to a copy. Callers use it to read the
    // role without looking the member up again.
    return *member;
}

// Matches on id and workspace together, so a shop of another workspace looks the same as one that
// does not exist. The result is a copy, and changing it does not change the stored shop.
std::optional<Json> storeOf(const SampleState &state, const QString &workspaceId, const QString &storeId) {
    for (const Json &store : state.rows(kStores)) {
        if (text(store, "id") == storeId && text(store, "workspace_id") == workspaceId) {
            return store;
        }
    }
    return std::nullopt;
}

// Creates or changes a location; answers its id as the scalar result. The
// same key with the same arguments replays the first answer (the ledger).
Json upsertLocation(SampleCall &call, const Json &arguments) {
    // The three ids are read first because the right depends on them. The remaining arguments are
    // examined only once the caller is known to hold manageStock for the shop asked for.
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString id = uuidArgument(arguments, "p_location_id");
    const std::optional<QString> store = optionalUuidArgument(arguments, "p_store_id");
    requireStockRight(call, workspace, store, "manageStock");
    const QString code = textArgument(arguments, "p_code").trimmed();
    const QString name = textArgument(arguments, "p_name").trimmed();
    const QString kind = textArgument(arguments, "p_kind");
    const Json allowNegative = arguments.value("p_allow_negative_stock", Json());
    const Json active = arguments.value("p_is_active", Json());
    const QString key = textArgument(arguments, "p_idempotency_key").trimmed();
    // Length is measured after trimming, so a code made of blanks counts as empty. A code of 40
    // characters passes and one of 41 is refused; the name below follows the same pattern with
    // 120.
    if (code.isEmpty() || code.size() > 40) {
        invalid("p_code");
    }
    if (name.isEmpty() || name.size() > 120) {
        invalid("p_name");
    }
    // These three kinds are the whole vocabulary. physicalLocation later tells "virtual" apart
    // from the other two, so a new kind added here would count as physical there.
    if (kind != u"store" && kind != u"warehouse" && kind != u"virtual") {
        invalid("p_kind");
    }
    // The argument has to be present, boolean and false. That is why a new row can store a plain
    // false for allow_negative_stock and why the update branch leaves the column alone.
    if (!allowNegative.is_boolean() || allowNegative.get<bool>()) {
        invalid("p_allow_negative_stock");
    }
    if (!active.is_boolean() || key.isEmpty()) {
        invalid("p_is_active");
    }
    // A "store" location needs a shop, while a "warehouse" or "virtual" one may come without.
    // Whenever a shop is given it must belong to the workspace, whatever the kind. So "warehouse"
    // with no shop passes, and "warehouse" with a shop of another workspace does not.
    if ((kind == u"store" && !store) || (store && !storeOf(call.state, workspace, *store))) {
        invalid("p_store_id");
    }
    const QString now = call.clock.now().toIso8601();
    // The rows are walked by reference because a match is changed in place. All argument checks
    // are done by now, so a refused request leaves the row as it was.
    for (Json &row : call.state.rows(kLocations)) {
        if (text(row, "id") != id) {
            continue;
        }
        // The id exists but belongs to another workspace. Refusing here prevents both an edit
        // across workspaces and a second row with the same id, which the append below would
        // otherwise create.
        if (text(row, "workspace_id") != workspace) {
            throw SampleError::permissionDenied(kDenied);
        }
        // An absent shop is written as null, not as an empty string, because readers test store_id
        // for null. The update keeps created_at, workspace_id and allow_negative_stock from the
        // first write.
        row["store_id"] = store ? Json(utf8(*store)) : Json();
        row["code"] = utf8(code);
        row["name"] = utf8(name);
        row["kind"] = utf8(kind);
        row["is_active"] = active;
        row["updated_at"] = utf8(now);
        return utf8(id);
    }
    // Reached only when no row carries the id. updated_at stays null until the first later change,
    // which tells a location never edited from one that was.
    call.state.rows(kLocations)
        .append(Json{{"id", utf8(id)},
                     {"workspace_id", utf8(workspace)},
                     {"store_id", store ? Json(utf8(*store)) : Json()},
                     {"code", utf8(code)},
                     {"name", utf8(name)},
                     {"kind", utf8(kind)},
                     {"allow_negative_stock", false},
                     {"is_active", active},
                     {"created_at", utf8(now)},
                     {"updated_at", nullptr}});
    return utf8(id);
}

// What the member may do with the stock of one shop, in the shop's zone.
Json stockCapabilities(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    const Json *member = memberOf(call, workspace);
    // The shop is looked up as well as the member, because the answer carries its time zone. An
    // unknown shop is refused with the same text as a missing membership.
    const std::optional<Json> shop = storeOf(call.state, workspace, store);
    if (!member || !shop) {
        throw SampleError::permissionDenied(kDenied);
    }
    // Unlike requireStockRight, a member kept to another shop is not refused here but answered
    // with every flag false. An administrator kept to shop A who asks about shop B gets can_read,
    // can_manage, can_view_costs and can_view_summary all false.
    const Json keptTo = member->value("store_id", Json());
    const bool inShop = keptTo.is_null() || valueText(keptTo) == store;
    const QString role = text(*member, "role");
    // Owners and administrators may see the period summary, but costs are for the owner alone.
    // stockHistory applies the same two roles to its summary, so the two conditions have to change
    // together.
    const bool privateFigures = role == u"owner" || role == u"administrator";
    return Json{{"workspace_id", utf8(workspace)},
                {"store_id", utf8(store)},
                {"timezone", shop->value("timezone", Json("Africa/Douala"))},
                {"can_read", inShop && allows(call, *member, "readStock")},
                {"can_manage", inShop && allows(call, *member, "manageStock")},
                {"can_view_costs", inShop && role == u"owner"},
                {"can_view_summary", inShop && privateFigures}};
}

// The shop's sales location (the one sales take stock from) and its revision;
// a shop that never chose one answers none at revision 0.
Json salesPolicy(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    // The plain QString converts to the optional shop argument, so a member kept to one shop can
    // read that shop's policy only. The returned row is kept to fill can_manage below.
    const Json &member = requireStockRight(call, workspace, store, "readStock");
    if (!storeOf(call.state, workspace, store)) {
        throw SampleError::permissionDenied(kDenied);
    }
    // The answer starts as "nothing chosen yet" and is overwritten only if a policy row is found.
    // Revision 0 is the value saveSalesPolicy expects from a caller making the first choice.
    Json answer{{"workspace_id", utf8(workspace)}, {"store_id", utf8(store)}, {"location_id", nullptr},
                {"location_name", nullptr}, {"revision", 0}, {"can_manage", allows(call, member, "manageStock")}};
    for (const Json &policy : call.state.rows(QStringLiteral("kelvro.store_sales_policies"))) {
        if (text(policy, "workspace_id") != workspace || text(policy, "store_id") != store) {
            continue;
        }
        answer["location_id"] = policy.value("location_id", Json());
        answer["revision"] = policy.value("revision", Json(0));
        // The name is looked up on each read instead of being stored with the policy, so a renamed
        // location shows its new name. Whether the location is still active is not tested here,
        // and if its row cannot be found the name stays null.
        for (const Json &location : call.state.rows(kLocations)) {
            if (location.value("id", Json()) == answer["location_id"]) {
                answer["location_name"] = location.value("name", Json());
            }
        }
    }
    return answer;
}

// The conflict answer for a caller working from an outdated number, used by saveSalesPolicy and
// recordStockMovement. 40001 is PostgreSQL's serialization failure code. Inventory counts answer
// their conflicts with another code and text, so a client has to tell the two apart.
[[noreturn]] void staleVersion() {
    throw SampleError::rest(409, QStringLiteral("40001"), QStringLiteral("kelvro_stock_version_conflict"));
}

// An active, physical location of the shop, else the malformed-argument refusal.
const Json &physicalLocation(const SampleCall &call, const QString &workspace, const QString &store,
                             const QString &locationId) {
    // All conditions must hold on the same row. A location without an is_active column counts as
    // inactive, and a warehouse is accepted as long as its store_id is this shop. Several callers
    // ignore the returned row and call this purely as a check.
    for (const Json &location : call.state.rows(kLocations)) {
        if (text(location, "id") == locationId && text(location, "workspace_id") == workspace &&
            text(location, "store_id") == store && location.value("is_active", false) == true &&
            text(location, "kind") != u"virtual") {
            return location;
        }
    }
    invalid("p_location_id");
}

// Chooses the shop's sales location when the revision expected is the
// current one; answers the policy as read afterwards.
Json saveSalesPolicy(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    const QString locationId = uuidArgument(arguments, "p_location_id");
    // The lower bound is 0 and not 1, because a shop without a policy is at revision 0 and its
    // first save must be able to say so.
    const qint64 expected = integerArgument(arguments, "p_expected_revision", 0, 1'000'000'000);
    requireStockRight(call, workspace, store, "manageStock");
    if (!storeOf(call.state, workspace, store)) {
        throw SampleError::permissionDenied(kDenied);
    }
    // Run before anything is written, so an inactive, virtual or foreign location cannot become
    // the one sales take stock from.
    physicalLocation(call, workspace, store, locationId);
    QList<Json> &policies = call.state.rows(QStringLiteral("kelvro.store_sales_policies"));
    // The pointer leads into the list itself, so the writes at the end change the stored row. It
    // stays null for a shop that has never chosen a location.
    Json *current = nullptr;
    for (Json &policy : policies) {
        if (text(policy, "workspace_id") == workspace && text(policy, "store_id") == store) {
            current = &policy;
        }
    }
    // Optimistic locking: the caller sends the revision it last read. The first save sends 0 and
    // leaves the row at 1. A second client still sending 0 then meets 1 and gets the conflict,
    // instead of overwriting a choice it has not seen.
    const qint64 revision = current ? current->value("revision", Json(0)).get<qint64>() : 0;
    if (expected != revision) {
        staleVersion();
    }
    // The pointer is taken from the list after the append, since it was null before. The shop's id
    // doubles as the row id, which fits one policy per shop.
    if (!current) {
        policies.append(Json{{"id", utf8(store)}, {"workspace_id", utf8(workspace)}, {"store_id", utf8(store)}});
        current = &policies.last();
    }
    (*current)["location_id"] = utf8(locationId);
    (*current)["revision"] = revision + 1;
    // The answer is built by salesPolicy from the row just written, so saving and reading give the
    // same shape, location name included.
    return salesPolicy(call, Json{{"p_workspace_id", utf8(workspace)}, {"p_store_id", utf8(store)}});
}

// Returns a pointer into the balance list, or null when the article has never had stock at the
// location. Callers read null as version 0 and quantity 0. Appending to the same table can move
// its rows, so a pointer obtained earlier must not be used after an append.
Json *balanceOf(SampleState &state, const QString &locationId, const QString &itemId) {
    for (Json &balance : state.rows(QStringLiteral("kelvro.stock_balances"))) {
        if (text(balance, "location_id") == locationId && text(balance, "catalog_item_id") == itemId) {
            return &balance;
        }
    }
    return nullptr;
}

// Matches on the workspace too, so an article of another workspace is treated as unknown. It
// returns a copy, which callers use for the currency, name and sku.
std::optional<Json> catalogItemOf(const SampleState &state, const QString &workspace, const QString &itemId) {
    for (const Json &item : state.rows(QStringLiteral("ledgra.catalog_items"))) {
        if (text(item, "id") == itemId && text(item, "workspace_id") == workspace) {
            return item;
        }
    }
    return std::nullopt;
}

// What a receipt of an article at a location will be valued against: the
// balance's version, the article's currency and whether costs may be sent.
Json prepareReceiptValuation(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    const QString locationId = uuidArgument(arguments, "p_location_id");
    const QString itemId = uuidArgument(arguments, "p_catalog_item_id");
    const Json &member = requireStockRight(call, workspace, store, "manageStock");
    // Called for its refusal only. It applies the test recordStockMovement will apply again, so a
    // location that cannot receive stock is reported before the receipt is filled in.
    physicalLocation(call, workspace, store, locationId);
    const std::optional<Json> item = catalogItemOf(call.state, workspace, itemId);
    if (!item) {
        invalid("p_catalog_item_id");
    }
    // The version answered is the present one, and 0 when no balance exists. recordStockMovement
    // wants the version after the movement, so a caller that reads 4 here sends 5, and one that
    // reads 0 sends 1. The shop serves as the valuation scope, here and on the stored movement.
    const Json *balance = balanceOf(call.state, locationId, itemId);
    return Json{{"workspace_id", utf8(workspace)},
                {"store_id", utf8(store)},
                {"valuation_scope_id", utf8(store)},
                {"location_id", utf8(locationId)},
                {"catalog_item_id", utf8(itemId)},
                {"currency_code", item->value("currency_code", Json())},
                {"can_view_costs", text(member, "role") == u"owner"},
                {"version", balance ? balance->value("version", Json(0)) : Json(0)}};
}

// Records a manual receipt: the expected version is the one the balance
// will have once the movement is applied. Answers the movement id.
Json recordStockMovement(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString movementId = uuidArgument(arguments, "p_movement_id");
    const QString locationId = uuidArgument(arguments, "p_location_id");
    const QString itemId = uuidArgument(arguments, "p_catalog_item_id");
    // The lower bound of 1 means this function can only add stock. Corrections in either direction
    // go through recordInventoryEntry, whose adjustment may be negative.
    const qint64 quantity = integerArgument(arguments, "p_quantity_delta_milliunits", 1, 999'999'999'999);
    // The minimum is 1 because the number is the version after the movement, and the lowest a
    // balance can start from is 0.
    const qint64 expected = integerArgument(arguments, "p_expected_version", 1, 1'000'000'000);
    if (textArgument(arguments, "p_kind") != u"receipt" || textArgument(arguments, "p_source_type") != u"manual_receipt") {
        invalid("p_kind");
    }
    // The request names no shop, so it is taken from the location. This has to come before the
    // right check, which needs the shop to decide about a member kept to one.
    QString store;
    for (const Json &location : call.state.rows(kLocations)) {
        if (text(location, "id") == locationId && text(location, "workspace_id") == workspace) {
            store = text(location, "store_id");
        }
    }
    if (store.isEmpty()) {
        invalid("p_location_id");
    }
    requireStockRight(call, workspace, store, "manageStock");
    // The loop above only matched id and workspace. This second look also requires the location to
    // be active and not virtual, which is a condition for booking stock on it.
    physicalLocation(call, workspace, store, locationId);
    const std::optional<Json> item = catalogItemOf(call.state, workspace, itemId);
    const QString currency = textArgument(arguments, "p_currency_code");
    // An unknown article and a currency that differs from the article's give the same refusal. The
    // currency is compared as exact text, so a difference in case is a conflict.
    if (!item || text(*item, "currency_code") != currency) {
        throw SampleError::rest(400, QStringLiteral("P0001"), QStringLiteral("kelvro_valuation_currency_conflict"));
    }
    const std::optional<Instant> occurredAt = Instant::parseIso8601(textArgument(arguments, "p_occurred_at"));
    if (!occurredAt) {
        invalid("p_occurred_at");
    }
    // Only an instant strictly after the clock is refused, so a receipt dated exactly now passes.
    // Dates in the past are accepted, and stockHistory places the movement by that date and not by
    // the time it was entered.
    if (*occurredAt > call.clock.now()) {
        throw SampleError::rest(400, QStringLiteral("P0001"), QStringLiteral("kelvro_future_movement_not_allowed"));
    }
    // The version guards against two clients booking on the same reading. With the balance at 4
    // only 5 is accepted; without a balance only 1 is. The refusals all come before the first
    // write below, so a refused receipt changes neither the balance nor the journal.
    Json *balance = balanceOf(call.state, locationId, itemId);
    const qint64 version = balance ? balance->value("version", Json(0)).get<qint64>() : 0;
    if (expected != version + 1) {
        staleVersion();
    }
    const QString now = call.clock.now().toIso8601();
    // A first receipt creates the balance at zero and then runs through the same addition as any
    // other. With 2500 received, the new row goes from 0 to 2500 and from version 0 to 1. The row
    // borrows the movement's id.
    if (!balance) {
        call.state.rows(QStringLiteral("kelvro.stock_balances"))
            .append(Json{{"id", utf8(movementId)}, {"workspace_id", utf8(workspace)}, {"store_id", utf8(store)},
                         {"location_id", utf8(locationId)}, {"catalog_item_id", utf8(itemId)},
                         {"on_hand_milliunits", 0}, {"reserved_milliunits", 0}, {"version", 0}});
        // The pointer is fetched again from the list, because the null from balanceOf does not
        // follow the append.
        balance = &call.state.rows(QStringLiteral("kelvro.stock_balances")).last();
    }
    (*balance)["on_hand_milliunits"] = balance->value("on_hand_milliunits", Json(0)).get<qint64>() + quantity;
    (*balance)["version"] = version + 1;
    (*balance)["updated_at"] = utf8(now);
    // The journal row must carry the same quantity that was added to the balance: quantityAt works
    // back from the balance by subtracting these deltas. valuation_version is the balance's
    // version after the movement, the same number the caller had to send.
    call.state.rows(QStringLiteral("kelvro.stock_movements"))
        .append(Json{{"id", utf8(movementId)},
                     {"workspace_id", utf8(workspace)},
                     {"store_id", utf8(store)},
                     {"location_id", utf8(locationId)},
                     {"catalog_item_id", utf8(itemId)},
                     {"kind", "receipt"},
                     {"quantity_delta_milliunits", quantity},
                     {"source_type", "manual_receipt"},
                     {"source_id", arguments.value("p_source_id", Json())},
                     {"idempotency_key", arguments.value("p_idempotency_key", Json())},
                     {"correlation_id", nullptr},
                     {"reason", arguments.value("p_reason", Json())},
                     {"actor_id", utf8(call.signedInUser().id)},
                     {"occurred_at", utf8(occurredAt->toIso8601())},
                     {"unit_cost_minor", arguments.value("p_unit_cost_minor", Json())},
                     {"currency_code", utf8(currency)},
                     {"valuation_version", version + 1},
                     {"valuation_scope_id", utf8(store)},
                     {"value_delta_minor", nullptr}});
    return utf8(movementId);
}

// Serves both request arguments and stored rows. The name is used only for the refusal, so a
// stored date that does not parse is reported as "occurred_at" and stops the whole read.
Instant instantOf(const Json &value, const char *name) {
    const std::optional<Instant> parsed = Instant::parseIso8601(valueText(value));
    if (!parsed) {
        invalid(name);
    }
    return *parsed;
}

// One page of a shop's (or one location's) stock journal over [from, to),
// oldest first after the cursor, with the period's figures per article for
// those who may see them and the present availability for every reader.
Json stockHistory(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    const std::optional<QString> location = optionalUuidArgument(arguments, "p_location_id");
    const std::optional<QString> onlyItem = optionalUuidArgument(arguments, "p_catalog_item_id");
    const Instant from = instantOf(arguments.value("p_from", Json()), "p_from");
    const Instant to = instantOf(arguments.value("p_to", Json()), "p_to");
    const qint64 limit = integerArgument(arguments, "p_limit", 1, 100);
    const Json afterAt = arguments.value("p_after_occurred_at", Json());
    const Json afterId = arguments.value("p_after_id", Json());
    // The cursor is a pair, since the instant alone cannot tell apart two movements of the same
    // moment, so both halves must come or neither. The period must also have some length: from
    // equal to to is refused, as is a reversed one.
    if (afterAt.is_null() != afterId.is_null() || !(from < to)) {
        invalid("p_after_id");
    }
    const Json &member = requireStockRight(call, workspace, store, "readStock");
    if (!storeOf(call.state, workspace, store)) {
        throw SampleError::permissionDenied(kDenied);
    }
    // A location of another shop is refused as a bad argument. Without this test the scope filter
    // would simply match nothing and the caller would see an empty history instead of an error.
    if (location) {
        bool inShop = false;
        for (const Json &row : call.state.rows(kLocations)) {
            inShop = inShop || (text(row, "id") == *location && text(row, "store_id") == store &&
                                text(row, "workspace_id") == workspace);
        }
        if (!inShop) {
            invalid("p_location_id");
        }
    }
    const QString role = text(member, "role");
    const bool summaryVisible = role == u"owner" || role == u"administrator";
    // One filter for movements, balances and reservations. Using the same scope for all three
    // keeps the figures of an article comparable within one answer.
    const auto inScope = [&](const Json &row) {
        return text(row, "workspace_id") == workspace && text(row, "store_id") == store &&
               (!location || text(row, "location_id") == *location) &&
               (!onlyItem || text(row, "catalog_item_id") == *onlyItem);
    };

    // Quantities in milliunits for one article. opening, receipts, sold and other come from the
    // journal and depend on the period; onHand and reserved describe the present and ignore it.
    // sold is kept as a positive number for goods that left.
    struct Figures {
        qint64 opening = 0, receipts = 0, sold = 0, other = 0, onHand = 0, reserved = 0;
    };
    std::map<QString, Figures> figures; // by catalog item id
    std::vector<std::pair<Instant, Json>> journal;
    for (const Json &row : call.state.rows(QStringLiteral("kelvro.stock_movements"))) {
        if (!inScope(row)) {
            continue;
        }
        const Instant at = instantOf(row.value("occurred_at", Json()), "occurred_at");
        const qint64 delta = row.value("quantity_delta_milliunits", Json(0)).get<qint64>();
        // The entry is created before the date is looked at. An article whose only movement falls
        // on or after the end of the period is therefore still listed, with zero period figures.
        Figures &item = figures[text(row, "catalog_item_id")];
        // Movements before the period are folded into the opening quantity and do not appear in
        // the journal. The start belongs to the period and the end does not, so two periods that
        // share a boundary never count a movement twice.
        if (at < from) {
            item.opening += delta;
        } else if (at < to) {
            const QString kind = text(row, "kind");
            if (kind == u"receipt") {
                item.receipts += delta;
            } else if (kind.startsWith(u"sale")) {
                // Every kind beginning with "sale" lands here, and the sign is turned. A sale with
                // delta -2000 raises sold by 2000, and a positive delta of such a kind lowers it.
                item.sold -= delta;
            } else {
                // Whatever is neither a receipt nor a sale keeps its own sign. The "adjustment"
                // movements written by recordInventoryEntry end up here.
                item.other += delta;
            }
            journal.emplace_back(at, row);
        }
    }
    // Balances are added up per article, so without a location filter onHand is the total over the
    // shop's locations. An article with a balance but no movement gets its entry here.
    for (const Json &row : call.state.rows(QStringLiteral("kelvro.stock_balances"))) {
        if (inScope(row)) {
            figures[text(row, "catalog_item_id")].onHand += row.value("on_hand_milliunits", Json(0)).get<qint64>();
        }
    }
    for (const Json &row : call.state.rows(QStringLiteral("kelvro.stock_reservations"))) {
        // Reservations with another status no longer hold stock back, so they must not reduce what
        // is available.
        if (inScope(row) && text(row, "status") == u"active") {
            figures[text(row, "catalog_item_id")].reserved += row.value("quantity_milliunits", Json(0)).get<qint64>();
        }
    }
    // Name and sku are read from the catalog at the time of the request. An article missing from
    // it is still shown, as "Article" with a null sku, so that its quantities are not lost from
    // the answer.
    const auto article = [&](const QString &itemId) {
        const std::optional<Json> item = catalogItemOf(call.state, workspace, itemId);
        return std::pair<Json, Json>{item ? item->value("name", Json("Article")) : Json("Article"),
                                     item ? item->value("sku", Json()) : Json()};
    };

    // Ordered by instant, then by id as text for movements of the same instant. The cursor test in
    // the loop below relies on exactly this order; changing one without the other would repeat or
    // skip movements between pages.
    std::sort(journal.begin(), journal.end(), [](const auto &a, const auto &b) {
        return a.first < b.first || (!(b.first < a.first) && text(a.second, "id") < text(b.second, "id"));
    });
    Json movements = Json::array();
    bool hasMore = false;
    for (const auto &[at, row] : journal) {
        if (!afterAt.is_null()) {
            const Instant cursorAt = instantOf(afterAt, "p_after_occurred_at");
            // Skips everything up to and including the cursor. With a cursor at 10:00 and id "b",
            // the movements of 10:00 with ids "a" and "b" are passed over, while "c" at 10:00 and
            // anything later is kept.
            if (at < cursorAt || (!(cursorAt < at) && text(row, "id") <= valueText(afterId))) {
                continue;
            }
        }
        // The test comes before the push, so has_more is set only when another movement really
        // exists. With a limit of 2, two remaining movements give false and three give true. Only
        // the list is cut: the figures were completed above and are the same on every page.
        if (qint64(movements.size()) == limit) {
            hasMore = true;
            break;
        }
        const auto [name, sku] = article(text(row, "catalog_item_id"));
        movements.push_back(Json{{"id", row.value("id", Json())},
                                 {"catalog_item_id", row.value("catalog_item_id", Json())},
                                 {"sku", sku},
                                 {"name", name},
                                 {"location_id", row.value("location_id", Json())},
                                 {"kind", row.value("kind", Json())},
                                 {"quantity_delta_milliunits", row.value("quantity_delta_milliunits", Json())},
                                 {"occurred_at", utf8(at.toIso8601())},
                                 {"recorded_at", row.value("recorded_at", Json(utf8(at.toIso8601())))},
                                 {"source_type", row.value("source_type", Json())},
                                 {"source_id", row.value("source_id", Json())}});
    }
    Json summary = Json::array();
    Json availability = Json::array();
    // The map is sorted by article id, so both lists come out in the same order on every read. The
    // loop fills the availability for each reader and the summary only for the roles allowed to
    // see it.
    for (const auto &[itemId, item] : figures) {
        const auto [name, sku] = article(itemId);
        // The closing quantity follows from the journal alone. An opening of 10000, receipts of
        // 5000, 3000 sold and -500 other give 11500. It may differ from onHand, which also
        // reflects movements after the period.
        const qint64 closing = item.opening + item.receipts - item.sold + item.other;
        if (summaryVisible) {
            summary.push_back(Json{{"catalog_item_id", utf8(itemId)},
                                   {"sku", sku},
                                   {"name", name},
                                   {"opening_milliunits", item.opening},
                                   {"receipts_milliunits", item.receipts},
                                   {"sold_milliunits", item.sold},
                                   {"other_milliunits", item.other},
                                   {"closing_milliunits", closing},
                                   {"current_on_hand_milliunits", item.onHand},
                                   {"current_reserved_milliunits", item.reserved},
                                   {"current_available_milliunits", item.onHand - item.reserved},
                                   {"quantity_known", true},
                                   {"known_at_period_end", true}});
        }
        availability.push_back(Json{{"catalog_item_id", utf8(itemId)},
                                    {"sku", sku},
                                    {"name", name},
                                    {"current_on_hand_milliunits", item.onHand},
                                    {"current_reserved_milliunits", item.reserved},
                                    {"current_available_milliunits", item.onHand - item.reserved},
                                    {"quantity_known", true}});
    }
    Json cursor = nullptr;
    // There is a last movement to read, because has_more is set only when the page is full and the
    // limit is at least 1. The next request sends these two values back as p_after_occurred_at and
    // p_after_id.
    if (hasMore) {
        const Json &last = movements.back();
        cursor = Json{{"occurred_at", last["occurred_at"]}, {"id", last["id"]}};
    }
    // The bounds are returned as they were sent, not in the clock's own format, so a caller can
    // match the answer to its request. A caller without the summary right gets an empty summary
    // and can_view_summary false, which tells it apart from a period without stock.
    return Json{{"workspace_id", utf8(workspace)},
                {"store_id", utf8(store)},
                {"contract_version", 2},
                {"location_id", location ? Json(utf8(*location)) : Json(nullptr)},
                {"from", arguments.value("p_from", Json())},
                {"to", arguments.value("p_to", Json())},
                {"can_view_summary", summaryVisible},
                {"summary", summary},
                {"availability", availability},
                {"movements", movements},
                {"has_more", hasMore},
                {"next_cursor", cursor},
                {"read_at", utf8(call.clock.now().toIso8601())}};
}

// The ledger's quantity of an article at a location at an instant: the
// present balance less what moved after it.
qint64 quantityAt(const SampleState &state, const QString &locationId, const QString &itemId, const Instant &at) {
    // Without a balance the calculation starts from 0. Otherwise it starts from the quantity on
    // hand now and undoes the later movements, so nothing before the instant needs to be read.
    qint64 quantity = 0;
    for (const Json &balance : state.rows(QStringLiteral("kelvro.stock_balances"))) {
        if (text(balance, "location_id") == locationId && text(balance, "catalog_item_id") == itemId) {
            quantity = balance.value("on_hand_milliunits", Json(0)).get<qint64>();
        }
    }
    for (const Json &movement : state.rows(QStringLiteral("kelvro.stock_movements"))) {
        const std::optional<Instant> occurred = Instant::parseIso8601(text(movement, "occurred_at"));
        // Only movements strictly after the instant are undone; one at that very instant counts as
        // already included. With 12000 on hand and later movements of +5000 and -1000, the result
        // is 12000 - 5000 + 1000 = 8000. A row whose date does not parse is left out.
        if (text(movement, "location_id") == locationId && text(movement, "catalog_item_id") == itemId && occurred &&
            *occurred > at) {
            quantity -= integerArgument(movement, "quantity_delta_milliunits", -999'999'999'999'999, 999'999'999'999'999);
        }
    }
    return quantity;
}

// The checked arguments that previewInventoryEntry and recordInventoryEntry have in common.
// expectedVersion stays empty when the line does not send one: a preview has no use for it, while
// recording refuses without it.
struct InventoryArguments {
    QString workspace;
    QString store;
    QString locationId;
    QString mode;
    Instant effectiveAt;
    QString itemId;
    qint64 counted = 0;
    std::optional<qint64> expectedVersion;
};

// Both the preview and the recording pass through here, so a count that previews without refusal
// has already met the same rules on mode, date, line, right, location and article. It writes
// nothing.
InventoryArguments inventoryArguments(SampleCall &call, const Json &arguments) {
    InventoryArguments entry;
    entry.workspace = uuidArgument(arguments, "p_workspace_id");
    entry.store = uuidArgument(arguments, "p_store_id");
    entry.locationId = uuidArgument(arguments, "p_location_id");
    entry.mode = textArgument(arguments, "p_mode");
    if (entry.mode != u"initial" && entry.mode != u"recount" && entry.mode != u"rebase") {
        invalid("p_mode");
    }
    entry.effectiveAt = instantOf(arguments.value("p_effective_at", Json()), "p_effective_at");
    // A count can be dated back but not ahead. quantityAt can undo past movements, but it has
    // nothing to work from for a date still to come.
    if (entry.effectiveAt > call.clock.now()) {
        throw SampleError::rest(400, QStringLiteral("P0001"), QStringLiteral("kelvro_future_movement_not_allowed"));
    }
    const Json lines = arguments.value("p_lines", Json());
    // Exactly one line is accepted. The code after this reads lines[0] without further tests, so
    // an empty list or a line that is not an object has to stop here.
    if (!lines.is_array() || lines.size() != 1 || !lines[0].is_object()) {
        invalid("p_lines");
    }
    entry.itemId = uuidArgument(lines[0], "catalog_item_id");
    // Zero is a valid count, meaning the shelf is empty. That differs from receipts, where the
    // quantity must be at least 1.
    entry.counted = integerArgument(lines[0], "counted_milliunits", 0, 999'999'999'999);
    // Absence is kept apart from 0, since 0 is the real version of an article that has no balance
    // yet.
    if (lines[0].contains("expected_version")) {
        entry.expectedVersion = integerArgument(lines[0], "expected_version", 0, 1'000'000'000);
    }
    // The location and the article are looked up only after the right has been confirmed, so a
    // caller without it learns nothing about whether they exist.
    requireStockRight(call, entry.workspace, entry.store, "manageStock");
    physicalLocation(call, entry.workspace, entry.store, entry.locationId);
    if (!catalogItemOf(call.state, entry.workspace, entry.itemId)) {
        invalid("catalog_item_id");
    }
    return entry;
}

// The fields shared by the preview's answer and the stored entry, built in one place so that both
// agree. The date is written from the parsed instant and so always has the same format, however
// the request spelled it.
Json inventoryScope(const InventoryArguments &entry) {
    return Json{{"workspace_id", utf8(entry.workspace)},
                {"store_id", utf8(entry.store)},
                {"location_id", utf8(entry.locationId)},
                {"mode", utf8(entry.mode)},
                {"effective_at", utf8(entry.effectiveAt.toIso8601())}};
}

// What recording a count would change: the expected quantity at its date,
// the adjustment, today's projected stock and the balance's version.
Json previewInventoryEntry(SampleCall &call, const Json &arguments) {
    const InventoryArguments entry = inventoryArguments(call, arguments);
    const Json *balance = balanceOf(call.state, entry.locationId, entry.itemId);
    const qint64 onHand = balance ? balance->value("on_hand_milliunits", Json(0)).get<qint64>() : 0;
    // The count is compared with the stock at its own date, not with the present stock. If 13000
    // are on hand now and 3000 came in after the count, the expected quantity is 10000.
    const qint64 expected = quantityAt(call.state, entry.locationId, entry.itemId, entry.effectiveAt);
    // Continuing with those numbers, a count of 8000 gives an adjustment of -2000 and a projected
    // present stock of 13000 - 2000 = 11000. The later receipt is preserved.
    const qint64 adjustment = entry.counted - expected;
    Json answer = inventoryScope(entry);
    // The pointer is not tested because inventoryArguments has already gone through
    // requireStockRight, which refuses a caller without a membership.
    answer["can_rebase"] = text(*memberOf(call, entry.workspace), "role") == u"owner";
    // expected_version is the present version of the balance, or 0 without one, and is what
    // recordInventoryEntry wants back in its line. quantity_known tells a real balance of zero
    // from an article never stocked at the location.
    answer["lines"] = Json::array({Json{{"catalog_item_id", utf8(entry.itemId)},
                                        {"counted_milliunits", entry.counted},
                                        {"expected_at_effective_milliunits", expected},
                                        {"adjustment_milliunits", adjustment},
                                        {"current_on_hand_milliunits", onHand},
                                        {"projected_current_milliunits", onHand + adjustment},
                                        {"current_reserved_milliunits",
                                         balance ? balance->value("reserved_milliunits", Json(0)) : Json(0)},
                                        {"expected_version", balance ? balance->value("version", Json(0)) : Json(0)},
                                        {"quantity_known", balance != nullptr},
                                        {"financial_approval_required", false},
                                        {"cost_configured", true}}});
    return answer;
}

// Records a count at the version its preview answered, as an adjustment
// movement; the idempotency key replays the first answer (the ledger).
Json recordInventoryEntry(SampleCall &call, const Json &arguments) {
    const InventoryArguments entry = inventoryArguments(call, arguments);
    const QString reason = textArgument(arguments, "p_reason").trimmed();
    // Measured after trimming: a reason needs 3 to 240 characters that are not just surrounding
    // blanks.
    if (reason.size() < 3 || reason.size() > 240) {
        invalid("p_reason");
    }
    const QString key = textArgument(arguments, "p_idempotency_key");
    Json *balance = balanceOf(call.state, entry.locationId, entry.itemId);
    const qint64 version = balance ? balance->value("version", Json(0)).get<qint64>() : 0;
    // The line must carry the version the preview answered, unchanged. This differs from a
    // receipt, which sends the version plus one. If any booking raised the version in between, the
    // figures the user confirmed are outdated and the count is refused.
    if (!entry.expectedVersion || *entry.expectedVersion != version) {
        throw SampleError::rest(409, QStringLiteral("P0001"), QStringLiteral("kelvro_inventory_revision_conflict"));
    }
    // An initial count is only possible while no balance exists. The version test alone would not
    // ensure that, since a balance row may itself stand at version 0.
    if (entry.mode == u"initial" && balance) {
        throw SampleError::rest(400, QStringLiteral("P0001"), QStringLiteral("kelvro_inventory_initial_already_known"));
    }
    // The adjustment is worked out again here and not accepted from the caller. It has to be
    // computed before the new movement is appended.
    const qint64 adjustment =
        entry.counted - quantityAt(call.state, entry.locationId, entry.itemId, entry.effectiveAt);
    const QString now = call.clock.now().toIso8601();
    // Everything after the first colon of the key becomes the entry's id: "count:7f3a" gives
    // "7f3a", and "a:b:c" gives "b:c". The same id goes to the entry, its movement and a newly
    // created balance, which ties the rows together.
    const QString entryId = key.section(u':', 1);
    // As with a first receipt, the balance starts at zero and version 0, and the shared lines
    // below then apply the adjustment. The counted quantity itself is never written to the
    // balance, because movements after the count's date must still be included.
    if (!balance) {
        call.state.rows(QStringLiteral("kelvro.stock_balances"))
            .append(Json{{"id", utf8(entryId)}, {"workspace_id", utf8(entry.workspace)}, {"store_id", utf8(entry.store)},
                         {"location_id", utf8(entry.locationId)}, {"catalog_item_id", utf8(entry.itemId)},
                         {"on_hand_milliunits", 0}, {"reserved_milliunits", 0}, {"version", 0}});
        balance = &call.state.rows(QStringLiteral("kelvro.stock_balances")).last();
    }
    (*balance)["on_hand_milliunits"] = balance->value("on_hand_milliunits", Json(0)).get<qint64>() + adjustment;
    (*balance)["version"] = version + 1;
    (*balance)["updated_at"] = utf8(now);
    Json line{{"catalog_item_id", utf8(entry.itemId)},
              {"counted_milliunits", entry.counted},
              {"adjustment_milliunits", adjustment}};
    // The stored entry and the answer are the same object, so inventoryEntries later shows exactly
    // what the caller received.
    Json recorded = inventoryScope(entry);
    recorded["entry_id"] = utf8(entryId);
    recorded["actor_id"] = utf8(call.signedInUser().id);
    recorded["recorded_at"] = utf8(now);
    recorded["reason"] = utf8(reason);
    recorded["lines"] = Json::array({line});
    call.state.rows(QStringLiteral("kelvro.inventory_entries")).append(recorded);
    // The movement is dated at the count, although the balance changes now. That makes quantityAt
    // agree with the count afterwards: 11000 on hand less the 3000 received later is 8000, the
    // quantity counted. A count that matches is still recorded, with a delta of 0. Counts carry no
    // cost, so the cost and currency columns are null.
    call.state.rows(QStringLiteral("kelvro.stock_movements"))
        .append(Json{{"id", utf8(entryId)},
                     {"workspace_id", utf8(entry.workspace)},
                     {"store_id", utf8(entry.store)},
                     {"location_id", utf8(entry.locationId)},
                     {"catalog_item_id", utf8(entry.itemId)},
                     {"kind", "adjustment"},
                     {"quantity_delta_milliunits", adjustment},
                     {"source_type", "inventory_entry"},
                     {"source_id", utf8(entryId)},
                     {"idempotency_key", utf8(key)},
                     {"correlation_id", nullptr},
                     {"reason", utf8(reason)},
                     {"actor_id", utf8(call.signedInUser().id)},
                     {"occurred_at", utf8(entry.effectiveAt.toIso8601())},
                     {"unit_cost_minor", nullptr},
                     {"currency_code", nullptr},
                     {"valuation_version", version + 1},
                     {"valuation_scope_id", utf8(entry.store)},
                     {"value_delta_minor", nullptr}});
    return recorded;
}

// The latest 50 counts of a shop or one of its locations, newest first.
Json inventoryEntries(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    const Json location = arguments.value("p_location_id", Json());
    const qint64 limit = integerArgument(arguments, "p_limit", 1, 50);
    requireStockRight(call, workspace, store, "readStock");
    Json entries = Json::array();
    // recordInventoryEntry appends each entry at the end, so walking the list backwards gives the
    // order of recording, newest first. The effective date plays no part: a count entered today
    // for last week comes before one entered yesterday. The walk stops as soon as the limit is
    // reached.
    const QList<Json> &rows = call.state.rows(QStringLiteral("kelvro.inventory_entries"));
    for (auto it = rows.crbegin(); it != rows.crend() && qint64(entries.size()) < limit; ++it) {
        if (text(*it, "workspace_id") == workspace && text(*it, "store_id") == store &&
            (location.is_null() || text(*it, "location_id") == valueText(location))) {
            entries.push_back(*it);
        }
    }
    return Json{{"workspace_id", utf8(workspace)}, {"store_id", utf8(store)}, {"entries", entries}};
}

// Declared ahead of its definition because the command table just below needs it.
QStringList columns(std::initializer_list<const char *> names);

// A stock command sent for a shop of the stock directory: the shop must be
// bound, the command must concern its store, and the command's answer is
// handed back. Its own idempotency key replays the first answer.
Json shopStockCommand(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString source = textArgument(arguments, "p_source");
    const QString sourceStore = uuidArgument(arguments, "p_source_store_id");
    const QString command = textArgument(arguments, "p_command");
    const Json parameters = arguments.value("p_parameters", Json());
    if (!parameters.is_object()) {
        invalid("p_parameters");
    }
    // The directory translates the shop of the source into the shop the stock tables use. The ids
    // are compared in lower case on both sides, since the same UUID may be written in either case.
    QString bound;
    for (const Json &shop : call.state.rows(kStockShops)) {
        if (text(shop, "workspace_id") == workspace && text(shop, "source") == source &&
            text(shop, "source_store_id").toLower() == sourceStore.toLower()) {
            bound = text(shop, "ledgra_store_id");
        }
    }
    if (bound.isEmpty()) {
        throw SampleError::permissionDenied(kDenied);
    }
    // One accepted command: its name, the exact set of parameter names, and the handler that runs
    // it.
    struct Command {
        const char *name;
        QStringList parameters;
        Json (*handler)(SampleCall &, const Json &);
    };
    // Only the commands listed here can be sent through a directory shop. For those also
    // registered in registerStockArea, the parameter lists are repeated, so a parameter added to
    // one list must be added to the other.
    const std::vector<Command> commands{
        {"record_stock_movement_v1",
         columns({"p_workspace_id", "p_movement_id", "p_location_id", "p_catalog_item_id", "p_kind",
                  "p_quantity_delta_milliunits", "p_unit_cost_minor", "p_currency_code", "p_expected_version",
                  "p_source_type", "p_source_id", "p_idempotency_key", "p_occurred_at", "p_correlation_id",
                  "p_reason"}),
         recordStockMovement},
        {"upsert_stock_location_v1",
         columns({"p_workspace_id", "p_location_id", "p_store_id", "p_code", "p_name", "p_kind",
                  "p_allow_negative_stock", "p_is_active", "p_idempotency_key"}),
         upsertLocation},
        {"save_store_sales_policy_v1",
         columns({"p_workspace_id", "p_store_id", "p_location_id", "p_expected_revision", "p_idempotency_key"}),
         saveSalesPolicy},
        {"enable_catalog_stock_v1",
         columns({"p_workspace_id", "p_store_id", "p_catalog_item_id", "p_idempotency_key"}),
         enableCatalogStockCommand},
        {"record_inventory_entry_v1",
         columns({"p_workspace_id", "p_store_id", "p_location_id", "p_effective_at", "p_mode", "p_lines", "p_reason",
                  "p_idempotency_key"}),
         recordInventoryEntry},
    };
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command &c) { return command == QLatin1String(c.name); });
    if (found == commands.end()) {
        invalid("p_command");
    }
    // The names are compared as sorted lists, so their order in the request is irrelevant but a
    // missing or extra one is refused. An optional value must therefore be sent as null instead of
    // being left out.
    QStringList given;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        given.append(QString::fromStdString(it.key()));
    }
    QStringList expected = found->parameters;
    given.sort();
    expected.sort();
    // The inner workspace must equal the outer one. The shop was found with the outer id, but the
    // handler will work with the inner one.
    if (given != expected || text(parameters, "p_workspace_id") != workspace) {
        invalid("p_parameters");
    }
    // record_stock_movement_v1 is the one listed command without p_store_id, so its shop is taken
    // from the location. An explicit p_store_id, even a null one, is used as it stands.
    QString store = text(parameters, "p_store_id");
    if (!parameters.contains("p_store_id")) {
        for (const Json &location : call.state.rows(kLocations)) {
            if (text(location, "id") == text(parameters, "p_location_id")) {
                store = text(location, "store_id");
            }
        }
    }
    // The command has to concern the shop the directory row is bound to. This stands before the
    // ledger, so a replay must pass it too.
    if (store != bound) {
        throw SampleError::permissionDenied(kDenied);
    }

    // The command name is part of the key, so the same idempotency key sent with two different
    // commands makes two entries. The line break separates the two parts.
    const QString key = command + u'\n' + text(parameters, "p_idempotency_key");
    // The parameters are kept and compared as one canonical text, which serves to recognise a
    // repetition of the same request.
    const std::string canonical = canonicalJson(parameters);
    QList<Json> &ledger = call.state.rows(QStringLiteral("ledgra.shop_operation_stock_commands"));
    for (const Json &entry : ledger) {
        if (text(entry, "key") == key) {
            // A known key is replayed only for the same user with the same parameters. Any
            // difference is a collision, because returning the first answer would suggest that the
            // new request had been carried out.
            if (text(entry, "user_id") != call.signedInUser().id || entry.value("arguments", Json()) != canonical) {
                throw SampleError::rest(400, QStringLiteral("P0001"), QStringLiteral("ledgra_idempotency_collision"));
            }
            return entry.value("reply", Json());
        }
    }
    // The handler does its own checks on the parameters and throws when it refuses. In that case
    // the append below is not reached, so the same key can be tried again after a correction.
    const Json reply = found->handler(call, parameters);
    ledger.append(Json{{"key", utf8(key)},
                       {"user_id", utf8(call.signedInUser().id)},
                       {"arguments", canonical},
                       {"reply", reply}});
    return reply;
}

// The workspace's shops across their sources, for its owner: every shop of
// the stock directory, active and available unless its row says otherwise.
Json shopOperations(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const Json *member = memberOf(call, workspace);
    // The list spans all shops, so a member kept to one of them is refused. Other members may read
    // it, and can_manage tells whether the caller is the owner.
    if (!member || !member->value("store_id", Json()).is_null()) {
        throw SampleError::permissionDenied(kDenied);
    }
    Json shops = Json::array();
    for (const Json &row : call.state.rows(kStockShops)) {
        if (text(row, "workspace_id") != workspace) {
            continue;
        }
        // Activity, availability and revision do not come from the directory row but from a state
        // kept per workspace, source and source shop.
        const Json status =
            shopOperationState(call.state, workspace, text(row, "source"), text(row, "source_store_id"));
        shops.push_back(Json{{"source", row.at("source")},
                             {"source_store_id", row.at("source_store_id")},
                             {"identity_key", nullptr},
                             {"name", row.at("name")},
                             {"is_active", status.at("is_active")},
                             {"available", status.at("available")},
                             {"revision", status.at("revision")}});
    }
    return Json{{"workspace_id", utf8(workspace)},
                {"no_send", true},
                {"can_manage", text(*member, "role") == u"owner"},
                {"shops", shops}};
}

// A digest of the workspace's shop rows: it changes whenever they change.
Json shopOperationsVersion(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    // Membership is enough here; no stock right is asked for, and the answer contains only the
    // digest.
    if (textArgument(arguments, "p_product") != u"ledgra" || !memberOf(call, workspace)) {
        throw SampleError::permissionDenied(kDenied);
    }
    QCryptographicHash digest(QCryptographicHash::Md5);
    for (const Json &row : call.state.rows(kStockShops)) {
        if (text(row, "workspace_id") == workspace) {
            // The row and its operation state both go into the digest, because shops can be
            // switched off without a change to the row. MD5 serves as a change mark. The order of
            // the rows counts as well, and a workspace without shops always gets the digest of
            // empty input.
            digest.addData(QByteArray::fromStdString(row.dump()));
            digest.addData(QByteArray::fromStdString(
                shopOperationState(call.state, workspace, text(row, "source"), text(row, "source_store_id")).dump()));
        }
    }
    return Json{{"workspace_id", utf8(workspace)},
                {"no_send", true},
                {"version", digest.result().toHex().toStdString()}};
}

// The directory row as the service answers it (the binding target stays inside).
Json shopRow(const Json &row) {
    // The fields are erased from a copy, so the stored row keeps the binding target that
    // ensureStockShop reads later.
    Json answered = row;
    answered.erase("id");
    answered.erase("workspace_id");
    answered.erase("bindable_store_id");
    return answered;
}

// The stock shops of a workspace; a member kept to one shop sees the shop
// bound to it only.
Json stockShops(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const Json *member = memberOf(call, workspace);
    if (!member || !allows(call, *member, "readStock")) {
        throw SampleError::permissionDenied(kDenied);
    }
    const Json keptTo = member->value("store_id", Json());
    Json shops = Json::array();
    for (const Json &row : call.state.rows(kStockShops)) {
        // For a member kept to one shop, a directory shop not yet bound has no matching
        // ledgra_store_id and stays hidden until ensureStockShop has bound it.
        if (text(row, "workspace_id") == workspace &&
            (keptTo.is_null() || row.value("ledgra_store_id", Json()) == keptTo)) {
            shops.push_back(shopRow(row));
        }
    }
    return Json{{"workspace_id", utf8(workspace)}, {"no_send", true}, {"shops", shops}};
}

// Binds a shop of the directory to its invoicing shop. A shop without a
// business profile asks for that choice first; one without a shop to bind to
// asks for the shop.
Json ensureStockShop(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString source = textArgument(arguments, "p_source");
    const QString sourceStoreId = uuidArgument(arguments, "p_source_store_id");
    const std::optional<QString> brand = optionalUuidArgument(arguments, "p_business_profile_id");
    const Json *member = memberOf(call, workspace);
    // Binding is a decision for the whole workspace, so on top of manageStock the member must not
    // be kept to one shop.
    if (!member || !allows(call, *member, "manageStock") || !member->value("store_id", Json()).is_null()) {
        throw SampleError::permissionDenied(kDenied);
    }
    for (Json &row : call.state.rows(kStockShops)) {
        if (text(row, "workspace_id") != workspace || text(row, "source") != source ||
            text(row, "source_store_id").toLower() != sourceStoreId) {
            continue;
        }
        // The profile is asked for before the binding is looked at, so the request must name one
        // even for a shop that is already bound.
        if (!brand) {
            throw SampleError::rest(400, QStringLiteral("22023"), QStringLiteral("kelvro_shop_business_choice_required"));
        }
        // Only an unbound shop is changed. Calling again for a bound one skips the write and
        // answers the existing binding, so the call can be repeated without moving the shop
        // elsewhere.
        if (row.value("ledgra_store_id", Json()).is_null()) {
            const Json target = row.value("bindable_store_id", Json());
            if (target.is_null()) {
                throw SampleError::rest(400, QStringLiteral("22023"), QStringLiteral("kelvro_shop_store_choice_required"));
            }
            row["ledgra_store_id"] = target;
            row["can_sync"] = false;
        }
        return Json{{"workspace_id", utf8(workspace)},
                    {"source", row.at("source")},
                    {"source_store_id", row.at("source_store_id")},
                    {"ledgra_store_id", row.at("ledgra_store_id")},
                    {"no_send", true}};
    }
    // Reached when no directory row matches. Each matching row ends the loop by an answer or a
    // refusal of its own.
    throw SampleError::rest(404, QStringLiteral("P0002"), QStringLiteral("kelvro_shop_not_found"));
}

// Turns the literal names into the list type used for table columns and function parameters. The
// names are plain ASCII, so reading them as Latin-1 leaves them unchanged.
QStringList columns(std::initializer_list<const char *> names) {
    QStringList list;
    for (const char *name : names) {
        list << QString::fromLatin1(name);
    }
    return list;
}

} // namespace

// Ties the handlers above to their schema and function names. The tables must list the columns the
// handlers write, and each function the parameters it accepts.
void registerStockArea(SampleRegistry &registry) {
    const QString kelvro = QStringLiteral("kelvro");
    // Members read the rows of their workspaces; a member kept to one shop
    // sees that shop's rows only.
    const auto memberTable = [&registry, &kelvro](const char *name, QStringList names, const char *storeColumn,
                                                  const char *primaryKey = "id") {
        // The workspace column is the same for all these tables, while the shop column and primary
        // key are passed in. The key defaults to "id", and reorder_alerts_v1, which has no such
        // column, names reorder_rule_id instead.
        SampleTable table{kelvro, QString::fromLatin1(name), std::move(names)};
        table.primaryKey = QString::fromLatin1(primaryKey);
        table.workspaceColumn = QStringLiteral("workspace_id");
        table.storeColumn = QString::fromLatin1(storeColumn);
        registry.addTable(table);
    };
    memberTable("locations",
                columns({"id", "workspace_id", "store_id", "code", "name", "kind", "allow_negative_stock", "is_active",
                         "created_at", "updated_at"}),
                "store_id");

    // The rows of a location carry its shop too, so that a member kept to one
    // shop reads that shop's rows only.
    memberTable("stock_balances",
                columns({"id", "workspace_id", "store_id", "location_id", "catalog_item_id", "on_hand_milliunits",
                         "reserved_milliunits", "version", "updated_at"}),
                "store_id");
    memberTable("stock_reservations",
                columns({"id", "workspace_id", "store_id", "location_id", "catalog_item_id", "quantity_milliunits",
                         "source_type", "source_id", "status", "idempotency_key", "expires_at", "created_at",
                         "updated_at", "committed_movement_id"}),
                "store_id");
    // These are the columns recordStockMovement and recordInventoryEntry fill when they append to
    // the journal. A column added to their rows belongs in this list too.
    memberTable("stock_movements",
                columns({"id", "workspace_id", "store_id", "location_id", "catalog_item_id", "kind",
                         "quantity_delta_milliunits", "source_type", "source_id", "idempotency_key", "correlation_id",
                         "reason", "actor_id", "occurred_at", "unit_cost_minor", "currency_code", "valuation_version",
                         "valuation_scope_id", "value_delta_minor"}),
                "store_id");
    memberTable("inventory_counts",
                columns({"id", "workspace_id", "store_id", "location_id", "reference", "status", "counted_at",
                         "finalized_at", "cancelled_at", "request_payload"}),
                "store_id");
    memberTable("reorder_alerts_v1",
                columns({"reorder_rule_id", "workspace_id", "store_id", "location_id", "catalog_item_id",
                         "minimum_available_milliunits", "target_available_milliunits", "lead_time_days",
                         "on_hand_milliunits", "reserved_milliunits", "suggested_order_milliunits", "severity"}),
                "store_id", "reorder_rule_id");
    // Behind the directory functions only.
    registry.addTable({kelvro, QStringLiteral("stock_shops"),
                       columns({"id", "workspace_id", "source", "source_store_id", "ledgra_store_id",
                                "business_profile_id", "name", "can_sync", "logo_url", "bindable_store_id"})});

    // The last value of a registration names the parameter that holds the idempotency key. It is
    // left empty for functions that only read.
    registry.addRpc({kelvro, QStringLiteral("read_stock_capabilities_v1"), columns({"p_workspace_id", "p_store_id"}),
                     stockCapabilities, {}});
    registry.addRpc(
        {kelvro, QStringLiteral("read_stock_shops_v1"), columns({"p_workspace_id"}), stockShops, {}});
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("list_shop_operations_v1"), columns({"p_workspace_id"}),
                     shopOperations, {}});
    registry.addRpc({QStringLiteral("public"), QStringLiteral("shop_operation_version_v1"),
                     columns({"p_workspace_id", "p_product"}), shopOperationsVersion, {}});
    // Behind the sales policy function only.
    registry.addTable({kelvro, QStringLiteral("store_sales_policies"),
                       columns({"id", "workspace_id", "store_id", "location_id", "revision"})});
    registry.addRpc({kelvro, QStringLiteral("read_store_sales_policy_v1"), columns({"p_workspace_id", "p_store_id"}),
                     salesPolicy, {}});
    // No idempotency key is needed although this function writes: once a shop is bound, a repeated
    // call finds the binding and returns it.
    registry.addRpc({kelvro, QStringLiteral("ensure_stock_shop_v1"),
                     columns({"p_workspace_id", "p_source", "p_source_store_id", "p_business_profile_id"}),
                     ensureStockShop, {}});
    // saveSalesPolicy never reads the key itself; naming it here is what links it to the function.
    // The revision test alone would answer a repeated save with a conflict, as the first one has
    // already raised the revision.
    registry.addRpc({kelvro, QStringLiteral("save_store_sales_policy_v1"),
                     columns({"p_workspace_id", "p_store_id", "p_location_id", "p_expected_revision",
                              "p_idempotency_key"}),
                     saveSalesPolicy, QStringLiteral("p_idempotency_key")});
    registry.addRpc({kelvro, QStringLiteral("prepare_receipt_valuation_v1"),
                     columns({"p_workspace_id", "p_store_id", "p_location_id", "p_catalog_item_id"}),
                     prepareReceiptValuation, {}});
    // The parameter names match those in shopStockCommand's table, so a receipt can be sent
    // directly or through a directory shop with the same parameters.
    registry.addRpc({kelvro, QStringLiteral("record_stock_movement_v1"),
                     columns({"p_workspace_id", "p_movement_id", "p_location_id", "p_catalog_item_id", "p_kind",
                              "p_quantity_delta_milliunits", "p_unit_cost_minor", "p_currency_code",
                              "p_expected_version", "p_source_type", "p_source_id", "p_idempotency_key",
                              "p_occurred_at", "p_correlation_id", "p_reason"}),
                     recordStockMovement, QStringLiteral("p_idempotency_key")});
    registry.addRpc({kelvro, QStringLiteral("read_stock_history_v2"),
                     columns({"p_workspace_id", "p_store_id", "p_location_id", "p_from", "p_to",
                              "p_after_occurred_at", "p_after_id", "p_limit", "p_catalog_item_id"}),
                     stockHistory, {}});
    // This function writes but names no key here, because its key lies inside p_parameters.
    // shopStockCommand takes it from there and keeps its own ledger.
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("shop_operation_stock_command_v1"),
                     columns({"p_workspace_id", "p_source", "p_source_store_id", "p_command", "p_parameters"}),
                     shopStockCommand, {}});
    // Behind the inventory functions only.
    SampleTable inventory{kelvro, QStringLiteral("inventory_entries"),
                          columns({"entry_id", "workspace_id", "store_id", "location_id", "mode", "effective_at",
                                   "recorded_at", "actor_id", "reason", "lines"})};
    // The rows of this table have no "id" column; recordInventoryEntry stores their identity as
    // entry_id.
    inventory.primaryKey = QStringLiteral("entry_id");
    registry.addTable(std::move(inventory));
    registry.addRpc({kelvro, QStringLiteral("read_inventory_entries_v1"),
                     columns({"p_workspace_id", "p_store_id", "p_location_id", "p_limit", "p_before_recorded_at",
                              "p_before_id"}),
                     inventoryEntries, {}});
    // The preview takes the parameters of the recording below except the reason and the key, since
    // it stores nothing and can be repeated freely.
    registry.addRpc({kelvro, QStringLiteral("preview_inventory_entry_v1"),
                     columns({"p_workspace_id", "p_store_id", "p_location_id", "p_effective_at", "p_mode", "p_lines"}),
                     previewInventoryEntry, {}});
    registry.addRpc({kelvro, QStringLiteral("record_inventory_entry_v1"),
                     columns({"p_workspace_id", "p_store_id", "p_location_id", "p_effective_at", "p_mode", "p_lines",
                              "p_reason", "p_idempotency_key"}),
                     recordInventoryEntry, QStringLiteral("p_idempotency_key")});
    registry.addRpc({kelvro, QStringLiteral("upsert_stock_location_v1"),
                     columns({"p_workspace_id", "p_location_id", "p_store_id", "p_code", "p_name", "p_kind",
                              "p_allow_negative_stock", "p_is_active", "p_idempotency_key"}),
                     upsertLocation, QStringLiteral("p_idempotency_key")});
}

} // namespace ledgra::sample
