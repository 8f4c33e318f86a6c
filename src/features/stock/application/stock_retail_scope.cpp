/*
 * Reads the stock of one shop, or of all offered shops summed, as a context and a history over a
 * range of days. StockRetailScopeLoader::load checks the selection against the catalog and reads
 * the chosen shop's context for its time zone, then reads that shop's history or hands the offered
 * shops to StockRetailOverviewLoader. There readShop fetches one shop and consolidate adds the
 * results up by product. StockRetailPagination extends a loaded history by its next journal page.
 * Refused selections, oversized totals and data that changed between pages are thrown as
 * FormatException, whose message StockRetailErrors::message returns as it is.
 */
#include "features/stock/application/stock_retail_scope.h"

#include "core/async/with_timeout.h"
#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/bounded_async_map.h"
#include "features/stock/application/stock_retail_errors.h"
#include "features/stock/data/supabase_stock_retail_repository.h"
#include "features/stock/domain/stock_retail_dates.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace ledgra {

namespace {

const QString kTooLarge =
    QStringLiteral("Quantité consolidée trop grande pour être affichée exactement. Sélectionnez une boutique.");

// The budget covers one repository read, not a whole load: a shop's context and its history are
// each given kStockRetailReadBudget.
template <typename T>
QCoro::Task<T> bounded(QCoro::Task<T> task, LedgraClock &clock) {
    QCoro::Task<T> limited = withTimeout(std::move(task), kStockRetailReadBudget, StockRetailErrors::kDefaultFallback, clock);
    co_return co_await std::move(limited);
}

QSet<QString> productIds(const StockRetailContext &context) {
    QSet<QString> ids;
    for (const StockRetailProduct &product : context.products) {
        ids.insert(product.catalogItemId);
    }
    return ids;
}

// The first test holds only when a shop is present, which is what allows the second to dereference
// option.shop.
bool isUnboundShop(const StockStoreOption &option) {
    return isOnlinePlatformShop(option) && !option.shop->ledgraStoreId();
}

// One shop of the overview: its context, then its period in its own zone.
QCoro::Task<StockRetailOverviewLoader::ShopFigures>
readShop(std::shared_ptr<SupabaseStockRetailRepository> repository, StockStoreOption option, QDate from, QDate to,
         LedgraClock *clock) {
    // No location and no shop key, so the read covers the whole shop. The parameters are by-value
    // copies that live in the coroutine frame across both awaits; the clock is only pointed at and
    // must outlive the task.
    const StockPageSelection selection{option.workspaceId, option.id, std::nullopt, std::nullopt};
    QCoro::Task<StockRetailContext> reading = bounded(repository->context(selection), *clock);
    const StockRetailContext context = co_await std::move(reading);
    const QString &zone = context.capabilities.timezone;
    const Instant start = StockRetailDates::instant(from, zone);
    // The end comes from the day after `to`, so that the last day counts in full: 1 to 31 March
    // ends at the instant for 1 April. The zone is this shop's own, so the same dates can mean
    // different instants in two shops.
    const Instant end = StockRetailDates::instant(to.addDays(1), zone);
    QCoro::Task<StockRetailHistory> paging = bounded(repository->history(selection, start, end), *clock);
    const StockRetailHistory history = co_await std::move(paging);
    co_return StockRetailOverviewLoader::ShopFigures{
        context, filterPhysicalOverview(context, history).restrictSummary(context.capabilities.canViewSummary)};
}

// An exact running total that refuses to leave what a double holds.
class ExactTotal {
public:
    void add(qint64 value) {
        m_sum += Int128(value);
        // The sum is kept in 128 bits, so adding a qint64 cannot overflow before this test. The
        // test runs after each addition: a total at kMaxExactInteger throws on adding 1, even if a
        // later negative amount would have brought it back.
        if (m_sum > Int128(kMaxExactInteger) || m_sum < -Int128(kMaxExactInteger)) {
            throw FormatException(kTooLarge);
        }
    }
    // The narrowing loses nothing, because add throws as soon as the sum leaves the exact range.
    qint64 value() const { return qint64(m_sum); }

private:
    Int128 m_sum = 0;
};

// The row carries the product's identity and flags. Its amounts are those of the first shop seen
// and stay meaningless until consolidate overwrites them from the sums, whose order is that of the
// `values` array there.
struct SummaryTotals {
    StockRetailSummary row;
    std::array<ExactTotal, 8> sums;
};

// Works like SummaryTotals, with the sums in the order on hand, reserved, available.
struct AvailabilityTotals {
    StockRetailAvailability row;
    std::array<ExactTotal, 3> sums;
};

} // namespace

