#pragma once

#include "features/catalog/domain/catalog_shop.h"
#include "features/stock/application/stock_context_catalog.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ledgra {

class CatalogShopSelector;
class LedgraRemoteImages;
class StockRetailController;

// The shops of the catalog as the shop field lists them, each with its
// option: a directory shop under the option's name, or a point of sale of
// this program for an option without shop.
std::vector<std::pair<CatalogShop, StockStoreOption>> stockRetailShops(const StockContextCatalog &catalog);

// The shop field of the retail filters: the controller's shop, or all shops.
// Choosing a shop selects it; choosing all shops selects the consolidated view.
class StockRetailStoreSelector final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 220;
    using Run = std::function<void(QCoro::Task<void>)>;

    StockRetailStoreSelector(StockRetailController &controller, bool enabled, LedgraRemoteImages *images, Run run,
                             QWidget *parent = nullptr);

    CatalogShopSelector *field() const { return m_field; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Applies a choice as the picker gives it (none: all shops).
    void choose(const std::optional<CatalogShop> &shop);

private:
    StockRetailController &m_controller;
    std::vector<std::pair<CatalogShop, StockStoreOption>> m_shops;
    Run m_run;
    CatalogShopSelector *m_field;
};

} // namespace ledgra
