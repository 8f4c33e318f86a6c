#pragma once

#include "features/catalog/application/catalog_administration_repository.h"
#include "features/catalog/domain/catalog_shop.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace ledgra {

// The physical stock of catalog records summed over the points of sale bound
// to a scope's shops, read one store after another. An item has a quantity
// only when at least one of the stores tracks it and every store that tracks
// it knows its quantity; stock reached through several shops from the same
// location counts once. Unknown is absent, never zero.
class CatalogQuantityReader {
public:
    explicit CatalogQuantityReader(std::shared_ptr<CatalogAdministrationRepository> repository)
        : m_repository(std::move(repository)) {}

    // Item id text → on-hand thousandths of a unit. Empty when a shop has no
    // bound point of sale or no record tracks stock. A total beyond
    // ±(2^53−1) fails with the FormatException "Quantité totale hors précision
    // exacte."; the stock reader's failures pass unchanged.
    QCoro::Task<QHash<QString, qint64>> read(std::vector<CatalogRecord> records, std::vector<CatalogShop> shops,
                                             InvoiceDraftTarget target) const;

private:
    std::shared_ptr<CatalogAdministrationRepository> m_repository;
};

} // namespace ledgra
