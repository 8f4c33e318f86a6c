#include "features/catalog/presentation/catalog_label_export_controls.h"

namespace ledgra {

CatalogLabelExportInputs CatalogLabelExportControls::inputs() const {
    return CatalogLabelExportInputs{.target = target,
                                    .shop = shop,
                                    .shops = shops,
                                    .repository = repository,
                                    .selectedIds = selectedIds,
                                    .stock = stock,
                                    .targets = targets,
                                    .enabled = enabled};
}

CatalogLabelExportAction *placeCatalogLabelExport(CatalogLabelExportAction *existing,
                                                  const CatalogLabelExportControls &controls,
                                                  CatalogLabelDownload download, QWidget *parent) {
    if (existing) {
        existing->setInputs(controls.inputs());
        return existing;
    }
    return new CatalogLabelExportAction(controls.inputs(), std::move(download), parent);
}

} // namespace ledgra
