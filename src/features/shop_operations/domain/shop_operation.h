#pragma once

#include "features/catalog/domain/shop_store_identity.h"

#include <QString>

#include <optional>

namespace ledgra {

// One shop of a workspace as the shop operations see it. Immutable.
struct ShopOperation {
    QString workspaceId;  // as the caller gave it
    QString source;       // "youcan", "shopify", "woocommerce", "vantro", "ledgra" or "workspace"
    QString sourceStoreId; // lower-case UUID
    std::optional<QString> identityKey; // opaque; sent back unchanged
    QString name;
    bool active = false;
    bool available = false;
    qint64 revision = 0;
    std::optional<ShopStoreIdentity> storeIdentity; // for the logo only

    // "source:store id", the shop's identity within its workspace.
    QString key() const { return source + QLatin1Char(':') + sourceStoreId; }
    // The source's label; FormatException "Source boutique inconnue." otherwise.
    QString provider() const;

    friend bool operator==(const ShopOperation &, const ShopOperation &) = default;
};

} // namespace ledgra
