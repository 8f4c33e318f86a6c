/*
 * Pairs each store option of the catalog with a shop the field can list, then translates between
 * the two in both directions. The constructor finds the listed shop that matches the controller's
 * selection, and choose() turns a picked shop back into its option's workspace and store ids. The
 * resulting controller task is handed to the run callback. The pairs are taken once at
 * construction, so a later catalog needs a new selector, and the controller is held by reference
 * and must outlive it.
 */
#include "features/stock/presentation/stock_retail_store_selector.h"

#include "features/catalog/presentation/catalog_shop_selector.h"
#include "features/catalog/presentation/shop_picker.h"
#include "features/stock/application/stock_retail_controller.h"

#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

std::vector<std::pair<CatalogShop, StockStoreOption>> stockRetailShops(const StockContextCatalog &catalog) {
    std::vector<std::pair<CatalogShop, StockStoreOption>> shops;
    for (const StockStoreOption &option : catalog.stores()) {
        if (option.shop) {
            const CatalogShop &shop = *option.shop;
            // The shop is rebuilt with everything it had except its name, which comes from the
            // option.
            shops.emplace_back(CatalogShop(shop.source(), shop.sourceStoreId(), option.name, shop.businessProfileId(),
                                           shop.ledgraStoreId(), shop.identity()),
                               option);
        } else {
            // Without a directory shop, the option's own id serves as both store ids and as the
            // identity, under the source "ledgra".
            shops.emplace_back(CatalogShop(u"ledgra"_s, option.id, option.name, std::nullopt, option.id,
                                           ShopStoreIdentity(u"ledgra"_s, option.id)),
                               option);
        }
    }
    return shops;
}

StockRetailStoreSelector::StockRetailStoreSelector(StockRetailController &controller, bool enabled,
                                                   LedgraRemoteImages *images, Run run, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_shops(stockRetailShops(controller.catalog())),
      m_run(std::move(run)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_field = new CatalogShopSelector(CatalogShopSelector::Options{.images = images}, this);
    m_field->setObjectName(u"stockShopField"_s);
    column->addWidget(m_field);
    setFixedWidth(kWidth);

    std::optional<CatalogShop> selected;
    const std::optional<StockPageSelection> &selection = controller.selection();
    // In the all-shops view nothing is marked as selected, even if the controller holds a
    // selection.
    if (selection && !controller.allStores()) {
        for (const auto &[shop, option] : m_shops) {
            // Workspace and store id must both match. The shop key narrows the match further when
            // the selection has one; without it, the first option with those ids wins.
            if (option.workspaceId == selection->workspaceId && option.id == selection->storeId &&
                (!selection->shopKey || shop.key() == *selection->shopKey)) {
                selected = shop;
                break;
            }
        }
    }
    std::vector<CatalogShop> listed;
    listed.reserve(m_shops.size());
    for (const auto &entry : m_shops) {
        listed.push_back(entry.first);
    }
    m_field->setShops(std::move(listed), selected);
    m_field->setEnabled(enabled);
    // Connected after setShops(), so filling the field cannot come back through choose() as a
    // user's choice.
    connect(m_field, &CatalogShopSelector::shopChosen, this, &StockRetailStoreSelector::choose);
}

QSize StockRetailStoreSelector::sizeHint() const {
    return {kWidth, m_field->sizeHint().height()};
}

void StockRetailStoreSelector::choose(const std::optional<CatalogShop> &shop) {
    if (!m_run) {
        return;
    }
    if (!shop) {
        m_run(m_controller.selectAllStores());
        return;
    }
    for (const auto &[listed, option] : m_shops) {
        if (listed == *shop) {
            // The key is passed only for an option that has a directory shop, since a stand-alone
            // option is found by its ids alone. A shop that is not in the list starts nothing.
            m_run(m_controller.selectStore(option.workspaceId, option.id,
                                           option.shop ? std::optional<QString>(listed.key()) : std::nullopt));
            return;
        }
    }
}

} // namespace ledgra
