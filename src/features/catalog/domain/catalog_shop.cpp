/*
 * Finds the display name of a shop's source word in a small fixed table; label() joins the result
 * to the shop's name.
 */
#include "features/catalog/domain/catalog_shop.h"

namespace ledgra {

QString CatalogShop::providerLabel() const {
    static const std::pair<const char *, const char *> labels[] = {{"youcan", "YouCan"},
                                                                   {"shopify", "Shopify"},
                                                                   {"woocommerce", "WooCommerce"},
                                                                   {"vantro", "Vantro"},
                                                                   {"ledgra", "Point de vente Ledgra"},
                                                                   {"workspace", "Boutique"}};
    for (const auto &[source, label] : labels) {
        // The match is exact and case-sensitive, so "Shopify" misses the "shopify" entry.
        if (m_source == QLatin1String(source)) {
            return QString::fromUtf8(label);
        }
    }
    // A word without an entry is shown unchanged.
    return m_source;
}

} // namespace ledgra
