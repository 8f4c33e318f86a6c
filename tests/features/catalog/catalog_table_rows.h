/*
 * Builds catalog records directly, without going through JSON, for tests that care about what a
 * table row shows. A test names just the fields it needs in RecordFields and record() fills in the
 * rest; public shop pages are made separately and passed in as sources.
 */
#pragma once

// Catalog records as the table shows them: articles with codes, quantities
// and public shop pages.
#include "core/domain/money.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/catalog/catalog_test_rows.h"
#include "ledgra_build_settings.h"

#include <optional>

namespace ledgra::test {

inline const QString kSourceProduct = QStringLiteral("0f1e2d3c-4b5a-4697-8876-a5b4c3d2e1f0");

inline QString sellerEditAddress(const QString &productId = kSourceProduct) {
    // The host comes from the build settings, so expected addresses follow the configured one.
    return QStringLiteral("https://") + QString::fromUtf8(build::kYouCanSellerHost) +
           QStringLiteral("/admin/products/") + productId + QStringLiteral("/edit");
}

// A YouCan page of a shop; `publicUrl` none for a source without a public page.
inline CatalogPublicProductSource publicSource(const QString &shop, std::optional<QString> publicUrl,
                                               bool editable = false,
                                               const QString &status = QStringLiteral("available")) {
    // All sources share one product id, so two of them differ only by shop, page, status and
    // whether they carry an edit address.
    return CatalogPublicProductSource(QStringLiteral("youcan"), shop, kSourceProduct, QString(), status,
                                      QStringLiteral("link"), QStringLiteral("Savon d’origine"), std::move(publicUrl),
                                      editable ? std::optional<QString>(sellerEditAddress()) : std::nullopt);
}

struct RecordFields {
    int n = 1;
    QString name = {};
    std::optional<QString> sku = {};
    std::optional<QString> code = {}; // physicalProductCode
    qint64 price = 1500;
    QString currency = QStringLiteral("XAF");
    bool active = true;
    bool tracked = true;
    std::optional<QString> physicalArticle = {};
    // An empty list by default, meaning sources known to be none; nullopt is the state of a record
    // whose sources were not filled in.
    std::optional<CatalogRecord::Sources> sources = CatalogRecord::Sources{};
};

inline CatalogRecord record(const RecordFields &fields) {
    // An empty name is replaced by the numbered one, so this helper cannot build a nameless
    // article.
    const QString name = fields.name.isEmpty() ? QStringLiteral("Article %1").arg(fields.n) : fields.name;
    // The kind is fixed to a physical product, the one kind that may track stock, so either value
    // of tracked is valid.
    CatalogItem item(CatalogItemId(articleId(fields.n)), catalogWorkspace(), catalogBrand(), name,
                     CatalogItemKind::physicalProduct, Money(fields.price, currencyForCode(fields.currency)),
                     std::nullopt, fields.tracked, fields.active, fields.sku);
    return CatalogRecord(item, 1, fields.physicalArticle, std::nullopt, fields.code, fields.sources);
}

} // namespace ledgra::test
