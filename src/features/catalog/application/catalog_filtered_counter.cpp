/*
 * Walks a cursor-paged catalog search to its last page, merging what it reads into the records
 * already loaded. Each turn of the loop checks that the caller still wants the result, checks the
 * caps, reads one page within the time left and moves the cursor on. Only the last page leads to a
 * result, so a partial set is not handed out as a whole one.
 */
#include "features/catalog/application/catalog_filtered_counter.h"

#include "core/async/with_timeout.h"
#include "core/domain/ledgra_errors.h"
#include "features/catalog/application/catalog_record_map.h"

#include <QSet>

namespace ledgra {

QCoro::Task<std::optional<std::vector<CatalogRecord>>>
CatalogFilteredCounter::collect(std::vector<CatalogRecord> loaded, IsCurrent isCurrent, PageReader readPage,
                                std::optional<QString> cursor, LedgraClock &clock) {
    CatalogRecordMap records(loaded);
    const std::chrono::nanoseconds started = clock.monotonic();
    // A page pointing back to a cursor already read would otherwise repeat the same pages until
    // the read cap.
    QSet<QString> used;
    for (int read = 0; read < kMaxReads; ++read) {
        if (!isCurrent()) {
            co_return std::nullopt;
        }
        const std::chrono::nanoseconds spent = clock.monotonic() - started;
        if (records.size() > kMaxRecords || spent >= kBudget || !cursor || used.contains(*cursor)) {
            throw FormatException(QStringLiteral("Comptage du catalogue incomplet."));
        }
        used.insert(*cursor);

        QCoro::Task<RepositoryPage<CatalogRecord>> reading = readPage(cursor);
        // Rounded up so that a remainder under one millisecond does not become a zero timeout: 0.4
        // ms left gives 1 ms.
        QCoro::Task<RepositoryPage<CatalogRecord>> bounded =
            withTimeout(std::move(reading), std::chrono::ceil<std::chrono::milliseconds>(kBudget - spent),
                        QStringLiteral("Comptage du catalogue interrompu : délai dépassé."), clock);
        const RepositoryPage<CatalogRecord> page = co_await std::move(bounded);
        // The caller may have moved on during the wait; the page is then dropped unmerged.
        if (!isCurrent()) {
            co_return std::nullopt;
        }
        for (const CatalogRecord &record : page.items()) {
            records.insert(record);
            if (records.size() > kMaxRecords) {
                throw FormatException(QStringLiteral("Catalogue trop volumineux pour le comptage."));
            }
        }
        if (!page.hasMore()) {
            co_return records.values();
        }
        cursor = page.nextCursor();
    }
    throw FormatException(QStringLiteral("Pagination du catalogue non terminée."));
}

} // namespace ledgra
