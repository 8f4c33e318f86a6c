#pragma once

#include "features/catalog/domain/catalog_shop.h"

#include <QList>
#include <QString>

#include <optional>

namespace ledgra {

struct StockWorkspaceOption {
    QString id;
    QString name;
    friend bool operator==(const StockWorkspaceOption &, const StockWorkspaceOption &) = default;
};

// A shop the stock screens offer. Only the stock shop directory sets `shop`.
struct StockStoreOption {
    QString id;
    QString workspaceId;
    QString name;
    std::optional<CatalogShop> shop;
    friend bool operator==(const StockStoreOption &, const StockStoreOption &) = default;
};

// A location of a shop; `kindLabel` is "Boutique", "Entrepôt" or "Virtuel".
struct StockLocationOption {
    QString id;
    QString storeId;
    QString name;
    QString kindLabel;
    friend bool operator==(const StockLocationOption &, const StockLocationOption &) = default;
};

// The workspaces, shops and locations the stock screens may show, in the
// order they were given. Immutable.
class StockContextCatalog {
public:
    StockContextCatalog() = default;
    StockContextCatalog(QList<StockLocationOption> locations, QList<StockStoreOption> stores,
                        QList<StockWorkspaceOption> workspaces);

    const QList<StockLocationOption> &locations() const noexcept { return m_locations; }
    const QList<StockStoreOption> &stores() const noexcept { return m_stores; }
    const QList<StockWorkspaceOption> &workspaces() const noexcept { return m_workspaces; }

    // The shops of one workspace, in catalog order.
    QList<StockStoreOption> storesFor(const QString &workspaceId) const;
    // The locations of one shop, in catalog order.
    QList<StockLocationOption> locationsFor(const QString &storeId) const;

    friend bool operator==(const StockContextCatalog &, const StockContextCatalog &) = default;

private:
    QList<StockLocationOption> m_locations;
    QList<StockStoreOption> m_stores;
    QList<StockWorkspaceOption> m_workspaces;
};

} // namespace ledgra
