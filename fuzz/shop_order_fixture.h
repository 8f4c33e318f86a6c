/*
 * Builds the fixed target and the two-article catalogue that a shop order is mapped onto. The
 * articles take their workspace and business profile from the target, so both sides belong
 * together and a mapping can bind to them. The values are constant, so a given input meets the
 * same catalogue on each run.
 */
#pragma once

// The target and catalogue the shop-order harnesses map their snapshots onto:
// an XAF shop, one article in francs and one in euros.
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <QList>

namespace ledgra::fuzz {

inline InvoiceDraftTarget shopTarget() {
    return InvoiceDraftTarget(WorkspaceId(QStringLiteral("10000000-0000-4000-8000-000000000001")),
                              BusinessProfileId(QStringLiteral("20000000-0000-4000-8000-000000000001")),
                              StoreId(QStringLiteral("30000000-0000-4000-8000-000000000001")), QStringLiteral("Espace"),
                              QStringLiteral("Marque"), QStringLiteral("Boutique"), QStringLiteral("XAF"), std::nullopt);
}

// The name is read as UTF-8 because it may hold characters outside Latin-1, such as the curly
// apostrophe in the second article; the other texts are plain ASCII. The price is in minor units,
// so 1200 in EUR is 12.00 euros.
inline ConnectedImportCatalogItem shopArticle(const char *id, const char *name, qint64 price, const char *currency,
                                              const char *sku) {
    const InvoiceDraftTarget target = shopTarget();
    return ConnectedImportCatalogItem({.id = CatalogItemId(QString::fromLatin1(id)),
                                       .workspaceId = target.workspaceId(),
                                       .businessProfileId = target.businessProfileId(),
                                       .name = QString::fromUtf8(name),
                                       .unitPriceMinor = price,
                                       .currencyCode = QString::fromLatin1(currency),
                                       .sku = QString::fromLatin1(sku),
                                       .installmentCount = 1});
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
inline const QList<ConnectedImportCatalogItem> &shopCatalog() {
    static const QList<ConnectedImportCatalogItem> articles{
        shopArticle("40000000-0000-4000-8000-000000000001", "Savon noir 250 g", 2500, "XAF", "KC-SAV-250"),
        shopArticle("40000000-0000-4000-8000-000000000002", "Huile d’argan", 1200, "EUR", "KC-ARG-30")};
    return articles;
}

} // namespace ledgra::fuzz
