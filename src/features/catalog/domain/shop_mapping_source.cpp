/*
 * Maps a source word to its provider name by exact, case-sensitive comparison.
 */
#include "features/catalog/domain/shop_mapping_source.h"

namespace ledgra {

QString ShopMappingSource::providerLabel(const QString &source) {
    if (source == QLatin1String("youcan")) {
        return QStringLiteral("YouCan");
    }
    if (source == QLatin1String("vantro")) {
        return QStringLiteral("Vantro");
    }
    if (source == QLatin1String("shopify")) {
        return QStringLiteral("Shopify");
    }
    // This text is longer than the one CatalogShop::providerLabel() gives for the same source.
    if (source == QLatin1String("woocommerce")) {
        return QStringLiteral("WordPress / WooCommerce");
    }
    return source;
}

} // namespace ledgra
