#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/application/stock_retail_controller.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace ledgra {

class SupabaseStockRetailRepository;

// Holds the one retail controller of a page and follows the page's sources:
// a new catalog or repository replaces the controller, a refresh reloads it.
// Every such change waits for the frame after it was asked and is held back
// while a store action is open, a write runs or a tracking run is busy, so
// that a dialog never loses the controller it works with.
class StockRetailControllerBinding final : public QObject {
    Q_OBJECT
public:
    // Runs the callback once after the next frame; the page asks for a frame.
    using FrameScheduler = std::function<void(std::function<void()>)>;

    StockRetailControllerBinding(std::shared_ptr<const StockContextCatalog> catalog,
                                 std::shared_ptr<SupabaseStockRetailRepository> repository,
                                 LedgraClock &clock = systemClock(), FrameScheduler afterNextFrame = {},
                                 QObject *parent = nullptr);
    ~StockRetailControllerBinding() override;

    // Changes with the sources: read it afresh.
    StockRetailController &controller() const { return *m_controller; }
    const std::shared_ptr<const StockContextCatalog> &catalog() const noexcept { return m_catalog; }

    // Compared by identity: the very objects the controller uses clear what
    // was pending; anything else waits to replace the controller.
    void updateSources(std::shared_ptr<const StockContextCatalog> catalog,
                       std::shared_ptr<SupabaseStockRetailRepository> repository, bool refresh = false);
    // The count before this one.
    int beginInteraction();
    void endInteraction();
    void dispose();

    int interactions() const noexcept { return m_interactions; }
    bool scheduled() const noexcept { return m_scheduled; }
    bool hasPendingSources() const noexcept { return m_pendingCatalog != nullptr; }
    bool refreshRequested() const noexcept { return m_refreshRequested; }
    bool isDisposed() const noexcept { return m_disposed; }

signals:
    // The controller notified, or another controller took its place.
    void changed();
    // A load started by the binding failed outside the controller.
    void failed(const QString &message);

private:
    StockRetailController *make(const StockContextCatalog &catalog,
                                std::shared_ptr<SupabaseStockRetailRepository> repository,
                                std::shared_ptr<StockSalesLocationCommands> salesCommands);
    bool held() const;
    void schedule();
    void apply();
    void replace();
    void controllerChanged();
    void start(QCoro::Task<void> task);

    LedgraClock &m_clock;
    FrameScheduler m_afterNextFrame;
    std::shared_ptr<const StockContextCatalog> m_catalog;
    QPointer<StockRetailController> m_controller;
    std::shared_ptr<const StockContextCatalog> m_pendingCatalog;
    std::shared_ptr<SupabaseStockRetailRepository> m_pendingRepository;
    bool m_scheduled = false;
    bool m_disposed = false;
    bool m_refreshRequested = false;
    int m_interactions = 0;
    AliveGuard m_alive;
};

} // namespace ledgra
