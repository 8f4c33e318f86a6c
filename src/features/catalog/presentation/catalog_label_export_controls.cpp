/*
 * Turns what the page knows into the action's inputs, and keeps one action across rebuilds.
 * placeCatalogLabelExport calls inputs() on both of its paths, so a new action and a kept one get
 * their repositories in the same way.
 */
#include "features/catalog/presentation/catalog_label_export_controls.h"

namespace ledgra {

CatalogLabelExportInputs CatalogLabelExportControls::inputs() const {
    // New repositories on the catalog's transport where the page keeps none:
    // the action's state does not hang on their identity.
    std::shared_ptr<CatalogShopRepository> shopRepository = shops;
    std::shared_ptr<CatalogStockStateRepository> stockRepository = stock;
    // Without a catalog repository nothing is made up: a missing shop or stock repository stays
    // null, and canExport refuses.
    if (repository) {
        if (!shopRepository) {
            shopRepository = repository->catalogShops();
        }
        if (!stockRepository) {
            stockRepository = repository->catalogStock();
        }
    }
    return CatalogLabelExportInputs{.target = target,
                                    .shop = shop,
                                    .shops = std::move(shopRepository),
                                    .repository = repository,
                                    .selectedIds = selectedIds,
                                    .stock = std::move(stockRepository),
                                    .targets = targets,
                                    .enabled = enabled};
}

CatalogLabelExportAction *placeCatalogLabelExport(CatalogLabelExportAction *existing,
                                                  const CatalogLabelExportControls &controls,
                                                  CatalogLabelDownload download, QWidget *parent) {
    // A kept action also keeps its first download and parent; the ones passed in this time are not
    // used.
    if (existing) {
        existing->setInputs(controls.inputs());
        return existing;
    }
    return new CatalogLabelExportAction(controls.inputs(), std::move(download), parent);
}

} // namespace ledgra
