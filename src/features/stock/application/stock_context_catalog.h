#pragma once

#include <QList>
#include <QString>

namespace ledgra {

struct StockWorkspaceOption {
    QString workspaceId;
    friend bool operator==(const StockWorkspaceOption &, const StockWorkspaceOption &) = default;
};

struct StockStoreOption {
    QString id;
    QString workspaceId;
    friend bool operator==(const StockStoreOption &, const StockStoreOption &) = default;
};

struct StockLocationOption {
    QString id;
    QString storeId;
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

    friend bool operator==(const StockContextCatalog &, const StockContextCatalog &) = default;

private:
    QList<StockLocationOption> m_locations;
    QList<StockStoreOption> m_stores;
    QList<StockWorkspaceOption> m_workspaces;
};

} // namespace ledgra
