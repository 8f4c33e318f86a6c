#pragma once

#include <QString>

#include <optional>

namespace ledgra {

// One product or variant of a connected shop as the backend lists it for one
// source shop, with its current link to a catalog article. Built only by the
// link codec, which checks every field.
class ShopProductLink {
public:
    struct Fields {
        QString key; // 64 lower-case hexadecimal characters
        QString source;
        QString sourceStoreId;
        QString storeName;
        QString externalProductId;
        QString externalVariantId; // empty: the product has no variant
        QString name;
        QString currencyCode;
        QString mappingStatus;
        std::optional<QString> sku;
        std::optional<QString> selectedCatalogItemId; // kept while the link is deactivated
        std::optional<QString> catalogItemId;         // present exactly while linked
        std::optional<QString> catalogName;
        std::optional<QString> catalogSku;
        std::optional<qint64> linkRevision;
        std::optional<qint64> catalogUnitPriceMinor;
        std::optional<QString> catalogCurrencyCode;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    explicit ShopProductLink(Fields fields) : m_fields(std::move(fields)) {}

    const QString &key() const noexcept { return m_fields.key; }
    const QString &source() const noexcept { return m_fields.source; }
    const QString &sourceStoreId() const noexcept { return m_fields.sourceStoreId; }
    const QString &storeName() const noexcept { return m_fields.storeName; }
    const QString &externalProductId() const noexcept { return m_fields.externalProductId; }
    const QString &externalVariantId() const noexcept { return m_fields.externalVariantId; }
    const QString &name() const noexcept { return m_fields.name; }
    const QString &currencyCode() const noexcept { return m_fields.currencyCode; }
    const QString &mappingStatus() const noexcept { return m_fields.mappingStatus; }
    const std::optional<QString> &sku() const noexcept { return m_fields.sku; }
    const std::optional<QString> &selectedCatalogItemId() const noexcept { return m_fields.selectedCatalogItemId; }
    const std::optional<QString> &catalogItemId() const noexcept { return m_fields.catalogItemId; }
    const std::optional<QString> &catalogName() const noexcept { return m_fields.catalogName; }
    const std::optional<QString> &catalogSku() const noexcept { return m_fields.catalogSku; }
    const std::optional<qint64> &linkRevision() const noexcept { return m_fields.linkRevision; }
    const std::optional<qint64> &catalogUnitPriceMinor() const noexcept { return m_fields.catalogUnitPriceMinor; }
    const std::optional<QString> &catalogCurrencyCode() const noexcept { return m_fields.catalogCurrencyCode; }

    bool isLinked() const noexcept { return m_fields.mappingStatus == QLatin1String("linked"); }

    friend bool operator==(const ShopProductLink &, const ShopProductLink &) = default;

private:
    Fields m_fields;
};

// An article a link may point to, and the article list of a shop order.
class ShopProductCatalogCandidate {
public:
    ShopProductCatalogCandidate(QString id, QString name, QString currencyCode, std::optional<QString> sku,
                                qint64 salePriceMinor)
        : m_id(std::move(id)), m_name(std::move(name)), m_currencyCode(std::move(currencyCode)), m_sku(std::move(sku)),
          m_salePriceMinor(salePriceMinor) {}

    const QString &id() const noexcept { return m_id; }
    const QString &name() const noexcept { return m_name; }
    const QString &currencyCode() const noexcept { return m_currencyCode; }
    const std::optional<QString> &sku() const noexcept { return m_sku; }
    qint64 salePriceMinor() const noexcept { return m_salePriceMinor; }

    // An article without a SKU is listed but cannot be chosen.
    bool canLink() const { return m_sku && !m_sku->trimmed().isEmpty(); }

    friend bool operator==(const ShopProductCatalogCandidate &, const ShopProductCatalogCandidate &) = default;

private:
    QString m_id;
    QString m_name;
    QString m_currencyCode;
    std::optional<QString> m_sku;
    qint64 m_salePriceMinor;
};

} // namespace ledgra
