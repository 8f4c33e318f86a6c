#pragma once

#include "features/catalog/presentation/catalog_label_export_action.h"

namespace ledgra {

// What the catalog page knows when it lays out its actions bar. The page keeps
// its shop and stock repositories per page state and hands them in; where it
// has none, the catalog repository makes them on its own transport.
struct CatalogLabelExportControls {
    std::shared_ptr<CatalogAdministrationRepository> repository;
    std::optional<InvoiceDraftTarget> target;
    std::optional<CatalogShop> shop;
    QList<InvoiceDraftTarget> targets;
    bool enabled = false; // the page: not loading and no failure shown
    std::vector<CatalogItemId> selectedIds;
    std::shared_ptr<CatalogShopRepository> shops;
    std::shared_ptr<CatalogStockStateRepository> stock;

    CatalogLabelExportInputs inputs() const;
};

// Lays the export out on the page: the first time a new action, afterwards the
// same action with the new inputs, so that a rebuild keeps a running export.
CatalogLabelExportAction *placeCatalogLabelExport(CatalogLabelExportAction *existing,
                                                  const CatalogLabelExportControls &controls,
                                                  CatalogLabelDownload download, QWidget *parent);

} // namespace ledgra
