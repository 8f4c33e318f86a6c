#pragma once

#include "core/async/alive_guard.h"
#include "core/async/shared_result.h"
#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "features/stock/application/stock_page_selection.h"
#include "features/stock/domain/stock_retail_values.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace ledgra {

class SupabaseStockRetailRepository;

// Switches stock tracking on for products of one shop, at most three calls at
// a time, and confirms the outcome by reading the shop again. The operation id
// of an unconfirmed activation is kept, so that a retry sends the same
// idempotency key and never activates twice.
class StockProductTrackingActions final : public QObject {
    Q_OBJECT
public:
    static constexpr int kWorkers = 3;
    static constexpr std::chrono::milliseconds kCallBudget{20000};

    struct Callbacks {
        std::function<void(const StockRetailContext &)> applyContext;
        // One of the two texts is set.
        std::function<void(const std::optional<QString> &error, const std::optional<QString> &success)> finish;
        std::function<bool()> isCurrent;
    };

    StockProductTrackingActions(std::shared_ptr<SupabaseStockRetailRepository> repository,
                                LedgraClock &clock = systemClock(),
                                std::shared_ptr<SecureRandomSource> random = std::make_shared<SystemSecureRandom>(),
                                QObject *parent = nullptr);
    ~StockProductTrackingActions() override;

    // One run over the eligible products of the list; does nothing while a
    // run is in progress, once disposed or when not current.
    QCoro::Task<void> run(Callbacks callbacks, bool all, QList<StockRetailProduct> products,
                          StockPageSelection selection);
    void dispose();

    QHash<QString, QString> errors() const { return m_errors; }
    bool isBusy(const QString &catalogItemId) const { return m_busy.contains(catalogItemId); }
    bool running() const noexcept { return m_running; }
    bool all() const noexcept { return m_all; }
    int processed() const noexcept { return m_processed; }
    int total() const noexcept { return m_total; }
    bool disposed() const noexcept { return m_disposed; }
    // Completes when the current run ends; already complete when none runs.
    SharedResult<void> whenIdle() const { return m_idle; }

signals:
    void changed();

private:
    struct Run;

    QCoro::Task<void> work(std::shared_ptr<Run> run);
    QCoro::Task<void> worker(std::shared_ptr<Run> run);
    QCoro::Task<void> attempt(std::shared_ptr<Run> run, StockRetailProduct product);
    QCoro::Task<void> readContext(std::shared_ptr<Run> run);
    bool stale(const Run &run) const;
    void notify();
    QString pendingKey(const StockPageSelection &selection, const QString &catalogItemId) const;

    std::shared_ptr<SupabaseStockRetailRepository> m_repository;
    LedgraClock &m_clock;
    std::shared_ptr<SecureRandomSource> m_random;
    QHash<QString, QString> m_pending; // "workspace:store:item" → operation id
    QSet<QString> m_busy;
    QHash<QString, QString> m_errors;
    bool m_running = false;
    bool m_disposed = false;
    SharedResult<void> m_idle;
    bool m_all = false;
    int m_processed = 0;
    int m_total = 0;
    AliveGuard m_alive;
};

} // namespace ledgra
