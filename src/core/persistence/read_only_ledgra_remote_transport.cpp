/*
 * Stands in front of another transport and passes on only the requests its two fixed lists admit.
 * select and rpc follow the same path: check the list, await the session probe, then call the
 * inner transport, and an exception from either of the first two steps ends the coroutine before
 * that call. The transport and the probe are held by reference, so both must outlive this object
 * and its running tasks.
 */
#include "core/persistence/read_only_ledgra_remote_transport.h"

#include "core/domain/ledgra_errors.h"

#include <QHash>
#include <QSet>

#include <set>
#include <string>

namespace ledgra {

namespace {

using KeySet = std::set<std::string>;

// Maps "schema.name" to the parameter keys a call must carry. An empty set means the function
// takes an empty object. The table is built on first use and not changed afterwards, so iterators
// into it stay valid.
const QHash<QString, KeySet> &allowedFunctions() {
    static const QHash<QString, KeySet> functions{
        {QStringLiteral("kelvro.read_stock_capabilities_v1"), {"p_workspace_id", "p_store_id"}},
        {QStringLiteral("public.quorel_owner_list_submissions"), {}},
        {QStringLiteral("ledgra.search_shop_invoice_sources_v1"),
         {"p_workspace_id", "p_business_profile_id", "p_store_id", "p_identifier"}},
        {QStringLiteral("ledgra.shop_invoice_preview_v1"),
         {"p_workspace_id", "p_business_profile_id", "p_store_id", "p_source_reference"}},
        {QStringLiteral("ledgra.shop_invoice_customer_preview_v1"),
         {"p_workspace_id", "p_business_profile_id", "p_store_id", "p_source_reference"}},
        {QStringLiteral("ledgra.search_invoice_sources_v1"),
         {"p_workspace_id", "p_business_profile_id", "p_store_id", "p_identifier", "p_form_id", "p_offset",
          "p_limit"}},
        {QStringLiteral("ledgra.list_accessible_workspaces_v1"), {"p_after", "p_limit"}},
        {QStringLiteral("ledgra.list_invoice_catalog_v1"),
         {"p_workspace_id", "p_business_profile_id", "p_after_id", "p_limit"}},
        {QStringLiteral("ledgra.list_catalog_admin_v1"),
         {"p_workspace_id", "p_business_profile_id", "p_query", "p_after_id", "p_limit"}},
    };
    return functions;
}

} // namespace

ReadOnlyLedgraRemoteTransport::ReadOnlyLedgraRemoteTransport(LedgraRemoteTransport &inner,
                                                             LedgraSessionProbe &probe)
    : m_inner(inner), m_probe(probe) {}

// The joined name must match exactly, case included: "ledgra.stores" passes, "public.stores" does
// not.
bool ReadOnlyLedgraRemoteTransport::allowsRelation(const QString &schema, const QString &table) {
    static const QSet<QString> relations{
        QStringLiteral("ledgra.business_profiles"), QStringLiteral("ledgra.stores"),
        QStringLiteral("ledgra.catalog_items"),     QStringLiteral("kelvro.locations"),
        QStringLiteral("kelvro.stock_balances"),    QStringLiteral("kelvro.stock_reservations"),
        QStringLiteral("kelvro.stock_movements"),   QStringLiteral("kelvro.inventory_counts"),
        QStringLiteral("kelvro.reorder_alerts_v1"),
    };
    return relations.contains(schema + QLatin1Char('.') + table);
}

bool ReadOnlyLedgraRemoteTransport::allowsFunction(const QString &schema, const QString &name,
                                                   const Json &parameters) {
    const auto found = allowedFunctions().constFind(schema + QLatin1Char('.') + name);
    // Null parameters are refused as well, so a function without parameters still needs an empty
    // object.
    if (found == allowedFunctions().constEnd() || !parameters.is_object()) {
        return false;
    }
    KeySet keys;
    for (const auto &entry : parameters.items()) {
        keys.insert(entry.key());
    }
    // Equality, not inclusion: ledgra.list_accessible_workspaces_v1 with p_after alone is refused,
    // and so is a call with a third key. A parameter without a value must therefore still be sent
    // as a key. Values are not compared.
    return keys == *found;
}

// The request is taken by value so that it lives in the coroutine frame across the await. A
// refusal reaches the caller when the task is awaited.
QCoro::Task<RemoteRows> ReadOnlyLedgraRemoteTransport::select(RemoteSelectRequest request) {
    if (!allowsRelation(request.schema, request.table)) {
        throw UnsupportedException(QStringLiteral("Relation interdite en consultation DB02."));
    }
    co_await m_probe.requireValidSession();
    QCoro::Task<RemoteRows> rows = m_inner.select(std::move(request));
    co_return co_await std::move(rows);
}

QCoro::Task<Json> ReadOnlyLedgraRemoteTransport::rpc(RemoteFunction function, Json parameters) {
    if (!allowsFunction(function.schema, function.name, parameters)) {
        throw UnsupportedException(QStringLiteral("RPC interdite en consultation DB02."));
    }
    co_await m_probe.requireValidSession();
    QCoro::Task<Json> reply = m_inner.rpc(std::move(function), std::move(parameters));
    co_return co_await std::move(reply);
}

} // namespace ledgra
