/*
 * Shows how many shops still lack a bound store id and lets the user ask for the binding again,
 * under a hosted version watch. The state setters and retry() change members and then call
 * refresh(), which redraws the block from them. Neither retry() nor the watch stores a new catalog
 * here: both give it to the owner's callback, and this widget adopts it only through setSources().
 * That callback may replace the sources or destroy the widget, so retry() checks liveness and its
 * generation again after it.
 */
#include "features/stock/presentation/stock_shop_binding_status.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/stock/data/supabase_stock_retail_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// For a retry that got its answer while at least one shop in it still has no store id.
const QString StockShopBindingStatus::kStillUnbound =
    u"Raccordement toujours non confirmé. Vérifiez le profil de la boutique dans Produits ou Vantro avant de réessayer."_s;
// For a retry that failed or ran out of time.
const QString StockShopBindingStatus::kNotConfirmed =
    u"Raccordement non confirmé. Vérifiez votre connexion et les droits existants, puis réessayez."_s;

namespace {

// Keeps the repository alive for as long as the call runs, past a time-out.
QCoro::Task<StockContextCatalog> rebind(std::shared_ptr<SupabaseStockRetailRepository> repository,
                                        StockContextCatalog catalog) {
    QCoro::Task<StockContextCatalog> reading = repository->refreshStockShops(std::move(catalog));
    co_return co_await std::move(reading);
}

} // namespace

// A null catalog becomes an empty one here and in setSources(), so m_catalog can be dereferenced
// without a test. The repository may be null; retry() then does nothing.
StockShopBindingStatus::StockShopBindingStatus(Catalog catalog,
                                               std::shared_ptr<SupabaseStockRetailRepository> repository,
                                               CatalogChanged onCatalogChanged, LedgraClock &clock, QWidget *parent)
    : QWidget(parent), m_catalog(catalog ? std::move(catalog) : std::make_shared<const StockContextCatalog>()),
      m_repository(std::move(repository)), m_onCatalogChanged(std::move(onCatalogChanged)), m_clock(clock) {
    setObjectName(u"stock-shop-binding-status"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The watch gets the same clock and sources, and its catalogs go straight to the owner without
    // passing through m_catalog.
    m_watch = new StockShopOperationsButton(
        m_catalog, m_repository,
        [this](Catalog changed) {
            if (m_onCatalogChanged) {
                m_onCatalogChanged(std::move(changed));
            }
        },
        m_clock, this);
    column->addWidget(m_watch);

    m_block = new QWidget(this);
    m_block->setObjectName(u"stock-shop-binding-block"_s);
    auto *block = new QVBoxLayout(m_block);
    block->setContentsMargins(0, 8, 0, 8);
    block->setSpacing(8);
    m_text = ledgraPlainLabel({}, m_block, {.objectName = u"stock-shop-binding-text"_s});
    block->addWidget(m_text);
    m_progress = new LedgraThinBar(m_block);
    m_progress->setObjectName(u"stock-shop-binding-progress"_s);
    block->addWidget(m_progress);
    m_retry = new LedgraActionButton(ledgraIcon(u"sync"_s), u"Réessayer le raccordement"_s,
                                     LedgraActionStyle::outlined, m_block);
    m_retry->setObjectName(u"stock-shop-binding-retry"_s);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_retry);
    row->addStretch(1);
    block->addLayout(row);
    column->addWidget(m_block);
    // Comes last because refresh() uses the watch, block, label, bar and button, which must all
    // exist by then.
    refresh();
}

StockShopBindingStatus::~StockShopBindingStatus() = default;

// With three options, one without a shop, one whose shop has a store id and one whose shop has
// none, the count is 1.
int StockShopBindingStatus::unboundCount(const StockContextCatalog &catalog) {
    const QList<StockStoreOption> &stores = catalog.stores();
    return int(std::count_if(stores.begin(), stores.end(), [](const StockStoreOption &option) {
        return option.shop && !option.shop->ledgraStoreId();
    }));
}