bool isOnlinePlatformShop(const StockStoreOption &option) {
    // Any source other than these two counts as an online platform, including one added later. An
    // option without a shop does not.
    return option.shop && option.shop->source() != u"ledgra" && option.shop->source() != u"workspace";
}

// Drops the blank rows a shop reports for products whose physical stock sits in another shop's
// location. Such a row adds nothing to the sums, but its unknown quantity would make the
// consolidated one unknown: with 5000 known in shop A and a blank row in shop B, dropping B's row
// keeps the total at 5000 and known.
StockRetailHistory filterPhysicalOverview(const StockRetailContext &context, const StockRetailHistory &history) {
    QSet<QString> own;
    for (const StockLocation &location : context.locations) {
        own.insert(location.id().value());
    }
    QSet<QString> outside;
    for (const StockRetailProduct &product : context.products) {
        // A product that names no physical location is never treated as held elsewhere, so its
        // blank rows stay.
        if (product.physicalStockLocationId && !own.contains(*product.physicalStockLocationId)) {
            outside.insert(product.catalogItemId);
        }
    }
    if (outside.isEmpty()) {
        return history;
    }
    QList<StockRetailSummary> summary;
    for (const StockRetailSummary &row : history.summary()) {
        // Blank means unknown and zero throughout. A known zero is a real figure and is kept, as
        // is a row with any non-zero amount, even when the product is held elsewhere.
        const bool empty = !row.quantityKnown && !row.knownAtPeriodEnd && row.openingMilliunits == 0 &&
                           row.receiptsMilliunits == 0 && row.soldMilliunits == 0 && row.otherMilliunits == 0 &&
                           row.closingMilliunits == 0 && row.currentOnHandMilliunits == 0 &&
                           row.currentReservedMilliunits == 0 && row.currentAvailableMilliunits == 0;
        if (!(empty && outside.contains(row.catalogItemId))) {
            summary.append(row);
        }
    }
    QList<StockRetailAvailability> availability;
    for (const StockRetailAvailability &row : history.availability()) {
        const bool empty = !row.quantityKnown && row.currentOnHandMilliunits == 0 &&
                           row.currentReservedMilliunits == 0 && row.currentAvailableMilliunits == 0;
        if (!(empty && outside.contains(row.catalogItemId))) {
            availability.append(row);
        }
    }
    // Movements, cursor, read time and visibility pass through unchanged; only summary and
    // availability rows are filtered.
    return StockRetailHistory(summary, history.movements(), history.readAt(), history.nextCursor(),
                              history.summaryVisible(), availability);
}

StockRetailOverviewLoader::StockRetailOverviewLoader(std::shared_ptr<SupabaseStockRetailRepository> repository,
                                                     LedgraClock &clock)
    : m_repository(std::move(repository)), m_clock(clock) {}

QCoro::Task<StockRetailOverview> StockRetailOverviewLoader::load(QList<StockStoreOption> shops, QDate from,
                                                                 QDate to) const {
    // A later option of the same shop replaces the earlier one in its place.
    std::vector<StockStoreOption> keyed;
    // Maps a shop's key to its index in `keyed`; an index stays valid when push_back reallocates
    // the vector. Reading a shop twice would count its stock twice in the totals.
    QHash<QString, std::size_t> places;
    for (const StockStoreOption &option : shops) {
        const QString key = option.workspaceId + QLatin1Char(':') + option.id;
        if (const auto found = places.constFind(key); found != places.constEnd()) {
            keyed[*found] = option;
        } else {
            places.insert(key, keyed.size());
            keyed.push_back(option);
        }
    }
    // The lambda captures these copies instead of `this`, so the shop reads do not reach back into
    // the loader. It is not a coroutine itself: it hands its captures to readShop, which holds its
    // own copies.
    const std::shared_ptr<SupabaseStockRetailRepository> repository = m_repository;
    LedgraClock *clock = &m_clock;
    const auto read = [repository, from, to, clock](const StockStoreOption &option) {
        return readShop(repository, option, from, to, clock);
    };
    QCoro::Task<std::vector<ShopFigures>> reading = boundedAsyncMap(std::move(keyed), read, kConcurrency);
    const std::vector<ShopFigures> figures = co_await std::move(reading);
    co_return consolidate(QList<ShopFigures>(figures.begin(), figures.end()));
}

