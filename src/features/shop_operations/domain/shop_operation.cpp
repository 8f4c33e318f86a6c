/*
 * Maps the source word of a shop to the label shown for it and refuses unknown words.
 */
#include "features/shop_operations/domain/shop_operation.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

// The match is exact and case-sensitive: "workspace" gives "Boutique", "Workspace" throws.
// readShops() relies on that exception to refuse a list.
QString ShopOperation::provider() const {
    static const std::pair<const char *, const char *> kLabels[] = {
        {"youcan", "YouCan"}, {"shopify", "Shopify"}, {"woocommerce", "WooCommerce"},
        {"vantro", "Vantro"}, {"ledgra", "Ledgra"},   {"workspace", "Boutique"},
    };
    for (const auto &[word, label] : kLabels) {
        if (source == QLatin1String(word)) {
            return QString::fromLatin1(label);
        }
    }
    throw FormatException(QStringLiteral("Source boutique inconnue."));
}

} // namespace ledgra
