/*
 * Owns the page's current controller and swaps it when the catalog or repository changes.
 * updateSources() records what is wanted, schedule() requests one callback, and apply() then
 * replaces or reloads the controller. During an interaction, a write or a tracking run the request
 * stays pending, and endInteraction() or the next controller notification schedules it again.
 * dispose() ends this cycle for good.
 */
#include "features/stock/application/stock_retail_controller_binding.h"

#include "core/async/guarded_boundary.h"

#include <QTimer>

namespace ledgra {

StockRetailControllerBinding::StockRetailControllerBinding(std::shared_ptr<const StockContextCatalog> catalog,
                                                           std::shared_ptr<SupabaseStockRetailRepository> repository,
                                                           LedgraClock &clock, FrameScheduler afterNextFrame,
                                                           QObject *parent)
    : QObject(parent), m_clock(clock), m_afterNextFrame(std::move(afterNextFrame)),
      m_catalog(catalog ? std::move(catalog) : std::make_shared<const StockContextCatalog>()) {
    if (!m_afterNextFrame) {
        // The timer is tied to this object, so Qt drops the callback if the binding is destroyed
        // first.
        m_afterNextFrame = [this](std::function<void()> callback) { QTimer::singleShot(0, this, std::move(callback)); };
    }
    m_controller = make(*m_catalog, std::move(repository), nullptr);
}

StockRetailControllerBinding::~StockRetailControllerBinding() {
    dispose();
}

StockRetailController *StockRetailControllerBinding::make(const StockContextCatalog &catalog,
                                                          std::shared_ptr<SupabaseStockRetailRepository> repository,
                                                          std::shared_ptr<StockSalesLocationCommands> salesCommands) {
    auto *controller = new StockRetailController(catalog, std::move(repository), std::move(salesCommands), m_clock,
                                                 std::make_shared<SystemSecureRandom>(), this);
    connect(controller, &StockRetailController::changed, this, &StockRetailControllerBinding::controllerChanged);
    return controller;
}

void StockRetailControllerBinding::updateSources(std::shared_ptr<const StockContextCatalog> catalog,
                                                 std::shared_ptr<SupabaseStockRetailRepository> repository,
                                                 bool refresh) {
    if (m_disposed) {
        return;
    }
    // Only ever switched on here; apply() clears it. A request made while held is therefore not
    // lost when a later call passes false.
    if (refresh) {
        m_refreshRequested = true;
    }
    // Pointers are compared, not contents. Going back to the sources in use cancels a pending
    // replacement but keeps a requested refresh.
    if (catalog == m_catalog && repository == m_controller->repository()) {
        m_pendingCatalog.reset();
        m_pendingRepository.reset();
    } else {
        // A set m_pendingCatalog is the mark of a pending replacement, so a null catalog becomes
        // an empty one.
        m_pendingCatalog = catalog ? std::move(catalog) : std::make_shared<const StockContextCatalog>();
        m_pendingRepository = std::move(repository);
    }
    schedule();
}

int StockRetailControllerBinding::beginInteraction() {
    // Returns the count before this call, so 0 means that no other interaction was open.
    return m_interactions++;
}

void StockRetailControllerBinding::endInteraction() {
    if (m_interactions > 0) {
        --m_interactions;
    }
    schedule();
}

bool StockRetailControllerBinding::held() const {
    return m_disposed || m_interactions > 0 || m_controller->writing() || m_controller->tracking().running();
}

void StockRetailControllerBinding::schedule() {
    // m_scheduled folds several requests into one callback until apply() runs.
    if (m_scheduled || held() || (!m_pendingCatalog && !m_refreshRequested)) {
        return;
    }
    m_scheduled = true;
    // A scheduler passed in may call back after the binding is gone, so the token is checked
    // before any member is used.
    const ResumeToken alive = m_alive.token();
    m_afterNextFrame([this, alive] {
        if (alive.isLive()) {
            apply();
        }
    });
}

void StockRetailControllerBinding::apply() {
    m_scheduled = false;
    // Still held: what is pending stays for the next notification or the end
    // of the action.
    if (held()) {
        return;
    }
    // Cleared for both branches, because a replacement loads anyway and makes a separate refresh
    // needless.
    const bool refresh = std::exchange(m_refreshRequested, false);
    if (m_pendingCatalog) {
        replace();
    } else if (refresh) {
        start(m_controller->reload());
    }
}

void StockRetailControllerBinding::replace() {
    std::shared_ptr<const StockContextCatalog> catalog = std::exchange(m_pendingCatalog, nullptr);
    std::shared_ptr<SupabaseStockRetailRepository> repository = std::exchange(m_pendingRepository, nullptr);
    StockRetailController *old = m_controller;
    // Handing on the sales commands keeps their state across the swap.
    StockRetailController *next = make(*catalog, std::move(repository), old->salesCommands());

    bool matched = false;
    if (const std::optional<StockPageSelection> &was = old->selection()) {
        for (const StockStoreOption &option : catalog->stores()) {
            if (option.workspaceId != was->workspaceId) {
                continue;
            }
            // A shop with a key is found by that key even if its store id changed from A to B; one
            // without a key must keep its store id.
            const bool same = was->shopKey ? (option.shop && option.shop->key() == *was->shopKey)
                                           : option.id == was->storeId;
            if (!same) {
                continue;
            }
            // A location belongs to one store id: a shop that changed its id
            // (it became bound) starts on the whole shop.
            next->adoptView(*old, StockPageSelection{option.workspaceId, option.id,
                                                     option.id == was->storeId ? was->locationId : std::nullopt,
                                                     was->shopKey});
            matched = true;
            break;
        }
    }

    // Disconnected first, so that nothing the old controller still emits gets through.
    // deleteLater() leaves it alive until control returns to the event loop.
    disconnect(old, nullptr, this, nullptr);
    old->dispose();
    old->deleteLater();
    // Switched before the signal, so that listeners already read the new controller.
    m_controller = next;
    m_catalog = std::move(catalog);
    emit changed();
    // A matched shop keeps the adopted view; otherwise initialize() begins with the first shop.
    start(matched ? next->reload() : next->initialize());
}

void StockRetailControllerBinding::controllerChanged() {
    if (m_disposed) {
        return;
    }
    emit changed();
    // Picks up a pending change when a write ends, since mutate() notifies after lowering its
    // flag.
    schedule();
}

void StockRetailControllerBinding::start(QCoro::Task<void> task) {
    // The error sink may run after the binding is destroyed; QPointer is null by then.
    QPointer<StockRetailControllerBinding> self(this);
    spawnGuarded(m_alive.token(), std::move(task), ErrorSink([self](const QString &message) {
                     if (self) {
                         emit self->failed(message);
                     }
                 }));
}

void StockRetailControllerBinding::dispose() {
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_pendingCatalog.reset();
    m_pendingRepository.reset();
    // Turns a callback that is already scheduled into a no-op. The controller is only disposed
    // here and stays a child of this object, so the pointer remains usable.
    m_alive.invalidate();
    if (m_controller) {
        disconnect(m_controller, nullptr, this, nullptr);
        m_controller->dispose();
    }
}

} // namespace ledgra
