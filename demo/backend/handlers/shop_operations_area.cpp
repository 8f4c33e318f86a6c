// Shop operations (schema ledgra): the owner switches a shop of the stock
// directory on or off with a receipt per request, creates a local shop of the
// program under one of the workspace's brands, and reads the physical stock
// journal behind a shop. The shop list and its version live with the stock
// directory (stock area).
//
// Every answer carries no_send true and echoes the workspace. Refusals come
// in the database's shapes: a missing right is 42501, a malformed argument or
// a broken rule 22023, a stale revision 40001.
#include "handlers/sample_areas.h"

#include "core/domain/instant.h"
#include "sample_registry.h"
#include "sample_state.h"

#include <QTimeZone>

#include <algorithm>

namespace ledgra::sample {

namespace {

// Carries out the owner's shop operations over a few shared tables. Each of the four functions
// passes through ownerWorkspace first and wraps its answer with envelope. The states table keeps a
// shop's switch and revision, and the requests table keeps the first reply to each switch request,
// which both setShopOperation and receipt look up. A shop is found in the stock directory by
// workspace, source and store id together; createLocalShop writes such a row so that the other
// functions can find the new shop. The stock area reads the switch through shopOperationState.
const QString kStockShops = QStringLiteral("kelvro.stock_shops");
const QString kStores = QStringLiteral("ledgra.stores");
const QString kRequests = QStringLiteral("ledgra.shop_operation_requests");
const QString kStates = QStringLiteral("ledgra.shop_operation_states");
const QString kDenied = QStringLiteral("ledgra_permission_denied");
// Small pages, so that the demonstration journal shows "Charger la suite".
constexpr int kHistoryPage = 2;

QString text(const Json &row, const char *column) {
    return valueText(row.value(column, Json()));
}

std::string utf8(const QString &value) {
    return value.toStdString();
}

// Never returns, so callers may use the value they have just checked straight after it, as
// boolArgument and instantArgument do.
[[noreturn]] void invalid(const char *name) {
    throw SampleError::invalidParameter(QStringLiteral("invalid %1").arg(QLatin1String(name)));
}

// The workspace for its owner only (shop operations are the owner's).
QString ownerWorkspace(const SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const Json *member = call.state.activeMembership(call.signedInUser().id, workspace);
    // Being owner is not sufficient: a membership kept to one shop, shown by a store_id that is
    // not null, is refused as well.
    if (!member || text(*member, "role") != u"owner" || !member->value("store_id", Json()).is_null()) {
        throw SampleError::permissionDenied(kDenied);
    }
    return workspace;
}

// Takes the fields by value and sets its own two last, so they win over a field of the same name.
Json envelope(const QString &workspace, Json fields) {
    fields["workspace_id"] = utf8(workspace);
    fields["no_send"] = true;
    return fields;
}

// All three values form the key; the store id alone is not enough. The pointer leads into the
// table's list and must not be kept across an append to it.
Json *shopOf(SampleState &state, const QString &workspace, const QString &source, const QString &storeId) {
    for (Json &row : state.rows(kStockShops)) {
        if (text(row, "workspace_id") == workspace && text(row, "source") == source &&
            text(row, "source_store_id") == storeId) {
            return &row;
        }
    }
    return nullptr;
}

// Null is a normal result here: a shop has no state row until a switch request first reaches it.
Json *stateOf(SampleState &state, const QString &workspace, const QString &source, const QString &storeId) {
    for (Json &row : state.rows(kStates)) {
        if (text(row, "workspace_id") == workspace && text(row, "source") == source &&
            text(row, "source_store_id") == storeId) {
            return &row;
        }
    }
    return nullptr;
}

// Strict on purpose of the type: a missing value, "true" or 1 is refused, and only a JSON true or
// false passes.
bool boolArgument(const Json &arguments, const char *name) {
    const auto found = arguments.find(name);
    if (found == arguments.end() || !found->is_boolean()) {
        invalid(name);
    }
    return found->get<bool>();
}

// Whether an earlier change request was carried out.
Json receipt(SampleCall &call, const Json &arguments) {
    const QString workspace = ownerWorkspace(call, arguments);
    const QString request = uuidArgument(arguments, "p_request_id");
    // Only a switch that went through to its end leaves a row here, so a request refused for its
    // revision reads completed false, just like an unknown id.
    const QList<Json> &requests = call.state.rows(kRequests);
    const bool completed = std::any_of(requests.begin(), requests.end(), [&](const Json &row) {
        return text(row, "workspace_id") == workspace && text(row, "request_id") == request;
    });
    return envelope(workspace, {{"request_id", utf8(request)}, {"completed", completed}});
}

// Switches a shop; a request id seen before answers its first reply again.
Json setShopOperation(SampleCall &call, const Json &arguments) {
    const QString workspace = ownerWorkspace(call, arguments);
    const QString request = uuidArgument(arguments, "p_request_id");
    QList<Json> &requests = call.state.rows(kRequests);
    // The replay comes before the other arguments are read and the revision is compared. Say a
    // request expecting revision 0 moved the shop to 1: sent again, still expecting 0, it gets its
    // first reply and not a conflict.
    for (const Json &row : requests) {
        if (text(row, "workspace_id") == workspace && text(row, "request_id") == request) {
            return row.value("reply", Json());
        }
    }
    const QString source = textArgument(arguments, "p_source");
    const QString storeId = uuidArgument(arguments, "p_source_store_id");
    const bool wanted = boolArgument(arguments, "p_is_active");
    // The upper bound is 9007199254740991, the largest value up to which a JSON number held as a
    // double keeps every integer exact.
    const qint64 expected = integerArgument(arguments, "p_expected_revision", 0, (qint64(1) << 53) - 1);
    Json *shop = shopOf(call.state, workspace, source, storeId);
    if (!shop) {
        throw SampleError::permissionDenied(kDenied);
    }
    Json *state = stateOf(call.state, workspace, source, storeId);
    // The first switch creates the row with the same defaults that shopOperationState reports for
    // a shop without one, so the caller must expect revision 0. If the revision check below then
    // fails, the row stays but reads the same as before.
    if (!state) {
        call.state.rows(kStates).append(Json{{"id", utf8(newUuid())},
                                             {"workspace_id", utf8(workspace)},
                                             {"source", utf8(source)},
                                             {"source_store_id", utf8(storeId)},
                                             {"is_active", true},
                                             {"available", true},
                                             {"revision", 0}});
        // Taken after the append, because appending may move the list's elements.
        state = &call.state.rows(kStates).last();
    }
    const qint64 revision = state->value("revision", qint64(0));
    // Guards against overwriting a change the caller has not seen. If two callers both read
    // revision 3 and the first switches the shop, the revision becomes 4 and the second gets the
    // 409.
    if (revision != expected) {
        throw SampleError::rest(409, QStringLiteral("40001"), QStringLiteral("ledgra_shop_revision_conflict"));
    }
    // The revision moves only when the value really changes. Switching on a shop that is already
    // on succeeds, keeps its revision and still records the request.
    if (state->value("is_active", true) != wanted) {
        (*state)["is_active"] = wanted;
        (*state)["revision"] = revision + 1;
    }
    const Json reply = envelope(workspace, {{"source", utf8(source)},
                                            {"source_store_id", utf8(storeId)},
                                            {"identity_key", arguments.value("p_identity_key", Json())},
                                            {"is_active", wanted},
                                            {"request_id", utf8(request)},
                                            {"revision", state->value("revision", qint64(0))}});
    // The whole reply is stored, so a repeated request is answered with the revision of that time,
    // even if the shop has changed since.
    requests.append(Json{{"id", utf8(newUuid())},
                         {"workspace_id", utf8(workspace)},
                         {"request_id", utf8(request)},
                         {"reply", reply}});
    return reply;
}

// A local shop under the brand with the store id the program chose; the same
// store id again answers created false.
Json createLocalShop(SampleCall &call, const Json &arguments) {
    const QString workspace = ownerWorkspace(call, arguments);
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    const QString storeId = uuidArgument(arguments, "p_store_id");
    const QString code = textArgument(arguments, "p_code").trimmed();
    const QString name = textArgument(arguments, "p_name").trimmed();
    const QString zone = textArgument(arguments, "p_timezone").trimmed();
    // Common to both outcomes; only the created flag is added later.
    const Json created = envelope(workspace, {{"store_id", utf8(storeId)}, {"source", "ledgra"}});
    // Comes before the brand, code, name and zone are checked, so a retry is answered even when
    // those values differ, and the stored shop is left unchanged. The same id in another workspace
    // is refused.
    for (const Json &store : call.state.rows(kStores)) {
        if (text(store, "id") == storeId) {
            if (text(store, "workspace_id") != workspace) {
                throw SampleError::permissionDenied(kDenied);
            }
            Json again = created;
            again["created"] = false;
            return again;
        }
    }
    bool brandFound = false;
    for (const Json &profile : call.state.rows(QStringLiteral("ledgra.business_profiles"))) {
        brandFound = brandFound || (text(profile, "id") == brand && text(profile, "workspace_id") == workspace);
    }
    if (!brandFound) {
        throw SampleError::permissionDenied(kDenied);
    }
    // Measured after trimming: a code of 1 to 32 characters, and below a name of 1 to 100. Blanks
    // alone count as empty.
    if (code.isEmpty() || code.size() > 32) {
        invalid("p_code");
    }
    if (name.isEmpty() || name.size() > 100) {
        invalid("p_name");
    }
    // The zone must be an identifier Qt knows on this machine, such as Europe/Paris. It is later
    // handed out with the shop's stock history.
    if (!QTimeZone::isTimeZoneIdAvailable(zone.toUtf8())) {
        invalid("p_timezone");
    }
    // Codes are unique within a workspace without regard to case, so "paris" clashes with "PARIS".
    // 23505 is PostgreSQL's state for a unique violation.
    for (const Json &store : call.state.rows(kStores)) {
        if (text(store, "workspace_id") == workspace && text(store, "code").compare(code, Qt::CaseInsensitive) == 0) {
            throw SampleError::rest(409, QStringLiteral("23505"), QStringLiteral("ledgra_store_code_taken"));
        }
    }
    call.state.rows(kStores).append(Json{{"id", utf8(storeId)},
                                         {"workspace_id", utf8(workspace)},
                                         {"business_profile_id", utf8(brand)},
                                         {"code", utf8(code)},
                                         {"name", utf8(name)},
                                         {"timezone", utf8(zone)},
                                         {"address", nullptr},
                                         {"is_active", true}});
    // The second row makes the shop visible to shopOf. Its source_store_id and ledgra_store_id are
    // the same id, so the history reads the movements of the shop itself. No state row is added,
    // which means active at revision 0.
    call.state.rows(kStockShops).append(Json{{"id", utf8(newUuid())},
                                             {"workspace_id", utf8(workspace)},
                                             {"source", "ledgra"},
                                             {"source_store_id", utf8(storeId)},
                                             {"ledgra_store_id", utf8(storeId)},
                                             {"business_profile_id", utf8(brand)},
                                             {"name", utf8(name)},
                                             {"can_sync", false},
                                             {"logo_url", nullptr},
                                             {"bindable_store_id", nullptr}});
    Json reply = created;
    reply["created"] = true;
    return reply;
}

Instant instantArgument(const Json &arguments, const char *name) {
    const std::optional<Instant> at = Instant::parseIso8601(textArgument(arguments, name));
    if (!at) {
        invalid(name);
    }
    return *at;
}

// One page of the physical stock journal behind a shop, newest first: the
// movements of the invoicing shop it is bound to, in the shop's zone.
Json shopStockHistory(SampleCall &call, const Json &arguments) {
    const QString workspace = ownerWorkspace(call, arguments);
    const QString source = textArgument(arguments, "p_source");
    const QString storeId = uuidArgument(arguments, "p_source_store_id");
    const Instant from = instantArgument(arguments, "p_from");
    const Instant to = instantArgument(arguments, "p_to");
    // The period includes its start and excludes its end, so equal bounds would hold nothing and
    // are refused.
    if (!(from < to)) {
        invalid("p_to");
    }
    const Json *shop = shopOf(call.state, workspace, source, storeId);
    if (!shop) {
        throw SampleError::permissionDenied(kDenied);
    }
    Json reply = envelope(workspace, {{"source", utf8(source)}, {"source_store_id", utf8(storeId)}});
    const QString bound = text(*shop, "ledgra_store_id");
    // A shop bound to no invoicing shop is a valid case. The reply then has no timezone, movements
    // or next_cursor, so callers must look at history_available first.
    if (bound.isEmpty()) {
        reply["history_available"] = false;
        return reply;
    }
    // Used when the bound shop has no row among the stores. The zone is only passed on in the
    // reply; the filtering below compares instants.
    QString zone = QStringLiteral("UTC");
    for (const Json &store : call.state.rows(kStores)) {
        if (text(store, "id") == bound) {
            zone = text(store, "timezone");
        }
    }
    const QString afterAt = textArgument(arguments, "p_after_occurred_at", true);
    const QString afterId = textArgument(arguments, "p_after_id", true);
    std::optional<Instant> after;
    // The cursor counts only when its time is given; p_after_id without it has no effect.
    if (!afterAt.isEmpty()) {
        after = Instant::parseIso8601(afterAt);
        if (!after) {
            invalid("p_after_occurred_at");
        }
    }
    // Keeps the parsed instant beside the finished JSON, so that sorting compares times and not
    // their text.
    struct Row {
        Instant at;
        QString id;
        Json value;
    };
    std::vector<Row> rows;
    for (const Json &movement : call.state.rows(QStringLiteral("kelvro.stock_movements"))) {
        if (text(movement, "workspace_id") != workspace || text(movement, "store_id") != bound) {
            continue;
        }
        const std::optional<Instant> at = Instant::parseIso8601(text(movement, "occurred_at"));
        // Movements with an unreadable time are left out. For a period from 08:00 to 09:00, one at
        // 08:00 is kept and one at 09:00 is not.
        if (!at || *at < from || !(*at < to)) {
            continue;
        }
        const QString id = text(movement, "id");
        // Keeps what comes strictly after the cursor in newest-first order. With a cursor at 10:00
        // and id "b", the movement at 10:00 with id "a" stays, those with "b" and "c" are skipped,
        // and anything earlier stays.
        if (after && !(*at < *after || (*at == *after && id < afterId))) {
            continue;
        }
        // Stays empty when the article is not found; the movement is still listed, with a null
        // name.
        QString name;
        for (const Json &item : call.state.rows(QStringLiteral("ledgra.catalog_items"))) {
            if (text(item, "id") == text(movement, "catalog_item_id")) {
                name = text(item, "name");
            }
        }
        rows.push_back({*at, id,
                        Json{{"id", utf8(id)},
                             {"occurred_at", utf8(at->toIso8601())},
                             {"kind", movement.value("kind", Json())},
                             {"quantity_delta_milliunits", movement.value("quantity_delta_milliunits", Json())},
                             {"name", name.isEmpty() ? Json() : Json(utf8(name))}}});
    }
    // Newest first, and for equal times the larger id first. This order must agree with the cursor
    // test above, or pages would repeat or lose movements.
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.at == b.at ? b.id < a.id : b.at < a.at;
    });
    Json page = Json::array();
    for (std::size_t index = 0; index < rows.size() && index < std::size_t(kHistoryPage); ++index) {
        page.push_back(rows[index].value);
    }
    reply["history_available"] = true;
    reply["timezone"] = utf8(zone);
    reply["movements"] = page;
    // The cursor is the last movement shown, which the next call excludes. With 3 matching rows
    // and pages of 2 it points at the second; with exactly 2 it is null, so no empty page follows.
    reply["next_cursor"] = rows.size() > std::size_t(kHistoryPage)
                               ? Json{{"occurred_at", page.back()["occurred_at"]}, {"id", page.back()["id"]}}
                               : Json();
    return reply;
}

} // namespace