// Adds up the shops in two passes: the first settles what holds for all of them, the second merges
// products and sums rows by catalog item. It reads nothing, so its result depends only on the
// figures passed in.
StockRetailOverview StockRetailOverviewLoader::consolidate(const QList<ShopFigures> &shops) {
    StockRetailContext context;
    context.capabilities.canRead = true;
    bool allVisible = true;
    std::optional<Instant> readAt;
    QSet<QString> seenProducts;
    QList<QString> summaryOrder;
    QHash<QString, SummaryTotals> summary;
    QList<QString> availabilityOrder;
    QHash<QString, AvailabilityTotals> availability;
    for (const ShopFigures &shop : shops) {
        // Visibility must be settled before any row is summed: one shop without a visible summary,
        // even the last in the list, withholds the summary for all, since a partial sum would look
        // like a full one.
        allVisible = allVisible && shop.history.summaryVisible();
        // The overview is as old as its oldest part: shops read at 10:02 and 10:00 give 10:00.
        if (!readAt || shop.history.readAt() < *readAt) {
            readAt = shop.history.readAt();
        }
    }
    if (!shops.isEmpty()) {
        // The first shop's zone stands for the whole overview. It has no effect on the figures,
        // whose periods were already set in each shop's zone.
        context.capabilities.timezone = shops.front().context.capabilities.timezone;
    }
    for (const ShopFigures &shop : shops) {
        for (const StockRetailProduct &product : shop.context.products) {
            // The first shop to list a product supplies its entry, whereas the sku and name of a
            // summed row come from the last shop that has one.
            if (!seenProducts.contains(product.catalogItemId)) {
                seenProducts.insert(product.catalogItemId);
                context.products.append(product);
            }
        }
        if (allVisible) {
            for (const StockRetailSummary &row : shop.history.summary()) {
                auto found = summary.find(row.catalogItemId);
                if (found == summary.end()) {
                    summaryOrder.append(row.catalogItemId);
                    // The flags start as true, the neutral value for the && below, and the sums
                    // start at zero. The first row then goes through the same additions as later
                    // ones; starting from its amounts would count that shop twice.
                    found = summary.insert(row.catalogItemId, SummaryTotals{row, {}});
                    found->row.quantityKnown = true;
                    found->row.knownAtPeriodEnd = true;
                }
                SummaryTotals &totals = *found;
                totals.row.sku = row.sku;
                totals.row.name = row.name;
                // One shop with an unknown quantity makes the total unknown, though its amounts
                // are still added.
                totals.row.quantityKnown = totals.row.quantityKnown && row.quantityKnown;
                totals.row.knownAtPeriodEnd = totals.row.knownAtPeriodEnd && row.knownAtPeriodEnd;
                // The position of a value here decides which field it returns to when the rows are
                // rebuilt below, so both lists must change together.
                const std::array<qint64, 8> values{row.openingMilliunits,       row.receiptsMilliunits,
                                                   row.soldMilliunits,          row.otherMilliunits,
                                                   row.closingMilliunits,       row.currentOnHandMilliunits,
                                                   row.currentReservedMilliunits, row.currentAvailableMilliunits};
                for (std::size_t i = 0; i < values.size(); ++i) {
                    totals.sums[i].add(values[i]);
                }
            }
        }
        // Availability is summed whether or not the summary is visible, so a user without access
        // to the summary still gets current quantities.
        for (const StockRetailAvailability &row : shop.history.availability()) {
            auto found = availability.find(row.catalogItemId);
            if (found == availability.end()) {
                availabilityOrder.append(row.catalogItemId);
                found = availability.insert(row.catalogItemId, AvailabilityTotals{row, {}});
                found->row.quantityKnown = true;
            }
            AvailabilityTotals &totals = *found;
            totals.row.sku = row.sku;
            totals.row.name = row.name;
            totals.row.quantityKnown = totals.row.quantityKnown && row.quantityKnown;
            totals.sums[0].add(row.currentOnHandMilliunits);
            totals.sums[1].add(row.currentReservedMilliunits);
            totals.sums[2].add(row.currentAvailableMilliunits);
        }
    }
    context.capabilities.canViewSummary = allVisible;

    QList<StockRetailSummary> summed;
    // QHash has no dependable iteration order, so the separate id list gives the rows in the order
    // products were first seen.
    for (const QString &id : summaryOrder) {
        const SummaryTotals &totals = summary[id];
        StockRetailSummary row = totals.row;
        row.openingMilliunits = totals.sums[0].value();
        row.receiptsMilliunits = totals.sums[1].value();
        row.soldMilliunits = totals.sums[2].value();
        row.otherMilliunits = totals.sums[3].value();
        row.closingMilliunits = totals.sums[4].value();
        row.currentOnHandMilliunits = totals.sums[5].value();
        row.currentReservedMilliunits = totals.sums[6].value();
        row.currentAvailableMilliunits = totals.sums[7].value();
        summed.append(row);
    }
    QList<StockRetailAvailability> available;
    for (const QString &id : availabilityOrder) {
        const AvailabilityTotals &totals = availability[id];
        StockRetailAvailability row = totals.row;
        row.currentOnHandMilliunits = totals.sums[0].value();
        row.currentReservedMilliunits = totals.sums[1].value();
        row.currentAvailableMilliunits = totals.sums[2].value();
        available.append(row);
    }
    // The overview has no movements and no cursor, so there is no journal to page through. With an
    // empty shop list the read time is a default Instant.
    return StockRetailOverview{
        context, StockRetailHistory(allVisible ? summed : QList<StockRetailSummary>(), {},
                                    readAt.value_or(Instant()), std::nullopt, allVisible, available)};
}

