/*
 * Routes the remote calls made for one selected shop through a shared session transport. rpc() has
 * two ways: a direct call in the stock schema, or a scope check followed by a wrapped call that
 * carries the original command name and parameters. Reads pass straight through select(). The
 * session is held by reference, so it must outlive this object and the calls still running on it.
 */
#include "features/stock/data/shop_operation_scoped_transport.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

namespace {

const QString kStockSchema = QStringLiteral("kelvro");
const RemoteFunction kShopCommand{QStringLiteral("ledgra"), QStringLiteral("shop_operation_stock_command_v1")};

// Absent keys and values that are not strings give false, so a JSON null never matches an expected
// id.
bool holdsText(const Json &parameters, const char *key, const QString &expected) {
    if (!parameters.is_object()) {
        return false;
    }
    const auto found = parameters.find(key);
    return found != parameters.end() && found->is_string() && jsonToQString(*found) == expected;
}

// Tests presence, not content: a "p_store_id" that is present but null goes on to the text
// comparison in rpc() and is refused there.
bool holdsKey(const Json &parameters, const char *key) {
    return parameters.is_object() && parameters.contains(key);
}

} // namespace

// A command missing from this set is sent directly, even for a selection with a shop key, and so
// skips the scope check.
const QSet<QString> &ShopOperationScopedTransport::stockCommands() {
    static const QSet<QString> commands{
        QStringLiteral("record_stock_movement_v1"), QStringLiteral("upsert_stock_location_v1"),
        QStringLiteral("save_store_sales_policy_v1"), QStringLiteral("enable_catalog_stock_v1"),
        QStringLiteral("record_inventory_entry_v1")};
    return commands;
}

ShopOperationScopedTransport::ShopOperationScopedTransport(StockRetailSessionTransport &session,
                                                           StockPageSelection selection)
    : m_session(session), m_selection(std::move(selection)) {}

QCoro::Task<RemoteRows> ShopOperationScopedTransport::select(RemoteSelectRequest request) {
    QCoro::Task<RemoteRows> reading = m_session.select(std::move(request));
    co_return co_await std::move(reading);
}

QCoro::Task<Json> ShopOperationScopedTransport::rpc(RemoteFunction function, Json parameters) {
    const RemoteFunction direct{kStockSchema, function.name};
    if (!m_selection.shopKey || !stockCommands().contains(function.name)) {
        QCoro::Task<Json> calling = m_session.rpc(direct, std::move(parameters));
        co_return co_await std::move(calling);
    }
    // The key is a source and a store id joined by one colon. "web:42" gives two parts and passes,
    // while "web" gives one and "a:b:c" three, and both are refused.
    const QStringList parts = m_selection.shopKey->split(QLatin1Char(':'));
    // A command without a store id (a movement names its location) is
    // checked by the backend, which holds the location's shop.
    const bool inScope = holdsText(parameters, "p_workspace_id", m_selection.workspaceId) &&
                         (!holdsKey(parameters, "p_store_id") ||
                          holdsText(parameters, "p_store_id", m_selection.storeId)) &&
                         parts.size() == 2;
    // Must stay ahead of the wrapping, which reads parts[0] and parts[1] without testing the size
    // again.
    if (!inScope) {
        throw FormatException(QStringLiteral("Commande stock hors boutique."));
    }
    Json wrapped = Json::object();
    wrapped["p_workspace_id"] = m_selection.workspaceId.toStdString();
    wrapped["p_source"] = parts[0].toStdString();
    wrapped["p_source_store_id"] = parts[1].toStdString();
    wrapped["p_command"] = function.name.toStdString();
    // The parameters are moved last, after the scope check has finished reading them.
    wrapped["p_parameters"] = std::move(parameters);
    QCoro::Task<Json> calling = m_session.rpc(kShopCommand, std::move(wrapped));
    co_return co_await std::move(calling);
}

} // namespace ledgra
