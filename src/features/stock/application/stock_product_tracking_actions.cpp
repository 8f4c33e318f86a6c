/*
 * Switches on tracking for a list of products and confirms it by reading the stock context again.
 * run() filters the list, marks the object as running and awaits work(), which starts up to
 * kWorkers workers; they share one Run, take products from its `next` index and send each through
 * attempt(). A call that returns normally is not yet a success: only a read that shows trackStock
 * settles a product. Until then its operation id stays in m_pending, so a later run repeats the
 * same operation under the same id.
 */
#include "features/stock/application/stock_product_tracking_actions.h"

#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"
#include "features/stock/application/stock_retail_errors.h"
#include "features/stock/data/supabase_stock_retail_repository.h"
#include "features/stock/domain/stock_retail_dates.h"

#include <algorithm>
#include <vector>

namespace ledgra {

namespace {

const QString kUnavailable = QStringLiteral("Article indisponible pour le suivi.");
const QString kNotConfirmed = QStringLiteral("Activation non confirmée par relecture.");
const QString kNotStarted = QStringLiteral("Suivi non démarré après une erreur. Réessayez.");
const QString kCallUnconfirmed = QStringLiteral("Résultat non confirmé. Réessayez après relecture.");
const QString kRereadFailed =
    QStringLiteral("Relecture impossible. Le résultat reste non confirmé : actualisez avant de réessayer.");

// Applied twice: to the products handed to run() and, when a context has been read first, to the
// fresh copy of each product before it is attempted.
bool eligible(const StockRetailProduct &product) {
    return !product.trackStock && product.hasCode() && product.isActive == true;
}

// The pointer leads into the context's own list and ends when readContext replaces run->read, so
// callers use it only before their next wait.
const StockRetailProduct *find(const StockRetailContext &context, const QString &catalogItemId) {
    const auto found = std::find_if(context.products.begin(), context.products.end(),
                                    [&](const StockRetailProduct &p) { return p.catalogItemId == catalogItemId; });
    return found == context.products.end() ? nullptr : &*found;
}

// A refusal about this one product; anything else may concern them all.
bool concernsOneProduct(const std::exception_ptr &failure) {
    // An exception_ptr reveals its type only by being rethrown. A RepositoryException of any kind
    // but unavailable stays with its product; every other failure makes attempt() stop the run.
    try {
        std::rethrow_exception(failure);
    } catch (const RepositoryException &refusal) {
        return refusal.kind() != RepositoryException::Kind::unavailable;
    } catch (...) {
        return false;
    }
}

} // namespace

// The state of one run. Each coroutine holds it through a shared_ptr, so it outlives the object if
// that goes first.
struct StockProductTrackingActions::Run {
    Callbacks callbacks;
    StockPageSelection selection;
    QList<StockRetailProduct> products; // the eligible ones, in list order
    qsizetype next = 0;
    // Workers look at it between products: a call under way is finished, but no further product is
    // taken.
    bool stop = false;
    // Empty during the attempts of a first try. A retry fills it before the workers start, and the
    // reread after the attempts replaces it.
    std::optional<StockRetailContext> read;
    // Tells a product that was sent but not confirmed from one that was never started.
    QSet<QString> attempted;
    // Also assigned to m_idle. Keeping it here lets run() settle it without touching a member when
    // the object is gone.
    SharedResult<void> idle;
};

StockProductTrackingActions::StockProductTrackingActions(std::shared_ptr<SupabaseStockRetailRepository> repository,
                                                         LedgraClock &clock, std::shared_ptr<SecureRandomSource> random,
                                                         QObject *parent)
    : QObject(parent), m_repository(std::move(repository)), m_clock(clock), m_random(std::move(random)) {
    // Settled from the start, so waiting for idle before any run does not block.
    m_idle.setValue({});
}

StockProductTrackingActions::~StockProductTrackingActions() = default;

void StockProductTrackingActions::dispose() {
    m_disposed = true;
    disconnect(this, &StockProductTrackingActions::changed, nullptr, nullptr);
}

void StockProductTrackingActions::notify() {
    if (!m_disposed) {
        emit changed();
    }
}

// The disposed flag is tested first, so isCurrent is no longer called after dispose().
bool StockProductTrackingActions::stale(const Run &run) const {
    return m_disposed || !run.callbacks.isCurrent();
}

// The location is not part of the key: workspace w1, store s1 and item p7 give "w1:s1:p7"
// whichever location is selected, so a retry from another location finds the same operation id.
QString StockProductTrackingActions::pendingKey(const StockPageSelection &selection,
                                                const QString &catalogItemId) const {
    return selection.workspaceId + QLatin1Char(':') + selection.storeId + QLatin1Char(':') + catalogItemId;
}

QCoro::Task<void> StockProductTrackingActions::run(Callbacks callbacks, bool all, QList<StockRetailProduct> products,
                                                   StockPageSelection selection) {
    // A call during a run is dropped without a callback, as is one whose products are all
    // ineligible.
    if (m_running || m_disposed || !callbacks.isCurrent()) {
        co_return;
    }
    auto run = std::make_shared<Run>();
    run->callbacks = std::move(callbacks);
    run->selection = std::move(selection);
    // A repeated product is kept once: p1, p1, p2 gives two entries and a total of 2. Without this
    // two workers could send the same item at the same time.
    QSet<QString> seen;
    for (const StockRetailProduct &product : products) {
        if (eligible(product) && !seen.contains(product.catalogItemId)) {
            seen.insert(product.catalogItemId);
            run->products.append(product);
        }
    }
    if (run->products.isEmpty()) {
        co_return;
    }
    // Set before notify(), so a listener that calls run() again in response is turned away.
    m_running = true;
    m_idle = run->idle;
    m_all = all;
    m_processed = 0;
    m_total = int(run->products.size());
    // Old errors have to go first, because work() keeps an error it finds instead of writing its
    // own.
    for (const StockRetailProduct &product : run->products) {
        m_errors.remove(product.catalogItemId);
    }
    notify();

    try {
        QCoro::Task<void> working = work(run);
        co_await std::move(working);
    } catch (const ResumeAbandoned &) {
        // The owner is gone: only the awaiting parties are told.
        run->idle.setValue({});
        throw;
    }
    // The members are reset and announced before idle is settled, so whoever waits for idle finds
    // the object ready for another run.
    m_busy.clear();
    m_running = false;
    m_all = false;
    notify();
    run->idle.setValue({});
}

QCoro::Task<void> StockProductTrackingActions::readContext(std::shared_ptr<Run> run) {
    QCoro::Task<StockRetailContext> reading =
        withTimeout(m_repository->context(run->selection), kCallBudget, kRereadFailed, m_clock);
    const ResumeToken alive = m_alive.token();
    QCoro::Task<StockRetailContext> guarded = resumeIn(alive, std::move(reading));
    // Assigned only when the read succeeds; after a failure or a timeout the former context stays
    // in place.
    run->read = co_await std::move(guarded);
}

QCoro::Task<void> StockProductTrackingActions::work(std::shared_ptr<Run> run) {
    try {
        // A pending id means that an earlier attempt was never confirmed. Reading first spares
        // products that are tracked by now a second call.
        const bool retrying = std::any_of(run->products.begin(), run->products.end(), [&](const StockRetailProduct &p) {
            return m_pending.contains(pendingKey(run->selection, p.catalogItemId));
        });
        if (retrying) {
            QCoro::Task<void> rereading = readContext(run);
            co_await std::move(rereading);
            if (stale(*run)) {
                co_return;
            }
            // The page gets the fresh context even when the check below then ends the run for want
            // of the right to manage.
            run->callbacks.applyContext(*run->read);
            if (!run->read->capabilities.canManage) {
                throw FormatException(QStringLiteral("Gestion du stock indisponible pour cette boutique."));
            }
        }

        std::vector<SharedResult<void>> workers;
        const int count = std::min(int(run->products.size()), kWorkers);
        for (int i = 0; i < count; ++i) {
            // All workers are started before the first is awaited; awaiting each one as it is
            // created would handle the products one after another.
            workers.push_back(SharedResult<void>::start(worker(run)));
        }
        for (const SharedResult<void> &finished : workers) {
            co_await finished;
        }

        if (stale(*run)) {
            co_return;
        }
        // When a retry finds every product already tracked, nothing was attempted and the context
        // read at the start is recent enough to judge by.
        if (!run->attempted.isEmpty()) {
            QCoro::Task<void> rereading = readContext(run);
            co_await std::move(rereading);
            if (stale(*run)) {
                co_return;
            }
            run->callbacks.applyContext(*run->read);
        }

        int unconfirmed = 0;
        // The read outweighs the calls. If p1 timed out but now shows as tracked, its error and
        // its id are removed; if p2's call returned but p2 is still untracked, it gets
        // kNotConfirmed; if p3 was never reached after a stop, it gets kNotStarted. That makes 2
        // unconfirmed, the number passed to finish.
        for (const StockRetailProduct &product : run->products) {
            const QString &id = product.catalogItemId;
            const StockRetailProduct *now = run->read ? find(*run->read, id) : nullptr;
            if (now && now->trackStock) {
                m_errors.remove(id);
                m_pending.remove(pendingKey(run->selection, id));
                continue;
            }
            if (!m_errors.contains(id)) {
                m_errors.insert(id, run->attempted.contains(id) ? kNotConfirmed : kNotStarted);
            }
            ++unconfirmed;
        }
        if (unconfirmed > 0) {
            run->callbacks.finish(QString::number(unconfirmed) +
                                      QStringLiteral(" article(s) non confirmé(s). Consultez les lignes concernées."),
                                  std::nullopt);
        } else {
            run->callbacks.finish(std::nullopt, QString::number(m_total) +
                                                    QStringLiteral(" suivi(s) activé(s) et vérifié(s). Aucune quantité créée."));
        }
    } catch (const ResumeAbandoned &) {
        // Passed on without touching a member, since the object may no longer exist.
        throw;
    } catch (...) {
        if (stale(*run)) {
            co_return;
        }
        const QString message = StockRetailErrors::message(std::current_exception(), kRereadFailed);
        // Products with an error of their own keep it; the rest get the general message. The
        // pending ids stay, so the next run starts with a read.
        for (const StockRetailProduct &product : run->products) {
            if (!m_errors.contains(product.catalogItemId)) {
                m_errors.insert(product.catalogItemId, message);
            }
        }
        run->callbacks.finish(message, std::nullopt);
    }
}

QCoro::Task<void> StockProductTrackingActions::worker(std::shared_ptr<Run> run) {
    while (!run->stop && !stale(*run) && run->next < run->products.size()) {
        // No wait lies between the bounds test and this increment, so workers that take turns at
        // their waits never take the same product. The product is copied because it is needed
        // across the wait.
        const StockRetailProduct product = run->products[run->next++];
        const StockRetailProduct *seen = run->read ? find(*run->read, product.catalogItemId) : nullptr;
        // Without an earlier read the product is attempted directly. With one, it must still be
        // eligible; an already tracked product only loses its pending id, and a missing or
        // otherwise unfit one gets an error.
        if (!run->read || (seen && eligible(*seen))) {
            QCoro::Task<void> attempting = attempt(run, product);
            co_await std::move(attempting);
        } else if (seen && seen->trackStock) {
            m_pending.remove(pendingKey(run->selection, product.catalogItemId));
        } else {
            m_errors.insert(product.catalogItemId, kUnavailable);
        }
        // Counts products dealt with, including failed and skipped ones, so it measures progress
        // and not success.
        ++m_processed;
        notify();
    }
}

QCoro::Task<void> StockProductTrackingActions::attempt(std::shared_ptr<Run> run, StockRetailProduct product) {
    const QString key = pendingKey(run->selection, product.catalogItemId);
    auto pending = m_pending.find(key);
    // An id left by an unconfirmed attempt is used again, so the repeated call carries the same id
    // as the first.
    if (pending == m_pending.end()) {
        pending = m_pending.insert(key, StockRetailDates::newId(*m_random));
    }
    const QString operationId = *pending;
    // Noted before the call, so that a call that fails or times out still leads to the reread that
    // settles it.
    run->attempted.insert(product.catalogItemId);
    // Stays busy after its own call has ended; run() clears the whole set once the final reread is
    // over.
    m_busy.insert(product.catalogItemId);
    notify();
    SupabaseStockRetailWriter &writer = m_repository->writerFor(run->selection);
    QCoro::Task<void> enabling = withTimeout(writer.enableTracking(run->selection, product.catalogItemId, operationId),
                                             kCallBudget, kCallUnconfirmed, m_clock);
    try {
        const ResumeToken alive = m_alive.token();
        QCoro::Task<void> guarded = resumeIn(alive, std::move(enabling));
        co_await std::move(guarded);
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // The failure is kept as the product's error and not thrown on, so the other workers
        // finish and the reread still takes place.
        m_errors.insert(product.catalogItemId, StockRetailErrors::message(failure, kCallUnconfirmed));
        if (!concernsOneProduct(failure)) {
            run->stop = true;
        }
    }
}

} // namespace ledgra