StockRetailScopeLoader::StockRetailScopeLoader(std::shared_ptr<SupabaseStockRetailRepository> repository,
                                               StockContextCatalog catalog, LedgraClock &clock)
    : m_repository(std::move(repository)), m_catalog(std::move(catalog)), m_clock(clock) {}

QCoro::Task<StockRetailScopeSnapshot> StockRetailScopeLoader::load(StockPageSelection selection,
                                                                   std::optional<QDate> from, std::optional<QDate> to,
                                                                   bool allStores, std::optional<Instant> start) const {
    const std::shared_ptr<SupabaseStockRetailRepository> repository = m_repository;
    LedgraClock &clock = m_clock;
    const QList<StockStoreOption> offered = m_catalog.storesFor(selection.workspaceId);

    // A shop key in the selection must match the option's shop as well as the store id; without a
    // key, the first option with that id is taken.
    const auto option = std::find_if(offered.begin(), offered.end(), [&](const StockStoreOption &o) {
        return o.id == selection.storeId && (!selection.shopKey || (o.shop && o.shop->key() == *selection.shopKey));
    });
    // Both refusals come before any read, so a shop that is not connected costs no request.
    if (option == offered.end() || isUnboundShop(*option)) {
        throw FormatException(QStringLiteral(
            "Boutique reconnue, mais raccordement stock non confirmé. Vérifiez son profil dans Produits ou Vantro."));
    }
    // One unconnected shop blocks the total even when the selected shop is connected, because a
    // sum without it would pass for complete.
    if (allStores && std::any_of(offered.begin(), offered.end(), isUnboundShop)) {
        throw FormatException(QStringLiteral(
            "Certaines boutiques attendent leur raccordement. Le total de toutes les boutiques ne peut pas être confirmé."));
    }

    // The selected shop's context is read even for all shops, since its zone decides which day is
    // today when no end date is given.
    QCoro::Task<StockRetailContext> reading = bounded(repository->context(selection), clock);
    const StockRetailContext context = co_await std::move(reading);
    const QString zone = context.capabilities.timezone;
    const QDate last = to.value_or(StockRetailDates::local(clock.now(), zone).date());
    // Both ends are included, so 29 days back makes a period of 30 days: an end of 30 June starts
    // on 1 June.
    const QDate first = from.value_or(last.addDays(-29));

    // This branch ignores the selection's location and the `start` instant: the sum covers whole
    // shops over whole days.
    if (allStores) {
        const StockRetailOverviewLoader overview(repository, clock);
        QCoro::Task<StockRetailOverview> summing = overview.load(offered, first, last);
        const StockRetailOverview all = co_await std::move(summing);
        co_return StockRetailScopeSnapshot{all.context, all.history, first, last};
    }

    // Being listed is enough here; unlike StockInventoryReference::selection, this does not ask
    // whether the location is active.
    if (selection.locationId) {
        const bool present = std::any_of(context.locations.begin(), context.locations.end(),
                                         [&](const StockLocation &l) { return l.id().value() == *selection.locationId; });
        if (!present) {
            throw FormatException(
                QStringLiteral("Cet emplacement n’est plus disponible. Sélectionnez toute la boutique."));
        }
    }
    // An explicit start lets the period begin at an exact instant within a day. The snapshot still
    // reports `first` as its first day, so the caller has to pass a date that agrees with it.
    const Instant begin = start ? *start : StockRetailDates::instant(first, zone);
    const Instant end = StockRetailDates::instant(last.addDays(1), zone);
    QCoro::Task<StockRetailHistory> paging = bounded(repository->history(selection, begin, end), clock);
    const StockRetailHistory history = co_await std::move(paging);
    // loadNext puts its page through the same forProducts step, so the totals that append compares
    // are limited to products in the same way.
    co_return StockRetailScopeSnapshot{
        context, history.restrictSummary(context.capabilities.canViewSummary).forProducts(productIds(context)), first,
        last};
}

