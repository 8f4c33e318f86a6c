/*
 * Totals on-hand stock per article over several stores. read() first reduces the shops to distinct
 * stores and the records to distinct tracked articles, then visits the stores in turn, adding to
 * `sums` while `candidates` and `trackedSomewhere` record which totals may be reported. Only the
 * last loop decides what is returned, because a later store can still rule out an article already
 * summed.
 */
#include "features/catalog/application/catalog_quantity_reader.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "features/catalog/application/catalog_label_stock_repository.h"

#include <QSet>
#include <QStringList>

namespace ledgra {

QCoro::Task<QHash<QString, qint64>> CatalogQuantityReader::read(std::vector<CatalogRecord> records,
                                                                std::vector<CatalogShop> shops,
                                                                InvoiceDraftTarget target) const {
    // Copied before the first suspension: the reader need not outlive the read.
    const std::shared_ptr<CatalogAdministrationRepository> repository = m_repository;
    if (shops.empty()) {
        co_return QHash<QString, qint64>{};
    }
    QStringList stores;
    for (const CatalogShop &shop : shops) {
        // One unbound shop empties the whole result, since the other stores would give only a
        // partial total.
        if (!shop.ledgraStoreId()) {
            co_return QHash<QString, qint64>{};
        }
        // Shops sharing a store cause one read; the location check below could not catch the
        // repeat for an article without a location.
        if (!stores.contains(*shop.ledgraStoreId())) {
            stores.append(*shop.ledgraStoreId());
        }
    }
    std::vector<CatalogItemId> wanted;
    QSet<CatalogItemId> wantedSet;
    for (const CatalogRecord &record : records) {
        if (record.item().trackStock() && !wantedSet.contains(record.item().id())) {
            wanted.push_back(record.item().id());
            wantedSet.insert(record.item().id());
        }
    }
    if (wanted.empty()) {
        co_return QHash<QString, qint64>{};
    }

    QSet<CatalogItemId> candidates = wantedSet;
    QSet<CatalogItemId> trackedSomewhere;
    QSet<QString> seenPools;
    QHash<CatalogItemId, qint64> sums;
    for (const QString &store : std::as_const(stores)) {
        const std::shared_ptr<CatalogStockStateRepository> stock = repository->catalogStock();
        QCoro::Task<CatalogStockQuantities> reading =
            stock->readStockState(target.businessProfileId(), wanted, StoreId(store), target.workspaceId());
        const CatalogStockQuantities state = co_await std::move(reading);
        // Tracked here without a known quantity: the article is dropped for good, and no later
        // store brings it back.
        for (const CatalogItemId &id : state.tracked()) {
            if (!state.onHand().contains(id)) {
                candidates.remove(id);
            }
        }
        trackedSomewhere.unite(state.tracked());
        for (auto entry = state.onHand().constBegin(); entry != state.onHand().constEnd(); ++entry) {
            if (!wantedSet.contains(entry.key())) {
                continue;
            }
            // The pool key includes the article, as several may share a location. 2000 seen at one
            // location through two stores stays 2000; at two locations it makes 4000. An entry
            // without a location is always added.
            if (const auto location = state.locations().constFind(entry.key());
                location != state.locations().constEnd()) {
                // The same physical stock reached through another shop counts once.
                const QString pool = entry.key().value() + QLatin1Char(':') + *location;
                if (seenPools.contains(pool)) {
                    continue;
                }
                seenPools.insert(pool);
            }
            const std::optional<qint64> sum = exactSum({sums.value(entry.key(), 0), entry.value()});
            if (!sum) {
                throw FormatException(QStringLiteral("Quantité totale hors précision exacte."));
            }
            sums.insert(entry.key(), *sum);
        }
    }

    QHash<QString, qint64> quantities;
    for (const CatalogItemId &id : wanted) {
        // An article that no store tracks is still in `candidates`, so the second test is needed
        // to leave it out. With 1500 at one store and no tracking at another, the total is 1500.
        if (candidates.contains(id) && trackedSomewhere.contains(id)) {
            quantities.insert(id.value(), sums.value(id, 0));
        }
    }
    co_return quantities;
}

} // namespace ledgra
