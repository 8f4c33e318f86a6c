#pragma once

#include "core/domain/clock.h"
#include "core/domain/instant.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/application/stock_page_selection.h"
#include "features/stock/domain/stock_retail_values.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QList>

#include <chrono>
#include <memory>
#include <optional>

namespace ledgra {

class SupabaseStockRetailRepository;

// What the retail page shows for its selection, and the period it covers
// (both days included, in the shop's zone).
struct StockRetailScopeSnapshot {
    StockRetailContext context;
    StockRetailHistory history;
    QDate from;
    QDate to;
    friend bool operator==(const StockRetailScopeSnapshot &, const StockRetailScopeSnapshot &) = default;
};

// Every shop of a workspace summed into one context and one history.
struct StockRetailOverview {
    StockRetailContext context;
    StockRetailHistory history;
    friend bool operator==(const StockRetailOverview &, const StockRetailOverview &) = default;
};

// A next journal page, or the order to reload the whole view.
struct StockRetailJournalPage {
    StockRetailHistory history;
    bool reload = false;
};

// Each read of the retail stock loaders has this long.
inline constexpr std::chrono::milliseconds kStockRetailReadBudget{20000};

// Whether the option stands for a shop of an online platform (not a point of
// sale of this program nor a plain workspace shop): only those carry their
// shop key into a stock selection and may wait for their binding.
bool isOnlinePlatformShop(const StockStoreOption &option);

// The history without the empty rows of articles whose physical stock is
// kept at another shop's location.
StockRetailHistory filterPhysicalOverview(const StockRetailContext &context, const StockRetailHistory &history);

// The consolidated view of every offered shop of a workspace. Shops are read
// four at a time; the figures are summed exactly in the shops' order, however
// their answers arrive.
class StockRetailOverviewLoader {
public:
    static constexpr int kConcurrency = 4;

    StockRetailOverviewLoader(std::shared_ptr<SupabaseStockRetailRepository> repository,
                              LedgraClock &clock = systemClock());

    QCoro::Task<StockRetailOverview> load(QList<StockStoreOption> shops, QDate from, QDate to) const;

    // One shop's context and filtered history per entry, in order.
    struct ShopFigures {
        StockRetailContext context;
        StockRetailHistory history;
    };
    // FormatException "Quantité consolidée trop grande …" as soon as a partial
    // sum leaves ±(2^53−1).
    static StockRetailOverview consolidate(const QList<ShopFigures> &shops);

private:
    std::shared_ptr<SupabaseStockRetailRepository> m_repository;
    LedgraClock &m_clock;
};

// Turns what the user looks at into a snapshot: one shop (optionally one of
// its locations, optionally from an inventory base) or all shops.
class StockRetailScopeLoader {
public:
    StockRetailScopeLoader(std::shared_ptr<SupabaseStockRetailRepository> repository, StockContextCatalog catalog,
                           LedgraClock &clock = systemClock());

    // A missing `to` is the shop's today; a missing `from` 29 calendar days
    // before `to`.
    QCoro::Task<StockRetailScopeSnapshot> load(StockPageSelection selection, std::optional<QDate> from,
                                               std::optional<QDate> to, bool allStores,
                                               std::optional<Instant> start = std::nullopt) const;

private:
    std::shared_ptr<SupabaseStockRetailRepository> m_repository;
    StockContextCatalog m_catalog;
    LedgraClock &m_clock;
};

// The stock journal page after page, each appended only while the period's
// figures stay what the first page showed.
class StockRetailPagination {
public:
    StockRetailPagination() = delete;

    static QCoro::Task<StockRetailJournalPage> loadNext(std::shared_ptr<SupabaseStockRetailRepository> repository,
                                                 StockPageSelection selection, StockRetailHistory history,
                                                 StockRetailContext context, Instant start, Instant end,
                                                 LedgraClock &clock = systemClock());
    // FormatException when the figures changed or a movement comes again.
    static StockRetailHistory append(const StockRetailHistory &history, const StockRetailHistory &next,
                                     bool includeSummary);
};

} // namespace ledgra
