/*
 * Holds the state of the retail stock page and runs its loads, journal pages, writes and tracking
 * runs. The select operations check their arguments, change the view fields and await reload(),
 * except where a changed product filter only needs a notification. reload() and loadMore() carry a
 * ticket, a generation plus a selection, and publish their result only while that ticket is
 * current. Writes pass through mutate(), which keeps the writing flag up until the reloaded
 * context has been checked, while tracking runs report back through callbacks. Once dispose() has
 * run, tickets are stale and notify() is silent.
 */
#include "features/stock/application/stock_retail_controller.h"

#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/domain/ledgra_errors.h"
#include "features/stock/application/stock_retail_errors.h"
#include "features/stock/application/stock_retail_scope.h"
#include "features/stock/data/stock_error_mapping.h"
#include "features/stock/data/supabase_stock_retail_repository.h"
#include "features/stock/domain/stock_retail_dates.h"

#include <algorithm>

namespace ledgra {

namespace {

// Chosen when the write itself ends in a TimeoutException. The request may still have taken
// effect, so the text asks for a refresh instead of reporting a plain failure.
const QString kWriteTimedOut =
    QStringLiteral("Délai dépassé. Résultat non confirmé : actualisez avant de réessayer la même opération.");
// Used when the write call returned but the reload after it failed, left no context or did not
// pass the verification. A reload that times out also ends here, not in the text above.
const QString kNotConfirmed =
    QStringLiteral("Modification non confirmée par relecture. Actualisez pour vérifier son état.");

bool hasProduct(const StockRetailContext &context, const QString &id) {
    return std::any_of(context.products.begin(), context.products.end(),
                       [&](const StockRetailProduct &p) { return p.catalogItemId == id; });
}

QSet<QString> productIds(const StockRetailContext &context) {
    QSet<QString> ids;
    for (const StockRetailProduct &product : context.products) {
        ids.insert(product.catalogItemId);
    }
    return ids;
}

} // namespace

StockRetailSelection::StockRetailSelection(StockContextCatalog catalog, QObject *parent)
    : QObject(parent), m_catalog(std::move(catalog)) {}

// Without a shop the selection stays empty, so a later reload() returns at once and the error text
// remains.
QCoro::Task<void> StockRetailSelection::initialize() {
    if (m_catalog.stores().isEmpty()) {
        m_error = QStringLiteral("Aucune boutique disponible.");
        notify();
        co_return;
    }
    const StockStoreOption first = m_catalog.stores().front();
    // Only an online platform shop hands on its key. isOnlinePlatformShop() has to imply that
    // first.shop is set, because it is dereferenced without another check.
    std::optional<QString> shopKey;
    if (isOnlinePlatformShop(first)) {
        shopKey = first.shop->key();
    }
    QCoro::Task<void> selecting = selectStore(first.workspaceId, first.id, shopKey);
    co_await std::move(selecting);
}

QCoro::Task<void> StockRetailSelection::selectStore(QString workspaceId, QString storeId,
                                                    std::optional<QString> shopKey) {
    if (saving()) {
        co_return;
    }
    const QList<StockStoreOption> &stores = m_catalog.stores();
    const bool offered = std::any_of(stores.begin(), stores.end(), [&](const StockStoreOption &o) {
        return o.workspaceId == workspaceId && o.id == storeId;
    });
    if (!offered) {
        co_return;
    }
    // A new shop starts afresh, on the whole shop with no product and no inventory base. The
    // period is emptied too, and reload() fills it with the dates that the loader returns.
    m_selection = StockPageSelection{workspaceId, storeId, std::nullopt, shopKey};
    m_allStores = false;
    m_reference.reset();
    m_success.reset();
    m_productId.reset();
    m_from.reset();
    m_to.reset();
    m_context.reset();
    co_await reload();
}

QCoro::Task<void> StockRetailSelection::selectAllStores() {
    if (saving() || !m_selection) {
        co_return;
    }
    m_allStores = true;
    m_reference.reset();
    m_success.reset();
    m_productId.reset();
    // The store id stays although all shops are shown; m_allStores is what tells the loader to
    // widen the scope. Location and shop key are dropped, while the period is kept.
    m_selection = StockPageSelection{m_selection->workspaceId, m_selection->storeId, std::nullopt, std::nullopt};
    co_await reload();
}

QCoro::Task<void> StockRetailSelection::selectLocation(std::optional<QString> locationId) {
    if (saving() || !m_selection) {
        co_return;
    }
    // An empty id means the whole shop and needs no check. A given id must be in the loaded
    // context, so it is refused while a load is under way, because reload() empties m_context
    // first.
    if (locationId) {
        const bool known = m_context && std::any_of(m_context->locations.begin(), m_context->locations.end(),
                                                    [&](const StockLocation &l) { return l.id().value() == *locationId; });
        if (!known) {
            co_return;
        }
    }
    m_selection->locationId = locationId;
    m_reference.reset();
    co_await reload();
}

// The difference in days is one less than the number of days shown. 1 January to 31 December 2023
// gives 364 and is accepted as 365 days; ending on 1 January 2024 gives 365 and is ignored.
QCoro::Task<void> StockRetailSelection::selectPeriod(QDate from, QDate to) {
    // Calendar days, so that a clock change never shortens or stretches the period.
    if (saving() || !from.isValid() || !to.isValid() || from > to || from.daysTo(to) >= 365) {
        co_return;
    }
    m_reference.reset();
    m_from = from;
    m_to = to;
    co_await reload();
}

QCoro::Task<void> StockRetailSelection::selectProduct(std::optional<QString> productId) {
    if (saving()) {
        co_return;
    }
    if (productId && (!m_context || !hasProduct(*m_context, *productId))) {
        co_return;
    }
    // An inventory base belongs to one product and sets where the journal starts, so leaving that
    // product drops the base and loads again. Without a base the product is a filter over loaded
    // data, and a notification is enough.
    if (m_reference && productId != m_productId) {
        m_reference.reset();
        m_productId = productId;
        co_await reload();
        co_return;
    }
    m_productId = productId;
    notify();
}

QCoro::Task<void> StockRetailSelection::selectReference(StockInventoryReference reference) {
    if (saving() || m_allStores || !m_context || !m_selection) {
        co_return;
    }
    // Worked out before any field changes, so that an exception from it leaves the current view as
    // it was.
    const StockPageSelection narrowed = reference.selection(*m_selection, *m_context);
    m_selection = narrowed;
    m_from = reference.day(m_context->capabilities.timezone);
    // The end is left open for the loader to fill in; the base fixes only the start.
    m_to.reset();
    m_productId = reference.catalogItemId;
    // Moved last, because the lines above still read from the base.
    m_reference = std::move(reference);
    co_await reload();
}

// Neither context, history nor messages are taken over, and nobody is notified. The caller has to
// await reload() afterwards to get data for the adopted view.
void StockRetailSelection::adoptView(const StockRetailSelection &previous, StockPageSelection selection) {
    m_selection = std::move(selection);
    m_from = previous.m_from;
    m_to = previous.m_to;
    m_allStores = previous.m_allStores;
    m_productId = previous.m_productId;
    m_reference = previous.m_reference;
}

// The tracking actions receive m_repository, not the parameter, which has already been moved from.
// This relies on m_repository being declared before m_tracking. Passing in existing sales commands
// lets a replacement controller go on with those of its predecessor.
StockRetailController::StockRetailController(StockContextCatalog catalog,
                                             std::shared_ptr<SupabaseStockRetailRepository> repository,
                                             std::shared_ptr<StockSalesLocationCommands> salesCommands,
                                             LedgraClock &clock, std::shared_ptr<SecureRandomSource> random,
                                             QObject *parent)
    : StockRetailSelection(std::move(catalog), parent), m_repository(std::move(repository)), m_clock(clock),
      m_tracking(std::make_unique<StockProductTrackingActions>(m_repository, clock, std::move(random))),
      m_salesCommands(salesCommands ? std::move(salesCommands) : std::make_shared<StockSalesLocationCommands>()) {
    connect(m_tracking.get(), &StockProductTrackingActions::changed, this, &StockRetailController::notify);
}

StockRetailController::~StockRetailController() {
    dispose();
}

void StockRetailController::notify() {
    if (!m_disposed) {
        emit changed();
    }
}

bool StockRetailController::saving() const {
    return m_writing || m_tracking->running();
}

// Gate for mutate(), track() and saveSalesLocation(). A write is refused in the all-shops view,
// during a load, and while another write or tracking run is in progress.
bool StockRetailController::canManage() const {
    return !m_disposed && !m_allStores && !m_loading && !m_writing && !m_tracking->running() && m_context &&
           m_context->capabilities.canManage;
}

// Both the capability in the context and the history itself must allow the summary. An error hides
// it as well, even one that came from loading a further journal page.
bool StockRetailController::canViewSummary() const {
    return !m_loading && !m_writing && !m_error && m_context && m_context->capabilities.canViewSummary && m_history &&
           m_history->summaryVisible();
}

QList<StockRetailSummary> StockRetailController::filteredSummary() const {
    return m_history ? forProduct(*m_history, m_productId).summary() : QList<StockRetailSummary>();
}

// The generation changes with each load and on disposal. The selection is compared too, because
// adoptView() can change it without a new generation.
bool StockRetailController::current(const Ticket &ticket) const {
    return !m_disposed && m_generation == ticket.generation && m_selection == ticket.selection;
}

// Called when a journal page, a write or a tracking run fails. After a failed reload there is no
// history left, and this does nothing.
void StockRetailController::clearPrivateHistory() {
    // Figures that may no longer hold stay away from whoever may see the
    // private summary.
    if (!m_history) {
        return;
    }
    m_history = m_history->summaryVisible() ? m_history->discardPrivateHistory() : m_history->restrictSummary(false);
}

QCoro::Task<void> StockRetailController::reload() {
    if (!m_selection || m_disposed) {
        co_return;
    }
    // Makes earlier loads stale. If load 4 is still waiting when another shop starts load 5, the
    // result of load 4 finds 4 against 5 and is dropped.
    const Ticket ticket{++m_generation, *m_selection};
    m_loading = true;
    // A journal page overtaken by this load returns without clearing its flag, so the flag is
    // cleared here. Otherwise loadMore() would stay blocked.
    m_loadingMore = false;
    m_error.reset();
    // Emptied before waiting, so that figures of the previous selection never appear under the new
    // one.
    m_history.reset();
    m_context.reset();
    notify();

    const StockRetailScopeLoader loader(m_repository, m_catalog, m_clock);
    // With an inventory base the journal starts at the instant of the base, not at the beginning
    // of its day.
    const std::optional<Instant> start = m_reference ? std::optional<Instant>(m_reference->from()) : std::nullopt;
    std::optional<StockRetailScopeSnapshot> snapshot;
    std::exception_ptr failure;
    try {
        QCoro::Task<StockRetailScopeSnapshot> loading =
            withTimeout(loader.load(ticket.selection, m_from, m_to, m_allStores, start), kLoadBudget,
                        StockRetailErrors::kDefaultFallback, m_clock);
        const ResumeToken alive = m_alive.token();
        QCoro::Task<StockRetailScopeSnapshot> guarded = resumeIn(alive, std::move(loading));
        snapshot = co_await std::move(guarded);
    } catch (const ResumeAbandoned &) {
        // Passed on ahead of the general handler, so that an abandoned wait touches no member and
        // never turns into an error text. The other coroutines here follow the same rule.
        throw;
    } catch (...) {
        // Kept for later, so that the check for a stale ticket covers failure and success alike.
        failure = std::current_exception();
    }
    // Leaves m_loading alone, since a newer load may own it by now.
    if (!current(ticket)) {
        co_return;
    }
    if (snapshot) {
        // A product missing from the new context loses its filter. If it also carried the
        // inventory base, the snapshot starts at the wrong point and is discarded; the second load
        // runs with neither product nor base, so it does not come back here.
        if (m_productId && !hasProduct(snapshot->context, *m_productId)) {
            m_productId.reset();
            if (m_reference) {
                // The base's product is gone: the journal must start again without it.
                m_reference.reset();
                co_await reload();
                co_return;
            }
        }
        m_context = snapshot->context;
        m_history = snapshot->history;
        // The dates actually loaded replace the requested ones. loadMore() needs both to be set.
        m_from = snapshot->from;
        m_to = snapshot->to;
    } else {
        m_error = StockRetailErrors::message(failure);
    }
    m_loading = false;
    notify();
}

QCoro::Task<void> StockRetailController::loadMore() {
    if (!m_selection || !m_history || !m_history->nextCursor() || !m_context || !m_from || !m_to || m_loading ||
        m_loadingMore || saving()) {
        co_return;
    }
    // Uses the generation of the loaded journal without raising it, so any reload() that starts
    // meanwhile makes this page stale.
    const Ticket ticket{m_generation, *m_selection};
    m_loadingMore = true;
    m_error.reset();
    notify();
    try {
        const QString zone = m_context->capabilities.timezone;
        const Instant start = m_reference ? m_reference->from() : StockRetailDates::instant(*m_from, zone);
        // Taken from the day after the last one, in the shop's time zone, so that the last day is
        // covered whole: a period ending on 31 March passes 1 April.
        const Instant end = StockRetailDates::instant(m_to->addDays(1), zone);
        QCoro::Task<StockRetailJournalPage> paging = StockRetailPagination::loadNext(
            m_repository, ticket.selection, *m_history, *m_context, start, end, m_clock);
        const ResumeToken alive = m_alive.token();
        QCoro::Task<StockRetailJournalPage> guarded = resumeIn(alive, std::move(paging));
        const StockRetailJournalPage page = co_await std::move(guarded);
        if (!current(ticket)) {
            co_return;
        }
        m_history = page.history;
        // The page asks for a fresh start. reload() clears m_loadingMore, so this path can leave
        // without doing so.
        if (page.reload) {
            notify();
            co_await reload();
            co_return;
        }
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        if (!current(ticket)) {
            co_return;
        }
        clearPrivateHistory();
        m_error = StockRetailErrors::message(std::current_exception());
    }
    m_loadingMore = false;
    notify();
}

QCoro::Task<void> StockRetailController::mutate(Operation operation, std::optional<QString> success,
                                                Verification verify) {
    // Refusal throws before any field is touched, so a message already on display stays.
    if (!m_selection || !canManage()) {
        throw FormatException(QStringLiteral("Gestion du stock indisponible."));
    }
    // Stays set through the reload below. saving() therefore blocks the select operations, and the
    // context that is verified belongs to the selection that was written.
    m_writing = true;
    m_error.reset();
    m_success.reset();
    notify();
    const StockPageSelection selection = *m_selection;
    std::exception_ptr failure;
    try {
        // The budget covers the write alone. The reload has its own, so with 20 seconds each the
        // whole operation can take about 40.
        QCoro::Task<void> writing = withTimeout(operation(*m_repository, selection), kWriteBudget,
                                                StockRetailErrors::kDefaultFallback, m_clock);
        const ResumeToken alive = m_alive.token();
        QCoro::Task<void> guarded = resumeIn(alive, std::move(writing));
        co_await std::move(guarded);
        co_await reload();
        // reload() reports failure through m_error instead of throwing, so it has to be tested
        // here. Without a verify function, a successful reload is confirmation enough.
        if (m_error || !m_context || (verify && !verify(*m_context))) {
            throw FormatException(kNotConfirmed);
        }
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        m_success = success;
        m_writing = false;
        notify();
        co_return;
    }
    clearPrivateHistory();
    m_error = isFailureOf<TimeoutException>(failure) ? kWriteTimedOut : StockRetailErrors::message(failure);
    // Error text and flag are settled and announced before the rethrow, so a caller that catches
    // the exception finds the final state.
    m_writing = false;
    notify();
    std::rethrow_exception(failure);
}

QCoro::Task<void> StockRetailController::trackProduct(StockRetailProduct product) {
    const QList<QString> ids{product.catalogItemId};
    QCoro::Task<void> tracking = track(ids, false);
    co_await std::move(tracking);
}

QCoro::Task<void> StockRetailController::trackAllProducts() {
    QList<QString> ids;
    if (m_context) {
        for (const StockRetailProduct &product : m_context->products) {
            ids.append(product.catalogItemId);
        }
    }
    QCoro::Task<void> tracking = track(ids, true);
    co_await std::move(tracking);
}

QCoro::Task<void> StockRetailController::track(QList<QString> productIds, bool all) {
    // Returns silently when refused, whereas mutate() throws.
    if (!m_selection || !canManage()) {
        co_return;
    }
    m_success.reset();
    m_error.reset();
    notify();
    // The loaded values, never what a screen may have kept from before.
    QList<StockRetailProduct> products;
    // An id that is not in the loaded context is left out, and a repeated id does not repeat its
    // product.
    for (const StockRetailProduct &product : m_context->products) {
        if (productIds.contains(product.catalogItemId)) {
            products.append(product);
        }
    }
    const Ticket ticket{m_generation, *m_selection};
    StockProductTrackingActions::Callbacks callbacks;
    // Lets the run find out that a reload, another selection or disposal has overtaken it.
    callbacks.isCurrent = [this, ticket] { return current(ticket); };
    callbacks.applyContext = [this](const StockRetailContext &context) {
        // Replaced without a new generation, so the run that delivers this context remains
        // current.
        m_context = context;
        if (m_history) {
            // The history follows the new rights and product list at once. The qualified name is
            // needed because the productIds parameter hides the helper function.
            m_history =
                m_history->restrictSummary(context.capabilities.canViewSummary).forProducts(ledgra::productIds(context));
        }
        notify();
    };
    callbacks.finish = [this](const std::optional<QString> &error, const std::optional<QString> &success) {
        // Both texts are assigned, so a success clears an old error and the reverse.
        m_error = error;
        m_success = success;
        if (error) {
            clearPrivateHistory();
        }
        notify();
    };
    QCoro::Task<void> running = m_tracking->run(std::move(callbacks), all, std::move(products), ticket.selection);
    co_await std::move(running);
}

QCoro::Task<void> StockRetailController::saveSalesLocation(QString locationId, QString operationId) {
    if (!m_context || !m_selection || !canManage()) {
        throw FormatException(QStringLiteral("Emplacement des ventes indisponible."));
    }
    const StockSalesLocationCommand command =
        m_salesCommands->prepare(*m_selection, m_context->salesPolicy, locationId, operationId);
    // A separate owner, so that the commands outlive the wait whatever happens to the controller.
    const std::shared_ptr<StockSalesLocationCommands> commands = m_salesCommands;
    // The command is captured by value, so the write and the later verification use the same
    // location, expected revision and operation id.
    Operation saving = [command](SupabaseStockRetailRepository &repository, const StockPageSelection &selection) {
        return repository.writerFor(selection).saveSalesLocation(selection, command.locationId,
                                                                 command.expectedRevision, command.operationId);
    };
    Verification verified = [command](const StockRetailContext &context) { return command.verified(context); };
    QCoro::Task<void> writing =
        mutate(std::move(saving), QStringLiteral("Emplacement des ventes enregistré et vérifié."), std::move(verified));
    co_await std::move(writing);
    // Reached only after a confirmed write. When mutate() throws, the command is not marked
    // complete.
    commands->complete(command);
}

void StockRetailController::dispose() {
    if (m_disposed) {
        return;
    }
    // Set first, so that notify() is already silent during the steps below. Repeated calls,
    // including the one from the destructor, return early.
    m_disposed = true;
    ++m_generation;
    // Cut before the tracking actions are disposed, so that a last change from them does not reach
    // this controller.
    disconnect(m_tracking.get(), nullptr, this, nullptr);
    m_tracking->dispose();
}

} // namespace ledgra
