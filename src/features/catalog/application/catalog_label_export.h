#pragma once

#include "core/domain/clock.h"
#include "core/domain/entity_id.h"
#include "core/domain/money.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/catalog/application/catalog_label_stock_repository.h"
#include "features/catalog/application/catalog_shop_repository.h"
#include "features/catalog/domain/catalog_label_export_file.h"
#include "features/catalog/domain/catalog_shop.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace ledgra {

// One row per article with its price and verified stock, or one row per
// whole unit in stock at a point of sale (one label per unit).
enum class CatalogLabelExportMode { products, stockLabels };

// Reads the whole catalog of a brand (or of one of its shops), keeps the
// physical articles to label, reads the stock of the point of sale and hands
// the rows to the workbook writer. Reads only: nothing is written to the
// backend. Every refusal is a FormatException with a French sentence.
class CatalogLabelExport {
public:
    static constexpr int kMaxReads = 201;
    static constexpr int kMaxArticles = 10'000;
    static constexpr int kMaxLabels = 10'000;

    // Without a stock repository no stock is read: products leave their stock
    // cells empty and stock labels cannot be made.
    CatalogLabelExport(std::shared_ptr<CatalogShopRepository> shops,
                       std::shared_ptr<CatalogAdministrationRepository> catalog,
                       std::shared_ptr<CatalogStockStateRepository> stock, LedgraClock &clock = systemClock());

    // `target` is the point of sale when one is resolved (its store's stock is
    // read), else the brand's own target.
    QCoro::Task<CatalogLabelExportFile> prepare(CatalogLabelExportMode mode, std::vector<CatalogItemId> selectedIds,
                                                std::optional<CatalogShop> shop, InvoiceDraftTarget target);

private:
    std::shared_ptr<CatalogShopRepository> m_shops;
    std::shared_ptr<CatalogAdministrationRepository> m_catalog;
    std::shared_ptr<CatalogStockStateRepository> m_stock;
    LedgraClock *m_clock;
};

// The rows of the kept records, in their order, and how many stock cells stayed
// empty. A record's stock counts only when its article tracks stock and
// `onHand` holds its quantity. Stock labels fail before any row is built when
// an article lacks a whole verified quantity or a SKU, or when the labels
// would pass 10,000.
struct CatalogLabelRows {
    std::vector<CatalogLabelRow> rows;
    int unverifiedStockCount = 0;
};
CatalogLabelRows catalogLabelRows(CatalogLabelExportMode mode, const std::vector<CatalogRecord> &kept,
                                  const QHash<CatalogItemId, qint64> &onHand);

// The code printed on a label: the physical product code, else the SKU, else
// empty (an empty physical code counts as none).
QString catalogLabelCode(const CatalogRecord &record);
// "1.50" for 150 minor units at two digits, "0.05", "-3.20", "1500" at none.
QString catalogLabelPriceText(const Money &price);
// Thousandths of a unit as units with three decimals: 2000 gives "2.000".
QString catalogLabelStockText(qint64 milliunits);

// The points of sale whose stock may be read: the targets of the action's
// workspace and brand (the action's own target alone when there are none).
QList<InvoiceDraftTarget> catalogLabelStockCandidates(const InvoiceDraftTarget &target,
                                                      const QList<InvoiceDraftTarget> &targets);
// The point of sale of the export: for a shop of this program, its own store;
// otherwise the candidate chosen by key, else the only candidate; else none.
std::optional<InvoiceDraftTarget> catalogLabelStockTarget(const InvoiceDraftTarget &target,
                                                          const QList<InvoiceDraftTarget> &targets,
                                                          const std::optional<CatalogShop> &shop,
                                                          const std::optional<QString> &chosenKey);

} // namespace ledgra
