/*
 * Builds catalog articles that meet the rules on name, prices and stock, and translates article
 * kinds to and from their wire names. The constructor throws on the first broken rule, so no
 * article comes out of it half checked. Both translations read one table by the enum's numeric
 * value.
 */
#include "features/catalog/domain/catalog_item.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

namespace {

// Indexed by enum value, so the order must follow CatalogItemKind: subscription is 4 and finds
// "subscription". A new kind needs an entry here and in kCatalogItemKinds; a missing one here
// would leave a null pointer at the end.
constexpr std::array<const char *, 7> kWireNames{"physical_product", "service", "training", "fitness",
                                                 "subscription",     "bundle",  "fee"};

// The exception carries the name as given, spaces included, while the article keeps the trimmed
// one.
QString checkedName(const QString &name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        throw ArgumentException(QStringLiteral("Nom obligatoire"), QStringLiteral("name"), name);
    }
    return trimmed;
}

} // namespace

// The index is not checked, so `kind` has to be one of the declared values.
QString catalogItemKindWireName(CatalogItemKind kind) {
    return QString::fromLatin1(kWireNames[std::size_t(kind)]);
}

std::optional<CatalogItemKind> catalogItemKindFromWireName(const QString &name) {
    for (const CatalogItemKind kind : kCatalogItemKinds) {
        if (name == QLatin1String(kWireNames[std::size_t(kind)])) {
            return kind;
        }
    }
    return std::nullopt;
}

// checkedName() runs in the initialiser list, which puts the name check ahead of those in the
// body.
CatalogItem::CatalogItem(CatalogItemId id, WorkspaceId workspaceId, BusinessProfileId businessProfileId,
                         const QString &name, CatalogItemKind kind, Money salePrice, std::optional<Money> purchasePrice,
                         bool trackStock, bool isActive, std::optional<QString> sku, std::optional<QString> sourceUrl,
                         std::optional<QString> category, std::optional<QString> categoryId)
    : m_id(std::move(id)), m_workspaceId(std::move(workspaceId)), m_businessProfileId(std::move(businessProfileId)),
      m_name(checkedName(name)), m_kind(kind), m_salePrice(std::move(salePrice)),
      m_purchasePrice(std::move(purchasePrice)), m_trackStock(trackStock), m_isActive(isActive), m_sku(std::move(sku)),
      m_sourceUrl(std::move(sourceUrl)), m_category(std::move(category)), m_categoryId(std::move(categoryId)) {
    // From here on the members are read, not the parameters, which have been moved from. A price
    // of zero passes.
    if (m_salePrice.minorUnits() < 0) {
        throw ArgumentException(QStringLiteral("Prix négatif"), QStringLiteral("salePrice"),
                                QString::number(m_salePrice.minorUnits()));
    }
    if (m_purchasePrice && m_purchasePrice->minorUnits() < 0) {
        throw ArgumentException(QStringLiteral("Prix négatif"), QStringLiteral("purchasePrice"),
                                QString::number(m_purchasePrice->minorUnits()));
    }
    if (m_purchasePrice && !(m_purchasePrice->currency() == m_salePrice.currency())) {
        throw ArgumentException(QStringLiteral("Les prix d’achat et de vente doivent avoir la même devise"),
                                QStringLiteral("purchasePrice"), m_purchasePrice->currency().code());
    }
    // Only a true flag is restricted; any kind may leave stock untracked.
    if (m_trackStock && m_kind != CatalogItemKind::physicalProduct) {
        throw ArgumentException(QStringLiteral("Seul un produit physique porte directement du stock"),
                                QStringLiteral("trackStock"), catalogItemKindWireName(m_kind));
    }
}

} // namespace ledgra
