#pragma once

#include "features/catalog/domain/shop_store_identity.h"

#include <QString>

#include <optional>

namespace ledgra {

// A selling channel of one brand: an online store of a platform, a point of
// sale of this program ("ledgra") or a plain workspace shop.
class CatalogShop {
public:
    CatalogShop(QString source, QString sourceStoreId, QString name, std::optional<QString> businessProfileId,
                std::optional<QString> ledgraStoreId, ShopStoreIdentity identity)
        : m_source(std::move(source)), m_sourceStoreId(std::move(sourceStoreId)), m_name(std::move(name)),
          m_businessProfileId(std::move(businessProfileId)), m_ledgraStoreId(std::move(ledgraStoreId)),
          m_identity(std::move(identity)) {}

    const QString &source() const noexcept { return m_source; }
    const QString &sourceStoreId() const noexcept { return m_sourceStoreId; }
    const QString &name() const noexcept { return m_name; }
    const std::optional<QString> &businessProfileId() const noexcept { return m_businessProfileId; }
    // The point of sale of this program bound to the shop, when there is one.
    const std::optional<QString> &ledgraStoreId() const noexcept { return m_ledgraStoreId; }
    const ShopStoreIdentity &identity() const noexcept { return m_identity; }

    // "source:store id": the identity of a shop everywhere.
    QString key() const { return m_source + QLatin1Char(':') + m_sourceStoreId; }
    QString providerLabel() const;
    QString label() const { return m_name + QStringLiteral(" · ") + providerLabel(); }

    friend bool operator==(const CatalogShop &, const CatalogShop &) = default;

private:
    QString m_source;
    QString m_sourceStoreId;
    QString m_name;
    std::optional<QString> m_businessProfileId;
    std::optional<QString> m_ledgraStoreId;
    ShopStoreIdentity m_identity;
};

} // namespace ledgra
