#pragma once

#include "core/domain/entity_id.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

namespace ledgra {

// Which articles track stock at one point of sale, what is on hand where the
// quantity is known (thousandths of a unit), and the stock location each draws on.
class CatalogStockQuantities {
public:
    CatalogStockQuantities() = default;
    CatalogStockQuantities(QSet<CatalogItemId> tracked, QHash<CatalogItemId, qint64> onHand,
                           QHash<CatalogItemId, QString> locations)
        : m_tracked(std::move(tracked)), m_onHand(std::move(onHand)), m_locations(std::move(locations)) {}

    const QSet<CatalogItemId> &tracked() const noexcept { return m_tracked; }
    // Only the known quantities: an article missing here is unknown, never zero.
    const QHash<CatalogItemId, qint64> &onHand() const noexcept { return m_onHand; }
    const QHash<CatalogItemId, QString> &locations() const noexcept { return m_locations; }

    friend bool operator==(const CatalogStockQuantities &, const CatalogStockQuantities &) = default;

private:
    QSet<CatalogItemId> m_tracked;
    QHash<CatalogItemId, qint64> m_onHand;
    QHash<CatalogItemId, QString> m_locations;
};

class CatalogStockStateRepository {
public:
    virtual ~CatalogStockStateRepository() = default;
    virtual QCoro::Task<CatalogStockQuantities> readStockState(BusinessProfileId businessProfileId,
                                                               std::vector<CatalogItemId> itemIds, StoreId storeId,
                                                               WorkspaceId workspaceId) = 0;
};

class CatalogLabelStockRepository {
public:
    virtual ~CatalogLabelStockRepository() = default;
    virtual QCoro::Task<QHash<CatalogItemId, qint64>> readOnHand(BusinessProfileId businessProfileId,
                                                                 std::vector<CatalogItemId> itemIds, StoreId storeId,
                                                                 WorkspaceId workspaceId) = 0;
};

} // namespace ledgra
