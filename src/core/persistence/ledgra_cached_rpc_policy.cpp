#include "core/persistence/ledgra_cached_rpc_policy.h"

#include "core/persistence/ledgra_write_generation.h"

#include <QSet>

namespace ledgra {

bool ledgraRpcIsFreshRead(const QString &name) {
    for (const char *prefix : {"read_", "list_", "can_", "owner_"}) {
        if (name.startsWith(QLatin1String(prefix))) {
            return true;
        }
    }
    return name == QLatin1String("shop_operation_version_v1") ||
           name == QLatin1String("catalog_creation_currency_v1");
}

bool ledgraRpcIsCached(const RemoteFunction &function) {
    static const QSet<QString> cached{
        QStringLiteral("ledgra.list_catalog_admin_v1"),
        QStringLiteral("ledgra.list_catalog_admin_by_shop_v1"),
        QStringLiteral("ledgra.list_catalog_shops_v1"),
        QStringLiteral("ledgra.list_catalog_categories_v1"),
        QStringLiteral("ledgra.list_shop_operations_v1"),
        QStringLiteral("ledgra.catalog_public_product_sources_v1"),
        QStringLiteral("ledgra.read_document_presentation_settings_v1"),
        QStringLiteral("ledgra.list_customers_admin_v1"),
        QStringLiteral("kelvro.read_store_sales_policy_v1"),
        QStringLiteral("kelvro.read_stock_summary_v2"),
        QStringLiteral("kelvro.read_stock_period_v2"),
        QStringLiteral("kelvro.read_stock_period_by_shop_v2"),
        QStringLiteral("kelvro.read_stock_history_v2"),
        QStringLiteral("kelvro.list_stock_products_v2"),
        QStringLiteral("kelvro.list_stock_products_by_shop_v2"),
        QStringLiteral("public.shop_store_catalog_workspace_v1"),
        QStringLiteral("public.ledgra_pixel_read_v1"),
        QStringLiteral("public.ledgra_vantro_settings_read_v1"),
    };
    return cached.contains(function.qualifiedName());
}

QCoro::Task<Json> ledgraCountWrites(QString name, std::function<QCoro::Task<Json>()> call) {
    const bool fresh = ledgraRpcIsFreshRead(name);
    if (!fresh) {
        raiseLedgraWriteGeneration();
    }
    Json reply;
    try {
        reply = co_await call();
    } catch (...) {
        // A failed call may still have written: every cache must forget.
        raiseLedgraWriteGeneration();
        if (!fresh) {
            raiseLedgraWriteGeneration();
        }
        throw;
    }
    if (!fresh) {
        raiseLedgraWriteGeneration();
    }
    co_return reply;
}

} // namespace ledgra
