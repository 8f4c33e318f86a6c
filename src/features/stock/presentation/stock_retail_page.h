#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/presentation/stock_retail_filters.h"
#include "features/stock/presentation/stock_store_actions.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;

namespace ledgra {

class KeyedSlot;
class LedgraPickers;
class LedgraRemoteImages;
class StockNextFrame;
class StockRetailController;
class StockRetailControllerBinding;
class StockRetailPage;
class SupabaseStockRetailRepository;

// The blocks and dialogs of the retail page that other screens provide. An
// absent block is not placed; an absent dialog leaves its action doing nothing.
struct StockRetailPageParts {
    using Block = std::function<QWidget *(StockRetailPage &page, QWidget *parent)>;
    // The period metrics and tables (the journal outside the all-shops view),
    // made at every change while a history and a context are loaded.
    Block metricsAndTables;
    // The sales-location settings, one per selected shop; its product and
    // sales-location buttons call page.openAction.
    Block settings;
    // The shops' stock binding state, one per controller; a new catalog goes
    // to page.catalogChanged.
    Block bindingStatus;
    // The product field of the filter row, made at every change.
    std::function<QWidget *(StockRetailController &controller, bool busy, QWidget *parent)> productFilter;
    StockStoreDialogOpener openProducts;
    StockStoreDialogOpener openSalesLocation;
};

struct StockRetailPagePorts {
    LedgraPickers *pickers = nullptr;
    LedgraRemoteImages *images = nullptr;
    LedgraClock *clock = nullptr;         // none: the system's
    SecureRandomSource *random = nullptr; // none: the system's
    StockStorePick pickStore;             // none: the shop chooser
    StockRetailPageParts parts;
};

// The stock of one shop, or of all shops of a workspace, over a period: the
// filter row, the quantity workflow, the settings, the figures and the
// journal. The page holds one controller through its binding and opens every
// store action through openStockStoreAction, one at a time.
class StockRetailPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;

    StockRetailPage(std::shared_ptr<const StockContextCatalog> catalog,
                    std::shared_ptr<SupabaseStockRetailRepository> repository, qint64 revision,
                    StockRetailPagePorts ports, QWidget *parent = nullptr);
    ~StockRetailPage() override;

    // The ids of the catalog's workspaces joined with ",".
    static QString keyFor(const StockContextCatalog &catalog);

    // New inputs under the same key; unchanged ones do nothing.
    void setInputs(std::shared_ptr<const StockContextCatalog> catalog,
                   std::shared_ptr<SupabaseStockRetailRepository> repository, qint64 revision);
    // A shop catalog that changed on the backend.
    void catalogChanged(StockContextCatalog catalog);

    StockRetailControllerBinding &binding() const { return *m_binding; }
    StockRetailController &controller() const;
    bool actionOpen() const noexcept { return m_actionOpen; }
    const StockRetailPagePorts &ports() const noexcept { return m_ports; }

    // One store action at a time; a second one while it runs does nothing.
    QCoro::Task<void> openAction(StockStoreAction action);
    // Starts the page's work under its guard; failures show in its message area.
    void run(QCoro::Task<void> task);

    QWidget *content() const { return m_content; }
    StockRetailFilters *filters() const { return m_filters; }

signals:
    // After every redraw of the page's content.
    void refreshed();

private:
    void rebuild();
    StockStoreActionPorts actionPorts() const;
    std::function<void()> action(StockStoreAction action);

    StockRetailPagePorts m_ports;
    std::shared_ptr<const StockContextCatalog> m_catalog;
    std::shared_ptr<SupabaseStockRetailRepository> m_repository;
    qint64 m_revision;
    StockNextFrame *m_nextFrame;
    StockRetailControllerBinding *m_binding;
    bool m_actionOpen = false;
    QScrollArea *m_scroll;
    QPointer<QWidget> m_content;
    QPointer<StockRetailFilters> m_filters;
    // Counts the controllers shown, so that a block made for one is never kept for the next.
    QPointer<StockRetailController> m_shownController;
    quint64 m_controllerGeneration = 0;
    KeyedSlot *m_statusSlot;
    KeyedSlot *m_settingsSlot;
    AliveGuard m_alive;
};

} // namespace ledgra