namespace {

// Builds a text that differs as soon as a listed amount, a product id or the order of rows
// differs: a sold amount going from 2000 to 3000 between two pages is enough. Names, skus and
// flags play no part.
QString totalsText(const QList<StockRetailSummary> &rows) {
    QStringList parts;
    for (const StockRetailSummary &row : rows) {
        parts.append(QStringList{row.catalogItemId, QString::number(row.openingMilliunits),
                                 QString::number(row.receiptsMilliunits), QString::number(row.soldMilliunits),
                                 QString::number(row.otherMilliunits), QString::number(row.closingMilliunits),
                                 QString::number(row.currentOnHandMilliunits),
                                 QString::number(row.currentReservedMilliunits)}
                         .join(QLatin1Char(':')));
    }
    return parts.join(QLatin1Char('|'));
}

} // namespace

QCoro::Task<StockRetailJournalPage> StockRetailPagination::loadNext(std::shared_ptr<SupabaseStockRetailRepository> repository,
                                                             StockPageSelection selection, StockRetailHistory history,
                                                             StockRetailContext context, Instant start, Instant end,
                                                             LedgraClock &clock) {
    // The cursor continues the history passed in, so selection, start and end must be those it was
    // loaded with.
    QCoro::Task<StockRetailHistory> paging =
        bounded(repository->history(selection, start, end, history.nextCursor()), clock);
    const StockRetailHistory page = (co_await std::move(paging)).forProducts(productIds(context));
    const bool wasVisible = history.summaryVisible();
    // The summary survives only if it was shown before, comes with this page and is allowed by the
    // context, which is the caller's and is not read again here.
    const bool include = wasVisible && page.summaryVisible() && context.capabilities.canViewSummary;
    // A summary that was already hidden is no obstacle: the movements are appended without it.
    if (include || !wasVisible) {
        co_return StockRetailJournalPage{append(history, page, include), false};
    }
    // Reached only when a summary that was visible no longer is. The new page is then dropped
    // rather than appended, and the true flag tells the caller that this happened.
    co_return StockRetailJournalPage{history.discardPrivateHistory(), true};
}

StockRetailHistory StockRetailPagination::append(const StockRetailHistory &history, const StockRetailHistory &next,
                                                 bool includeSummary) {
    // Differing totals mean the stock moved between the two reads, and the longer journal would no
    // longer explain the summary above it. Without a summary there is nothing to compare, and only
    // the id test below remains.
    if (includeSummary && totalsText(history.summary()) != totalsText(next.summary())) {
        throw FormatException(QStringLiteral("Le stock a changé. Actualisez la période avant de poursuivre."));
    }
    QSet<QString> ids;
    for (const StockRetailMovement &movement : history.movements()) {
        ids.insert(movement.id);
    }
    QList<StockRetailMovement> movements = history.movements();
    for (const StockRetailMovement &movement : next.movements()) {
        // The set grows with each appended movement, so this catches an id repeated within the new
        // page as well as one already held.
        if (ids.contains(movement.id)) {
            throw FormatException(QStringLiteral("Le journal a changé. Actualisez la période."));
        }
        ids.insert(movement.id);
        movements.append(movement);
    }
    // The read time stays that of the history being extended, while the cursor and availability
    // come from the new page, so that the next call continues after it.
    return StockRetailHistory(includeSummary ? history.summary() : QList<StockRetailSummary>(), movements,
                              history.readAt(), next.nextCursor(), includeSummary, next.availability());
}

} // namespace ledgra