// Reads without creating a row, unlike setShopOperation. The defaults at the end must match the
// row created there, otherwise a caller would send back a revision that the first switch refuses.
Json shopOperationState(const SampleState &state, const QString &workspace, const QString &source,
                        const QString &storeId) {
    for (const Json &row : state.rows(kStates)) {
        if (text(row, "workspace_id") == workspace && text(row, "source") == source &&
            text(row, "source_store_id") == storeId) {
            return Json{{"is_active", row.value("is_active", true)},
                        {"available", row.value("available", true)},
                        {"revision", row.value("revision", 0)}};
        }
    }
    return Json{{"is_active", true}, {"available", true}, {"revision", 0}};
}

void registerShopOperationsArea(SampleRegistry &registry) {
    const QString ledgra = QStringLiteral("ledgra");
    const auto columns = [](std::initializer_list<const char *> names) {
        QStringList list;
        for (const char *name : names) {
            list.append(QString::fromLatin1(name));
        }
        return list;
    };
    // Behind the shop operation functions only.
    registry.addTable({ledgra, QStringLiteral("shop_operation_states"),
                       columns({"id", "workspace_id", "source", "source_store_id", "is_active", "available",
                                "revision"})});
    registry.addTable({ledgra, QStringLiteral("shop_operation_requests"),
                       columns({"id", "workspace_id", "request_id", "reply"})});
    registry.addRpc({ledgra, QStringLiteral("shop_operation_receipt_v1"), columns({"p_workspace_id", "p_request_id"}),
                     receipt, {}});
    // The last entry is left empty although the function takes a request id, because
    // setShopOperation finds repeated requests itself.
    registry.addRpc({ledgra, QStringLiteral("set_shop_operation_v1"),
                     columns({"p_workspace_id", "p_source", "p_source_store_id", "p_identity_key", "p_is_active",
                              "p_expected_revision", "p_request_id"}),
                     setShopOperation, {}});
    registry.addRpc({ledgra, QStringLiteral("create_local_shop_v1"),
                     columns({"p_workspace_id", "p_business_profile_id", "p_store_id", "p_code", "p_name",
                              "p_timezone"}),
                     createLocalShop, {}});
    registry.addRpc({ledgra, QStringLiteral("shop_operation_stock_history_v1"),
                     columns({"p_workspace_id", "p_source", "p_source_store_id", "p_from", "p_to",
                              "p_after_occurred_at", "p_after_id"}),
                     shopStockHistory, {}});
}

} // namespace ledgra::sample
