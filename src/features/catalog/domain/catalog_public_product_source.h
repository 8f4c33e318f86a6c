#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace ledgra {

// The one gate through which a shop-supplied address is opened or shown as a
// link: an https address of a public host name, without user information,
// port, query or fragment, and without encoded separators or control
// characters; anything else gives none.
std::optional<QUrl> safePublicProductUri(const std::optional<QString> &text);

// The public page of one shop product or variant linked to an article.
class CatalogPublicProductSource {
public:
    CatalogPublicProductSource(QString source, QString shopName, QString externalProductId, QString externalVariantId,
                               QString urlStatus, QString provenance,
                               std::optional<QString> originalName = std::nullopt,
                               std::optional<QString> publicUrl = std::nullopt,
                               std::optional<QString> technicalUrl = std::nullopt)
        : m_source(std::move(source)), m_shopName(std::move(shopName)),
          m_externalProductId(std::move(externalProductId)), m_externalVariantId(std::move(externalVariantId)),
          m_urlStatus(std::move(urlStatus)), m_provenance(std::move(provenance)),
          m_originalName(std::move(originalName)), m_publicUrl(std::move(publicUrl)),
          m_technicalUrl(std::move(technicalUrl)) {}

    const QString &source() const noexcept { return m_source; }
    const QString &shopName() const noexcept { return m_shopName; }
    const QString &externalProductId() const noexcept { return m_externalProductId; }
    const QString &externalVariantId() const noexcept { return m_externalVariantId; } // empty: no variant
    const QString &urlStatus() const noexcept { return m_urlStatus; }
    const QString &provenance() const noexcept { return m_provenance; }
    const std::optional<QString> &originalName() const noexcept { return m_originalName; }
    const std::optional<QString> &publicUrl() const noexcept { return m_publicUrl; }
    const std::optional<QString> &technicalUrl() const noexcept { return m_technicalUrl; }

    // The public page, only while the shop reports it available and it passes the gate.
    std::optional<QUrl> uri() const;
    // The seller-area edit page of a YouCan product: only the exact address of
    // the configured seller host for this product id, and through the gate.
    std::optional<QUrl> technicalUri() const;
    QString statusLabel() const;
    // Several lines for a tooltip or a details panel.
    QString details() const;

    friend bool operator==(const CatalogPublicProductSource &, const CatalogPublicProductSource &) = default;

private:
    QString m_source;
    QString m_shopName;
    QString m_externalProductId;
    QString m_externalVariantId;
    QString m_urlStatus;
    QString m_provenance;
    std::optional<QString> m_originalName;
    std::optional<QString> m_publicUrl;
    std::optional<QString> m_technicalUrl;
};

} // namespace ledgra
