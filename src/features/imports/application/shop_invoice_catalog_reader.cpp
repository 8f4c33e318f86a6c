/*
 * Turns the repository's candidates for one target and currency into catalog items, one for each
 * candidate and in the repository's order.
 */
#include "features/imports/application/shop_invoice_catalog_reader.h"

#include "features/catalog/application/shop_product_links_repository.h"

namespace ledgra {

QCoro::Task<QList<ConnectedImportCatalogItem>> readShopInvoiceCatalog(ShopProductLinksRepository &links,
                                                                      InvoiceDraftTarget target, QString currency) {
    // Currency and target are this coroutine's own copies, held in its frame, so target is still
    // valid for the items built after the wait.
    QCoro::Task<std::vector<ShopProductCatalogCandidate>> reading = links.candidates(currency, target);
    const std::vector<ShopProductCatalogCandidate> candidates = co_await std::move(reading);
    QList<ConnectedImportCatalogItem> items;
    items.reserve(qsizetype(candidates.size()));
    for (const ShopProductCatalogCandidate &candidate : candidates) {
        // Workspace and brand are taken from the requested target, not from the candidate. The
        // draft mapper compares both with its own target, so a catalog read for another target
        // matches none of its lines.
        items.append(ConnectedImportCatalogItem({.id = CatalogItemId(candidate.id()),
                                                 .workspaceId = target.workspaceId(),
                                                 .businessProfileId = target.businessProfileId(),
                                                 .name = candidate.name(),
                                                 .unitPriceMinor = candidate.salePriceMinor(),
                                                 .currencyCode = candidate.currencyCode(),
                                                 .sku = candidate.sku(),
                                                 .installmentCount = 1}));
    }
    co_return items;
}

} // namespace ledgra
