#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/money.h"

#include <QString>

#include <array>
#include <optional>

namespace ledgra {

enum class CatalogItemKind { physicalProduct, service, training, fitness, subscription, bundle, fee };

inline constexpr std::array<CatalogItemKind, 7> kCatalogItemKinds{
    CatalogItemKind::physicalProduct, CatalogItemKind::service, CatalogItemKind::training, CatalogItemKind::fitness,
    CatalogItemKind::subscription,    CatalogItemKind::bundle,  CatalogItemKind::fee};

// "physical_product", "service", …
QString catalogItemKindWireName(CatalogItemKind kind);
// The kind of an exact wire name (letter case counts), else none.
std::optional<CatalogItemKind> catalogItemKindFromWireName(const QString &name);

// One article of a brand's catalog. The sale price's currency is the article's.
class CatalogItem {
public:
    // ArgumentException, checked in this order: a blank name, a negative sale or
    // purchase price, a purchase price in another currency, stock carried by
    // anything but a physical product.
    CatalogItem(CatalogItemId id, WorkspaceId workspaceId, BusinessProfileId businessProfileId, const QString &name,
                CatalogItemKind kind, Money salePrice, std::optional<Money> purchasePrice, bool trackStock,
                bool isActive, std::optional<QString> sku = std::nullopt,
                std::optional<QString> sourceUrl = std::nullopt, std::optional<QString> category = std::nullopt,
                std::optional<QString> categoryId = std::nullopt);

    const CatalogItemId &id() const noexcept { return m_id; }
    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const BusinessProfileId &businessProfileId() const noexcept { return m_businessProfileId; }
    const QString &name() const noexcept { return m_name; } // trimmed
    CatalogItemKind kind() const noexcept { return m_kind; }
    const Money &salePrice() const noexcept { return m_salePrice; }
    const std::optional<Money> &purchasePrice() const noexcept { return m_purchasePrice; }
    bool trackStock() const noexcept { return m_trackStock; }
    bool isActive() const noexcept { return m_isActive; }
    const std::optional<QString> &sku() const noexcept { return m_sku; }             // as given
    const std::optional<QString> &sourceUrl() const noexcept { return m_sourceUrl; } // the supplier link
    const std::optional<QString> &category() const noexcept { return m_category; }   // its name
    const std::optional<QString> &categoryId() const noexcept { return m_categoryId; }

    friend bool operator==(const CatalogItem &, const CatalogItem &) = default;

private:
    CatalogItemId m_id;
    WorkspaceId m_workspaceId;
    BusinessProfileId m_businessProfileId;
    QString m_name;
    CatalogItemKind m_kind;
    Money m_salePrice;
    std::optional<Money> m_purchasePrice;
    bool m_trackStock;
    bool m_isActive;
    std::optional<QString> m_sku;
    std::optional<QString> m_sourceUrl;
    std::optional<QString> m_category;
    std::optional<QString> m_categoryId;
};

} // namespace ledgra
