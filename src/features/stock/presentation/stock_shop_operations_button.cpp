/*
 * Polls the shops version on a repeating timer and re-reads the shop directory when that version
 * differs from the last one remembered. Each firing arms the next timer and then calls check(),
 * which starts run() unless a check is running, the watch is paused or there is nothing to watch.
 * run() works on copies of the sources it began with and compares them with the members after each
 * await. m_polling spans the whole check, so every way out of run() that leaves the widget alive
 * must clear it.
 */
#include "features/stock/presentation/stock_shop_operations_button.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/widgets/ledgra_labels.h"
#include "features/shop_operations/data/supabase_shop_operations_repository.h"
#include "features/stock/data/supabase_stock_retail_repository.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

const QString StockShopOperationsButton::kUnverified =
    u"Statut des boutiques non vérifié. Actualisez avant une nouvelle opération."_s;

namespace {

// Each call keeps its repositories alive in its own frame: a time-out leaves
// the call running after the check has ended.
QCoro::Task<QString> readVersion(std::shared_ptr<SupabaseStockRetailRepository> repository, QString workspaceId) {
    // Held in this frame until the answer is in, so the object whose version() is running is not
    // destroyed under it.
    const std::unique_ptr<SupabaseShopOperationsRepository> shops = repository->shopOperations();
    QCoro::Task<QString> reading = shops->version(std::move(workspaceId));
    co_return co_await std::move(reading);
}

QCoro::Task<StockContextCatalog> refreshShops(std::shared_ptr<SupabaseStockRetailRepository> repository,
                                              StockContextCatalog catalog) {
    QCoro::Task<StockContextCatalog> reading = repository->refreshStockShops(std::move(catalog));
    co_return co_await std::move(reading);
}

} // namespace

StockShopOperationsButton::StockShopOperationsButton(Catalog catalog,
                                                     std::shared_ptr<SupabaseStockRetailRepository> repository,
                                                     CatalogChanged onCatalogChanged, LedgraClock &clock,
                                                     QWidget *parent)
    : QWidget(parent), m_catalog(catalog ? std::move(catalog) : std::make_shared<const StockContextCatalog>()),
      m_repository(std::move(repository)), m_onCatalogChanged(std::move(onCatalogChanged)), m_clock(clock) {
    setObjectName(u"stock-shop-operations-watch"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_label = ledgraPlainLabel({}, this, {.objectName = u"stock-shop-operations-message"_s, .role = LedgraRole::error});
    column->addWidget(m_label);
    refresh();
    // The first check comes one full period after construction; nothing is read at once.
    arm();
}

StockShopOperationsButton::~StockShopOperationsButton() = default;

// A running check is not cancelled; it notices the other objects when its answer arrives. The
// label is redrawn because the new catalog may switch watching on or off.
void StockShopOperationsButton::setSources(Catalog catalog, std::shared_ptr<SupabaseStockRetailRepository> repository) {
    m_catalog = catalog ? std::move(catalog) : std::make_shared<const StockContextCatalog>();
    m_repository = std::move(repository);
    refresh();
}

// The timer keeps firing while paused, and check() skips those turns.
void StockShopOperationsButton::setPaused(bool paused) {
    m_paused = paused;
}

// True for exactly one workspace: with none or two the watch is off. run() relies on this when it
// takes the first workspace.
bool StockShopOperationsButton::watching() const {
    return m_catalog->workspaces().size() == 1;
}

void StockShopOperationsButton::arm() {
    m_timer = m_clock.schedule(kPeriod, [this] {
        // A timer must not die in its own callback: it is kept until the next firing.
        m_spent = std::move(m_timer);
        // Armed before the check, so the period does not depend on how long a check takes.
        arm();
        check();
    });
}

void StockShopOperationsButton::check() {
    // A check may last up to 15 s for the version plus 30 s for the directory, longer than the 30
    // s period, so a firing can find the previous one still running.
    if (m_polling || m_paused || !watching() || !m_repository) {
        return;
    }
    // Set before run() is called: a QCoro task starts immediately and could clear the flag before
    // it returns.
    m_polling = true;
    spawnGuarded(m_alive.token(), run(), [this](const QString &) {
        // run() ends every failure itself; this only keeps the watch usable.
        m_polling = false;
        m_message = kUnverified;
        refresh();
    });
}

QCoro::Task<void> StockShopOperationsButton::run() {
    const ResumeToken alive = m_alive.token();
    const Catalog catalog = m_catalog;
    const std::shared_ptr<SupabaseStockRetailRepository> repository = m_repository;
    const QString workspaceId = catalog->workspaces().front().id;
    // Identity, not content: the host may hand the same shops as a new object.
    const auto unchanged = [this, catalog, repository] {
        // A pause in force when the answer arrives voids it too.
        return !m_paused && m_catalog == catalog && m_repository == repository;
    };
    try {
        QCoro::Task<QString> reading =
            withTimeout(readVersion(repository, workspaceId), kVersionTimeout, kUnverified, m_clock);
        const QString version = co_await resumeIn(alive, std::move(reading));
        if (!unchanged()) {
            m_polling = false;
            co_return;
        }
        // m_lastVersion starts empty and so differs from any version: the first successful read
        // always refreshes the directory. After that an equal version costs only the one call.
        if (version != m_lastVersion) {
            QCoro::Task<StockContextCatalog> refreshing =
                withTimeout(refreshShops(repository, *catalog), kRefreshTimeout, kUnverified, m_clock);
            StockContextCatalog fresh = co_await resumeIn(alive, std::move(refreshing));
            if (!unchanged()) {
                m_polling = false;
                co_return;
            }
            if (m_onCatalogChanged) {
                m_onCatalogChanged(std::make_shared<const StockContextCatalog>(std::move(fresh)));
            }
            // The callback may have destroyed this widget, so no member may be touched before this
            // test.
            if (!alive.isLive()) {
                co_return; // the owner let the watch go with the new catalog
            }
            // Stored after the handover, so a failed refresh leaves the old version and the next
            // check retries. unchanged() is not asked again, as the owner may already have passed
            // the new catalog back through setSources().
            m_lastVersion = version;
        }
        // Also reached when the version did not move, so any successful check removes an earlier
        // warning.
        m_message.reset();
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        if (!alive.isLive()) {
            co_return;
        }
        // A failure that belongs to replaced sources, or that arrives during a pause, gives no
        // warning.
        if (unchanged()) {
            m_message = kUnverified;
        }
    }
    m_polling = false;
    refresh();
}

void StockShopOperationsButton::refresh() {
    // A message is kept but hidden while the catalog is not one that is watched.
    const bool shown = watching() && m_message.has_value();
    m_label->setText(m_message.value_or(QString()));
    m_label->setVisible(shown);
}

} // namespace ledgra
