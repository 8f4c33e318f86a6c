#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "features/invoices/domain/invoice_draft_target.h"
#include "features/shop_operations/application/shop_operations_controller.h"
#include "features/stock/application/stock_page_composition.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;

namespace ledgra {

class LedgraActionButton;
class LedgraPickers;
class LedgraRemoteImages;
class LedgraSelectField;
class LedgraThinBar;
class LedgraUrlLauncher;
class ShopOperationsTable;

// What the shops page borrows from its owner; none of them is owned.
struct ShopOperationsPagePorts {
    LedgraClock *clock = nullptr;          // none: the system clock
    SecureRandomSource *random = nullptr;  // none: the system's
    LedgraUrlLauncher *launcher = nullptr; // none: "Connecter une boutique" does nothing
    LedgraRemoteImages *images = nullptr;  // none: shop logos show their placeholder
    LedgraPickers *pickers = nullptr;      // none: the journal's period stays
    // The web console where outside shops are connected (https).
    QUrl consoleAddress;
};

// The workspace's shops: search, status filter, switch, stock journal,
// local shop creation and the link to the console.
class ShopOperationsPanel final : public QWidget {
    Q_OBJECT
public:
    enum class StatusFilter { all, active, inactive };

    ShopOperationsPanel(QString workspaceId, std::shared_ptr<SupabaseShopOperationsRepository> repository,
                        QList<InvoiceDraftTarget> targets, ShopOperationsPagePorts ports, QWidget *parent = nullptr);
    ~ShopOperationsPanel() override;

    ShopOperationsController &controller() const { return *m_controller; }
    ShopOperationsTable *table() const { return m_table; }
    // The shops that pass the search and the status filter.
    QList<ShopOperation> filteredShops() const;
    static bool passes(const ShopOperation &shop, StatusFilter filter, const QString &search);

    void setSearch(const QString &text);
    void setStatusFilter(StatusFilter filter);
    void refreshShops();
    void openCreation();
    void openConsole();
    void toggle(const ShopOperation &shop);
    void openHistory(const ShopOperation &shop);

private:
    QCoro::Task<void> confirmAndChange(ResumeToken alive, ShopOperation shop);
    QCoro::Task<void> createThenLoad(ResumeToken alive);
    void start(QCoro::Task<void> task);
    void rebuild();

    QString m_workspaceId;
    std::shared_ptr<SupabaseShopOperationsRepository> m_repository;
    QList<InvoiceDraftTarget> m_targets;
    ShopOperationsPagePorts m_ports;
    SystemSecureRandom m_systemRandom;
    std::unique_ptr<ShopOperationsController> m_controller;
    QString m_search;
    StatusFilter m_filter = StatusFilter::all;

    QLineEdit *m_searchField;
    LedgraSelectField *m_status;
    LedgraActionButton *m_create;
    LedgraActionButton *m_connect;
    LedgraActionButton *m_refresh;
    QLabel *m_count;
    LedgraThinBar *m_progress;
    QLabel *m_error;
    ShopOperationsTable *m_table;
    QLabel *m_empty;
    AliveGuard m_alive;
};

// The shell's shops destination for the selected workspace: the panel when the
// composition carries the retail stock and offers exactly one workspace, else
// a line asking for one. The shell makes it again for another workspace or
// revision.
class ShopOperationsPage final : public QWidget {
    Q_OBJECT
public:
    static const QString kChooseWorkspace;

    ShopOperationsPage(const StockPageComposition &composition, const QList<InvoiceDraftTarget> &targets,
                       ShopOperationsPagePorts ports, QWidget *parent = nullptr);

    // None when the page only asks for a workspace.
    ShopOperationsPanel *panel() const { return m_panel; }

private:
    ShopOperationsPanel *m_panel = nullptr;
};

} // namespace ledgra
