// Stock (schema kelvro): the stock locations of the workspaces' shops and the
// location writer.
//
// Refusals come in the database's shapes: a missing right is 42501, a
// malformed argument or a rule the program should have kept 22023.
#include "handlers/sample_areas.h"

#include "core/domain/clock.h"
#include "sample_registry.h"
#include "sample_state.h"

namespace ledgra::sample {

namespace {

const QString kLocations = QStringLiteral("kelvro.locations");
const QString kStores = QStringLiteral("ledgra.stores");

QString text(const Json &row, const char *column) {
    return valueText(row.value(column, Json()));
}

std::string utf8(const QString &value) {
    return value.toStdString();
}

[[noreturn]] void invalid(const char *name) {
    throw SampleError::invalidParameter(QStringLiteral("invalid %1").arg(QLatin1String(name)));
}

// The caller's stock right in the workspace, and for a member kept to one
// shop, that shop.
void requireStockRight(const SampleCall &call, const QString &workspaceId, const std::optional<QString> &storeId,
                       const QString &permission) {
    call.requirePermission(workspaceId, permission);
    const Json shop = call.membership(workspaceId).value("store_id", Json());
    if (!shop.is_null() && (!storeId || valueText(shop) != *storeId)) {
        throw SampleError::permissionDenied(QStringLiteral("kelvro_permission_denied"));
    }
}

const Json *storeOf(const SampleState &state, const QString &workspaceId, const QString &storeId) {
    for (const Json &store : state.rows(kStores)) {
        if (text(store, "id") == storeId && text(store, "workspace_id") == workspaceId) {
            return &store;
        }
    }
    return nullptr;
}

// Creates or changes a location; answers its id as the scalar result. The
// same key with the same arguments replays the first answer (the ledger).
Json upsertLocation(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString id = uuidArgument(arguments, "p_location_id");
    const std::optional<QString> store = optionalUuidArgument(arguments, "p_store_id");
    requireStockRight(call, workspace, store, QStringLiteral("manageStock"));
    const QString code = textArgument(arguments, "p_code").trimmed();
    const QString name = textArgument(arguments, "p_name").trimmed();
    const QString kind = textArgument(arguments, "p_kind");
    const Json allowNegative = arguments.value("p_allow_negative_stock", Json());
    const Json active = arguments.value("p_is_active", Json());
    const QString key = textArgument(arguments, "p_idempotency_key").trimmed();
    if (code.isEmpty() || code.size() > 40) {
        invalid("p_code");
    }
    if (name.isEmpty() || name.size() > 120) {
        invalid("p_name");
    }
    if (kind != u"store" && kind != u"warehouse" && kind != u"virtual") {
        invalid("p_kind");
    }
    if (!allowNegative.is_boolean() || allowNegative.get<bool>()) {
        invalid("p_allow_negative_stock");
    }
    if (!active.is_boolean() || key.isEmpty()) {
        invalid("p_is_active");
    }
    if ((kind == u"store" && !store) || (store && !storeOf(call.state, workspace, *store))) {
        invalid("p_store_id");
    }
    const QString now = call.clock.now().toIso8601();
    for (Json &row : call.state.rows(kLocations)) {
        if (text(row, "id") != id) {
            continue;
        }
        if (text(row, "workspace_id") != workspace) {
            throw SampleError::permissionDenied(QStringLiteral("kelvro_permission_denied"));
        }
        row["store_id"] = store ? Json(utf8(*store)) : Json();
        row["code"] = utf8(code);
        row["name"] = utf8(name);
        row["kind"] = utf8(kind);
        row["is_active"] = active;
        row["updated_at"] = utf8(now);
        return utf8(id);
    }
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

QStringList columns(std::initializer_list<const char *> names) {
    QStringList list;
    for (const char *name : names) {
        list << QString::fromLatin1(name);
    }
    return list;
}

} // namespace

void registerStockArea(SampleRegistry &registry) {
    const QString kelvro = QStringLiteral("kelvro");
    // Members read the rows of their workspaces; a member kept to one shop
    // sees that shop's rows only.
    const auto memberTable = [&registry, &kelvro](const char *name, QStringList names, const char *storeColumn,
                                                  const char *primaryKey = "id") {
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

    registry.addRpc({kelvro, QStringLiteral("upsert_stock_location_v1"),
                     columns({"p_workspace_id", "p_location_id", "p_store_id", "p_code", "p_name", "p_kind",
                              "p_allow_negative_stock", "p_is_active", "p_idempotency_key"}),
                     upsertLocation, QStringLiteral("p_idempotency_key")});
}

} // namespace ledgra::sample
