#pragma once

#include "features/catalog/domain/shop_product_link.h"
#include "features/catalog/domain/shop_store_identity.h"

#include <QString>

#include <optional>
#include <vector>

namespace ledgra {

// One source shop of an invoice target: a connected YouCan or Vantro shop
// whose orders may become drafts of the target.
class ShopMappingSource {
public:
    ShopMappingSource(QString source, QString sourceStoreId, QString storeName,
                      std::optional<ShopStoreIdentity> storeIdentity, bool directoryChecked)
        : m_source(std::move(source)), m_sourceStoreId(std::move(sourceStoreId)), m_storeName(std::move(storeName)),
          m_storeIdentity(std::move(storeIdentity)), m_directoryChecked(directoryChecked) {}

    const QString &source() const noexcept { return m_source; }
    const QString &sourceStoreId() const noexcept { return m_sourceStoreId; } // lower-case UUID
    const QString &storeName() const noexcept { return m_storeName; }
    // The directory's logo and catalog status, when the directory knows the shop.
    const std::optional<ShopStoreIdentity> &storeIdentity() const noexcept { return m_storeIdentity; }
    // False when the directory could not be read, so a missing identity says nothing.
    bool directoryChecked() const noexcept { return m_directoryChecked; }

    // "source:store id", as for catalog shops; unique within one listing.
    QString key() const { return m_source + QLatin1Char(':') + m_sourceStoreId; }
    QString providerLabel() const { return providerLabel(m_source); }

    // "YouCan", "Vantro", "Shopify", "WordPress / WooCommerce", else the word itself.
    static QString providerLabel(const QString &source);

    friend bool operator==(const ShopMappingSource &, const ShopMappingSource &) = default;

private:
    QString m_source;
    QString m_sourceStoreId;
    QString m_storeName;
    std::optional<ShopStoreIdentity> m_storeIdentity;
    bool m_directoryChecked;
};

// One page of a source shop's products with their link state.
struct ShopProductLinkPage {
    std::vector<ShopProductLink> items;
    bool canManage = false; // the member may change links of this shop
    bool hasMore = false;
    QString inventoryScope;         // synchronized_order_products or synchronized_order_and_catalog_products
    std::optional<QString> nextKey; // present only when more follow

    friend bool operator==(const ShopProductLinkPage &, const ShopProductLinkPage &) = default;
};

} // namespace ledgra