void StockShopBindingStatus::setSources(Catalog catalog, std::shared_ptr<SupabaseStockRetailRepository> repository) {
    if (!catalog) {
        catalog = std::make_shared<const StockContextCatalog>();
    }
    // Compared before the members are overwritten. Passing the same two objects again leaves a
    // running retry and its message alone.
    if (catalog != m_catalog || repository != m_repository) {
        // The running retry sees the new number and returns without touching m_retrying, so the
        // flag has to be cleared here.
        ++m_generation;
        m_retrying = false;
        m_message.reset();
    }
    m_catalog = std::move(catalog);
    m_repository = std::move(repository);
    m_watch->setSources(m_catalog, m_repository);
    refresh();
}

// Does not stop a retry already under way; it blocks new ones and pauses the watch.
void StockShopBindingStatus::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

bool StockShopBindingStatus::isCurrent(quint64 generation) const {
    return m_generation == generation;
}

QCoro::Task<void> StockShopBindingStatus::retry() {
    if (m_retrying || m_busy || !m_repository) {
        co_return;
    }
    // Taken before the first await, since the widget may be gone when the coroutine resumes.
    const ResumeToken alive = m_alive.token();
    const quint64 generation = ++m_generation;
    m_retrying = true;
    m_message.reset();
    refresh();
    try {
        // rebind() takes the catalog by value, so the call works on its own copy even if
        // setSources() replaces m_catalog meanwhile.
        QCoro::Task<StockContextCatalog> reading =
            withTimeout(rebind(m_repository, *m_catalog), kRetryTimeout, kNotConfirmed, m_clock);
        StockContextCatalog fresh = co_await resumeIn(alive, std::move(reading));
        if (!isCurrent(generation)) {
            co_return;
        }
        // Counted now because the handover below moves the catalog out of fresh.
        const bool stillUnbound = unboundCount(fresh) > 0;
        if (m_onCatalogChanged) {
            m_onCatalogChanged(std::make_shared<const StockContextCatalog>(std::move(fresh)));
        }
        // If this retry is number 4 and the callback calls setSources() with the new catalog, the
        // generation becomes 5 and the retry ends here.
        if (!alive.isLive() || !isCurrent(generation)) {
            co_return; // the new catalog already reached the block: it starts afresh
        }
        if (stillUnbound) {
            // Reached only when the handover left the generation as it was, for example with no
            // callback set.
            m_message = kStillUnbound;
        }
    } catch (const ResumeAbandoned &) {
        // Caught ahead of the catch-all so that an abandoned wait is not reported as a failed
        // binding.
        throw;
    } catch (...) {
        if (!alive.isLive() || !isCurrent(generation)) {
            co_return;
        }
        m_message = kNotConfirmed;
    }
    if (isCurrent(generation)) {
        m_retrying = false;
    }
    refresh();
}

void StockShopBindingStatus::refresh() {
    const int unbound = unboundCount(*m_catalog);
    // Pausing also makes a check already running in the watch drop an answer that arrives during
    // the pause, so it does not compete with the retry.
    m_watch->setPaused(m_retrying || m_busy);
    // A message keeps the block visible even when the count is 0.
    m_block->setVisible(unbound > 0 || m_message.has_value());
    m_text->setText(m_message.value_or(
        QString::number(unbound) +
        u" boutique(s) : raccordement au stock non confirmé. Les quantités et totaux concernés restent indisponibles."_s));
    m_progress->setVisible(m_retrying);
    if (m_retrying || m_busy) {
        // The button has no handler while a retry or other work runs; retry() tests the same flags
        // for direct callers.
        m_retry->setOnPressed({});
    } else {
        m_retry->setOnPressed([this] {
            spawnGuarded(m_alive.token(), retry(), [this](const QString &) {
                // retry() ends its own failures; a stray one still ends the retry.
                m_retrying = false;
                m_message = kNotConfirmed;
                refresh();
            });
        });
    }
}

} // namespace ledgra
