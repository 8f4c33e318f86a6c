/*
 * Drives the catalog screen through one coroutine, load(), which works in stages and notifies
 * after each: shops and a page of records, then their quantities, then, if more pages exist, the
 * whole search with its quantities. A stage stores its results before changed() goes out, so
 * listeners can read them at once. A load takes its ticket from m_requests first; a later load or
 * dispose() makes that ticket stale, and the stale load ends without another write. Selecting a
 * brand or shop only sets what the next load starts from, so load() has to follow.
 */
#include "features/catalog/application/catalog_administration_controller.h"

#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "features/catalog/application/catalog_filtered_counter.h"
#include "features/catalog/application/catalog_quantity_reader.h"
#include "features/catalog/application/catalog_record_map.h"
#include "features/catalog/application/catalog_shop_repository.h"

namespace ledgra {

namespace {

// Does not reach errorMessage(): load() catches the failure and shows unavailableMessage() for a
// page, or leaves the quantities unknown.
const QString kStepTimedOut = QStringLiteral("Catalogue indisponible : délai dépassé.");

// Puts the 25 second step limit on one remote read. The clock is held by reference while the task
// is suspended, so it must outlive the task.
template <typename T>
QCoro::Task<T> bounded(QCoro::Task<T> task, LedgraClock &clock) {
    QCoro::Task<T> limited =
        withTimeout(std::move(task), std::chrono::milliseconds(CatalogAdministrationController::kStepTimeout),
                    kStepTimedOut, clock);
    co_return co_await std::move(limited);
}

} // namespace

QString CatalogAdministrationController::unavailableMessage() {
    return QStringLiteral("Catalogue indisponible ou droit de gestion absent pour cette marque. Aucune donnée d’un "
                          "autre workspace n’est affichée.");
}

// Workspace "w1" with profile "b2" gives "w1:b2". The same text identifies the selection and tells
// load() which brand the shops belong to.
QString CatalogAdministrationController::brandKey(const InvoiceDraftTarget &target) {
    return target.workspaceId().value() + QLatin1Char(':') + target.businessProfileId().value();
}

CatalogAdministrationController::CatalogAdministrationController(
    std::shared_ptr<CatalogAdministrationRepository> repository, const QList<InvoiceDraftTarget> &targets,
    LedgraClock &clock, QObject *parent)
    : QObject(parent), m_repository(std::move(repository)), m_clock(&clock) {
    resetTargets(targets);
}

CatalogAdministrationController::~CatalogAdministrationController() {
    dispose();
}

// `positions` maps a brand key to its index in `unique`, so a repeat overwrites in place and the
// order of first appearance stays. Targets A, B and a second A give the second A, then B, and the
// second A is selected.
void CatalogAdministrationController::resetTargets(const QList<InvoiceDraftTarget> &targets) {
    QList<InvoiceDraftTarget> unique;
    QHash<QString, qsizetype> positions;
    for (const InvoiceDraftTarget &target : targets) {
        const QString key = brandKey(target);
        if (const auto found = positions.constFind(key); found != positions.constEnd()) {
            unique.replace(*found, target);
        } else {
            positions.insert(key, unique.size());
            unique.append(target);
        }
    }
    m_targets = unique;
    m_selectedTarget.reset();
    if (!m_targets.isEmpty()) {
        m_selectedTarget = m_targets.constFirst();
    }
    m_selectedShop.reset();
    m_shops.clear();
    m_quantities.clear();
    m_allRecords.reset();
    m_shopsKey.reset();
}

void CatalogAdministrationController::selectTarget(const QString &key) {
    for (const InvoiceDraftTarget &target : std::as_const(m_targets)) {
        if (brandKey(target) == key) {
            m_selectedTarget = target;
            m_selectedShop.reset();
            m_shops.clear();
            // Without a shops key even an appending load reads the shop list again, so the emptied
            // list gets filled.
            m_shopsKey.reset();
            return;
        }
    }
}

void CatalogAdministrationController::selectShop(std::optional<CatalogShop> shop) {
    m_selectedShop = std::move(shop);
}

// Can run twice, since the destructor calls it after a possible explicit call. The tickets are
// invalidated so that a load still waiting on a read finds itself stale when it resumes.
void CatalogAdministrationController::dispose() {
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_requests.invalidate();
    disconnect(this, &CatalogAdministrationController::changed, nullptr, nullptr);
}

// Common end of a failed page and of a load that ran to its last stage. The flags drop before the
// signal so that listeners see an idle controller, and the signal comes last because a listener
// may delete it.
void CatalogAdministrationController::finish() {
    m_counting = false;
    m_readingQuantities = false;
    m_loading = false;
    emit changed();
}

// Every write below follows a check that this load is still the latest one
// (a listener may even start another or delete the controller from inside
// changed()): once it is not, the load ends without touching the controller.
QCoro::Task<void> CatalogAdministrationController::load(bool append, QString query) {
    if (m_disposed) {
        co_return;
    }
    // Taken before the check for a target, so that a load with nothing to read still supersedes
    // the one that is running.
    const ResumeToken ticket = m_requests.next();
    if (!m_selectedTarget || !m_repository) {
        m_records.clear();
        m_hasMore = false;
        m_loading = false;
        // No read runs any more: a superseded one must not leave its phase shown.
        m_readingQuantities = false;
        m_counting = false;
        emit changed();
        co_return;
    }

    m_loading = true;
    m_readingQuantities = false;
    m_errorMessage.reset();
    m_quantities.clear();
    m_allRecords.reset();
    m_counting = false;
    if (!append) {
        m_query = query;
        m_records.clear();
        m_nextCursor.reset();
        m_hasMore = false;
    }
    emit changed();
    if (!ticket.isLive()) {
        co_return;
    }

    // Copies in the coroutine frame keep this load on one brand and keep the repository alive
    // across the awaits, whatever happens to the members meanwhile.
    const InvoiceDraftTarget target = *m_selectedTarget;
    const QString key = brandKey(target);
    const std::shared_ptr<CatalogAdministrationRepository> repository = m_repository;
    LedgraClock &clock = *m_clock;
    const std::shared_ptr<CatalogShopRepository> shopRepository = repository->catalogShops();

    CatalogFilteredCounter::PageReader readPage;
    bool failed = false;
    try {
        // A first page always refreshes the shops; an append does so only when the stored key is
        // not this brand's.
        if (!append || m_shopsKey != key) {
            QCoro::Task<std::vector<CatalogShop>> listing =
                shopRepository->listShops(target.workspaceId(), target.businessProfileId());
            QCoro::Task<std::vector<CatalogShop>> limited = bounded(std::move(listing), clock);
            // The ticket guard is the outermost wrapper: a stale load leaves through
            // ResumeAbandoned at the await, before the lines that write members.
            QCoro::Task<std::vector<CatalogShop>> guarded = resumeIn(ticket, std::move(limited));
            std::vector<CatalogShop> shops = co_await std::move(guarded);
            // The choice is carried over by key, so it points to the freshly read shop. A shop
            // that is gone from the list drops the choice, and the load then reads the whole
            // brand.
            const std::optional<QString> previous =
                m_selectedShop ? std::optional<QString>(m_selectedShop->key()) : std::nullopt;
            m_shops = std::move(shops);
            m_shopsKey = key;
            m_selectedShop.reset();
            for (const CatalogShop &shop : m_shops) {
                if (previous && shop.key() == *previous) {
                    m_selectedShop = shop;
                    break;
                }
            }
        }

        // Fixed for the rest of this load, the count included.
        readPage = [repository, shopRepository, shop = m_selectedShop, target,
                    search = m_query](std::optional<QString> cursor) {
            std::optional<CatalogItemId> after;
            if (cursor) {
                after = CatalogItemId(*cursor);
            }
            if (shop) {
                return shopRepository->listItems(after, target.businessProfileId(), *shop, target.workspaceId(),
                                                 search);
            }
            return repository->list(after, target.businessProfileId(), target.workspaceId(), search);
        };
        QCoro::Task<RepositoryPage<CatalogRecord>> reading = readPage(append ? m_nextCursor : std::nullopt);
        QCoro::Task<RepositoryPage<CatalogRecord>> limited = bounded(std::move(reading), clock);
        QCoro::Task<RepositoryPage<CatalogRecord>> guarded = resumeIn(ticket, std::move(limited));
        const RepositoryPage<CatalogRecord> page = co_await std::move(guarded);

        // Starts from the records already held, so the same lines serve both cases: a first page
        // merges into an empty list, an append into the earlier pages.
        CatalogRecordMap merged(m_records);
        merged.insert(page.items());
        m_records = merged.values();
        m_nextCursor = page.nextCursor();
        m_hasMore = page.hasMore();
        m_counting = page.hasMore();
        m_allRecords.reset();
        // The last page makes the loaded records the whole search, so no count is needed.
        if (!page.hasMore()) {
            m_allRecords = m_records;
        }
        m_loading = false;
        m_readingQuantities = true;
    } catch (const ResumeAbandoned &) {
        co_return;
    } catch (...) {
        failed = true;
    }
    // Handled outside the catch block, so listeners called by finish() do not run while the
    // exception is being handled. A failed append also empties the earlier pages, while the shops
    // stay.
    if (failed) {
        m_records.clear();
        m_nextCursor.reset();
        m_hasMore = false;
        m_errorMessage = unavailableMessage();
        finish();
        co_return;
    }
    emit changed();
    if (!ticket.isLive()) {
        co_return;
    }

    const CatalogQuantityReader quantityReader(repository);
    const std::vector<CatalogShop> scope = m_selectedShop ? std::vector<CatalogShop>{*m_selectedShop} : m_shops;
    // Stays empty on failure, which differs from a read that succeeded with no known quantity.
    std::optional<QHash<QString, qint64>> quantities;
    try {
        QCoro::Task<QHash<QString, qint64>> reading = quantityReader.read(m_records, scope, target);
        QCoro::Task<QHash<QString, qint64>> limited = bounded(std::move(reading), clock);
        QCoro::Task<QHash<QString, qint64>> guarded = resumeIn(ticket, std::move(limited));
        quantities = co_await std::move(guarded);
    } catch (const ResumeAbandoned &) {
        co_return;
    } catch (...) {
        // Unknown quantities are shown as unknown; nothing else to say.
    }
    if (quantities) {
        m_quantities = std::move(*quantities);
    }
    m_readingQuantities = false;
    emit changed();
    if (!ticket.isLive()) {
        co_return;
    }

    // The count continues from the records and cursor in hand instead of starting again at the
    // first page. It takes the liveness test and the clock itself and is not wrapped in bounded()
    // here.
    if (m_hasMore) {
        const CatalogFilteredCounter::IsCurrent isCurrent = [ticket] { return ticket.isLive(); };
        std::optional<std::vector<CatalogRecord>> all;
        bool counted = false;
        try {
            QCoro::Task<std::optional<std::vector<CatalogRecord>>> counting =
                CatalogFilteredCounter::collect(m_records, isCurrent, readPage, m_nextCursor, clock);
            QCoro::Task<std::optional<std::vector<CatalogRecord>>> guarded = resumeIn(ticket, std::move(counting));
            all = co_await std::move(guarded);
            counted = true;
        } catch (const ResumeAbandoned &) {
            co_return;
        } catch (...) {
            // A count that could not finish leaves the total unverified, silently.
        }
        // A count that ended without a set stops the load with no further notification, unlike one
        // that threw, which goes on to finish().
        if (counted && !all) {
            co_return;
        }
        if (counted) {
            // Only the complete set grows: with 50 records loaded out of 120, records() keeps 50
            // and allRecords() holds 120, so paging can go on from the same cursor.
            m_allRecords = std::move(*all);
            m_counting = false;
            m_readingQuantities = true;
            m_quantities.clear();
            emit changed();
            if (!ticket.isLive()) {
                co_return;
            }
            std::optional<QHash<QString, qint64>> complete;
            try {
                // Read again for the complete set, since the first read covered only the loaded
                // records.
                QCoro::Task<QHash<QString, qint64>> reading = quantityReader.read(*m_allRecords, scope, target);
                QCoro::Task<QHash<QString, qint64>> limited = bounded(std::move(reading), clock);
                QCoro::Task<QHash<QString, qint64>> guarded = resumeIn(ticket, std::move(limited));
                complete = co_await std::move(guarded);
            } catch (const ResumeAbandoned &) {
                co_return;
            } catch (...) {
            }
            if (complete) {
                m_quantities = std::move(*complete);
            }
        }
    }
    finish();
}

} // namespace ledgra
