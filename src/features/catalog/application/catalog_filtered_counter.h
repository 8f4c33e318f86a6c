#pragma once

#include "core/domain/clock.h"
#include "core/persistence/repository_page.h"
#include "features/catalog/application/catalog_administration_repository.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace ledgra {

// Reads every remaining page of a catalog search so that totals, filters and
// sorting can cover all of it, within fixed caps: 201 page reads, 10,000
// distinct records and 45 s in all, each read getting only the time left.
class CatalogFilteredCounter {
public:
    static constexpr int kMaxReads = 201;
    static constexpr qsizetype kMaxRecords = 10'000;
    static constexpr std::chrono::seconds kBudget{45};

    using PageReader = std::function<QCoro::Task<RepositoryPage<CatalogRecord>>(std::optional<QString> cursor)>;
    using IsCurrent = std::function<bool()>;

    CatalogFilteredCounter() = delete;

    // The loaded records followed by every later page from `cursor`, merged by
    // item id; none as soon as `isCurrent` turns false. A cap reached (a
    // missing or repeated cursor, too many records or reads, the time spent)
    // fails with a FormatException; a failed or timed-out read fails as it
    // failed.
    static QCoro::Task<std::optional<std::vector<CatalogRecord>>> collect(std::vector<CatalogRecord> loaded,
                                                                          IsCurrent isCurrent, PageReader readPage,
                                                                          std::optional<QString> cursor,
                                                                          LedgraClock &clock = systemClock());
};

} // namespace ledgra
