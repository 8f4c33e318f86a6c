/*
 * Shows the shops of one workspace and lets the user search, filter, switch, create and inspect
 * them. The page either builds a panel or shows a line asking for a workspace. The panel keeps the
 * search text and the status filter, while the controller holds the shops, the busy state and the
 * error message. Each change signalled by the controller and each change of filter ends in
 * rebuild(), which derives the visible state from those sources again. Dialogs and server work run
 * as coroutines handed to start(), tied to a token that the destructor invalidates.
 */
#include "features/shop_operations/presentation/shop_operations_page.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/persistence/ledgra_read_cache.h"
#include "core/platform/ledgra_url_launcher.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_flow_layout.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/shop_operations/presentation/shop_creation_dialog.h"
#include "features/shop_operations/presentation/shop_operation_confirmation.h"
#include "features/shop_operations/presentation/shop_operation_history_dialog.h"
#include "features/shop_operations/presentation/shop_operations_table.h"
#include "features/stock/data/supabase_stock_retail_repository.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ledgra {

const QString ShopOperationsPage::kChooseWorkspace = QStringLiteral("Choisissez un workspace pour gérer ses boutiques.");

// The widgets are made first and the controller last, because rebuild() touches nearly all of them
// and dereferences m_controller. Nothing in the first part may therefore reach rebuild().
ShopOperationsPanel::ShopOperationsPanel(QString workspaceId,
                                         std::shared_ptr<SupabaseShopOperationsRepository> repository,
                                         QList<InvoiceDraftTarget> targets, ShopOperationsPagePorts ports,
                                         QWidget *parent)
    : QWidget(parent), m_workspaceId(std::move(workspaceId)), m_repository(std::move(repository)),
      m_targets(std::move(targets)), m_ports(ports) {
    setObjectName(QStringLiteral("shop-operations-panel"));
    // Filled in on the panel's own copy of the ports. The controller and both dialogs receive
    // *m_ports.clock, so the pointer must not be null past this point.
    if (!m_ports.clock) {
        m_ports.clock = &systemClock();
    }
    // The fallback is a member declared before m_controller, so it is destroyed after the
    // controller that was given a reference to it.
    if (!m_ports.random) {
        m_ports.random = &m_systemRandom;
    }
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(12);

    auto *controls = new QWidget(this);
    auto *flow = new LedgraFlowLayout(controls, 12);
    m_searchField = new QLineEdit(controls);
    m_searchField->setObjectName(QStringLiteral("shop-operations-search"));
    m_searchField->setPlaceholderText(QStringLiteral("Rechercher une boutique"));
    m_searchField->setAccessibleName(QStringLiteral("Rechercher une boutique"));
    m_searchField->addAction(ledgraIcon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMinimumWidth(260);
    m_searchField->setMinimumHeight(44);
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) { setSearch(text); });
    flow->addWidget(m_searchField);
    m_status = new LedgraSelectField({.objectName = QStringLiteral("shop-operations-status"),
                                      .label = QStringLiteral("Statut")},
                                     controls);
    m_status->setEntries({{QStringLiteral("all"), QStringLiteral("Toutes les boutiques")},
                          {QStringLiteral("active"), QStringLiteral("Actives")},
                          {QStringLiteral("inactive"), QStringLiteral("Inactives")}});
    // Set before the connection below, so that this first value cannot call setStatusFilter()
    // while m_controller is still null.
    m_status->setCurrentValue(QStringLiteral("all"));
    m_status->setMinimumWidth(200);
    connect(m_status, &LedgraSelectField::chosen, this, [this](const QString &value) {
        setStatusFilter(value == QLatin1String("active")     ? StatusFilter::active
                        : value == QLatin1String("inactive") ? StatusFilter::inactive
                                                             : StatusFilter::all);
    });
    flow->addWidget(m_status);
    m_create = new LedgraActionButton(ledgraIcon(QStringLiteral("add_business")), QStringLiteral("Créer une boutique"),
                                      LedgraActionStyle::filled, controls);
    m_create->setObjectName(QStringLiteral("shop-operations-create"));
    flow->addWidget(m_create);
    m_connect = new LedgraActionButton(ledgraIcon(QStringLiteral("open_in_new")),
                                       QStringLiteral("Connecter une boutique"), LedgraActionStyle::outlined, controls);
    m_connect->setObjectName(QStringLiteral("shop-operations-connect"));
    m_connect->setTooltipText(QStringLiteral("Connecter une boutique YouCan, Shopify ou WooCommerce dans Vantro."));
    // This handler stays the same for the panel's lifetime. The create and refresh buttons get
    // theirs in rebuild(), since they depend on the controller's state.
    m_connect->setOnPressed([this] { openConsole(); });
    flow->addWidget(m_connect);
    m_refresh = new LedgraActionButton(ledgraIcon(QStringLiteral("refresh")), QString(), LedgraActionStyle::text,
                                       controls);
    m_refresh->setObjectName(QStringLiteral("shop-operations-refresh"));
    m_refresh->setTooltipText(QStringLiteral("Actualiser les boutiques"));
    m_refresh->setAccessibleName(QStringLiteral("Actualiser les boutiques"));
    flow->addWidget(m_refresh);
    root->addWidget(controls);

    m_count = ledgraPlainLabel({}, this, {.objectName = QStringLiteral("shop-operations-count")});
    root->addWidget(m_count);
    m_progress = new LedgraThinBar(this);
    m_progress->setObjectName(QStringLiteral("shop-operations-progress"));
    root->addWidget(m_progress);
    m_error = ledgraPlainLabel({}, this, {.objectName = QStringLiteral("shop-operations-error"), .role = LedgraRole::error});
    root->addWidget(m_error);
    // The table keeps these callbacks, so they hold a guarded pointer and do nothing once the
    // panel is gone.
    const QPointer<ShopOperationsPanel> panel(this);
    m_table = new ShopOperationsTable({.toggle =
                                           [panel](const ShopOperation &shop) {
                                               if (panel) {
                                                   panel->toggle(shop);
                                               }
                                           },
                                       .history =
                                           [panel](const ShopOperation &shop) {
                                               if (panel) {
                                                   panel->openHistory(shop);
                                               }
                                           }},
                                      m_ports.images, this);
    root->addWidget(m_table);
    m_empty = ledgraPlainLabel(QStringLiteral("Aucune boutique dans ce filtre."), this,
                               {.objectName = QStringLiteral("shop-operations-empty"), .alignment = Qt::AlignCenter});
    root->addWidget(m_empty, 1);
    root->addStretch(1);

    m_controller = std::make_unique<ShopOperationsController>(m_workspaceId, m_repository, *m_ports.clock,
                                                              *m_ports.random);
    // Connected before load() starts, so that no change made by the load goes unseen. The direct
    // rebuild() gives the labels and buttons a state before the first signal comes.
    connect(m_controller.get(), &ShopOperationsController::changed, this, &ShopOperationsPanel::rebuild);
    rebuild();
    start(m_controller->load());
}

// The token goes first, so that whatever checks it while the controller is being disposed already
// finds the panel gone. The child widgets outlive this body and are deleted by the QWidget base.
ShopOperationsPanel::~ShopOperationsPanel() {
    m_alive.invalidate();
    m_controller->dispose();
}

// The token is taken at the moment of the start, and the sink drops the text it receives: the
// error line is filled from the controller's errorMessage() alone.
void ShopOperationsPanel::start(QCoro::Task<void> task) {
    // The controller turns every failure into its own message.
    spawnGuarded(m_alive.token(), std::move(task), ErrorSink([](const QString &) {}));
}

// The search ignores case and runs over the name and the provider joined by a space. With the name
// "Atlas" and the provider "Shopify", both "shop" and "atlas s" match. An empty search matches
// every shop that passes the status test.
bool ShopOperationsPanel::passes(const ShopOperation &shop, StatusFilter filter, const QString &search) {
    if (filter != StatusFilter::all && shop.active != (filter == StatusFilter::active)) {
        return false;
    }
    QString provider;
    // provider() can throw. Falling back to the raw source keeps one such shop from breaking the
    // whole list, and the table shows the same fallback, so the search runs over the text on
    // screen.
    try {
        provider = shop.provider();
    } catch (...) {
        provider = shop.source;
    }
    return (shop.name + QLatin1Char(' ') + provider).toLower().contains(search.toLower());
}

QList<ShopOperation> ShopOperationsPanel::filteredShops() const {
    QList<ShopOperation> shown;
    for (const ShopOperation &shop : m_controller->shops()) {
        if (passes(shop, m_filter, m_search)) {
            shown.append(shop);
        }
    }
    return shown;
}

void ShopOperationsPanel::setSearch(const QString &text) {
    m_search = text;
    // setText() emits textChanged, which calls this method again before it returns. m_search is
    // already stored and the texts are then equal, so the inner call just rebuilds and the
    // recursion ends there.
    if (m_searchField->text() != text) {
        m_searchField->setText(text);
    }
    rebuild();
}

void ShopOperationsPanel::setStatusFilter(StatusFilter filter) {
    m_filter = filter;
    // Writing the value back keeps the field in step when the filter is set from code. The three
    // strings must stay the ones given to setEntries() in the constructor.
    m_status->setCurrentValue(filter == StatusFilter::active     ? QStringLiteral("active")
                              : filter == StatusFilter::inactive ? QStringLiteral("inactive")
                                                                 : QStringLiteral("all"));
    rebuild();
}

// A busy controller leaves both the cache and the running work alone. Otherwise the cache is
// dropped before the load, since in the other order the load could still meet the old entries.
void ShopOperationsPanel::refreshShops() {
    if (m_controller->isBusy()) {
        return;
    }
    LedgraReadCache::invalidateAll();
    start(m_controller->load());
}

// Without a launcher, or with the default empty address, nothing happens. QUrl stores the scheme
// in lower case, so an address written with "HTTPS" passes as well.
void ShopOperationsPanel::openConsole() {
    if (m_ports.launcher && m_ports.consoleAddress.isValid() &&
        m_ports.consoleAddress.scheme() == QLatin1String("https")) {
        m_ports.launcher->openExternal(m_ports.consoleAddress);
    }
}

// The permission is checked here too, because the method is public and can be called without going
// through the table's button.
void ShopOperationsPanel::toggle(const ShopOperation &shop) {
    if (!m_controller->allowsChanges()) {
        return;
    }
    const ResumeToken alive = m_alive.token();
    start(confirmAndChange(alive, shop));
}

// The shop is taken by value: the coroutine stays suspended while the dialog is open, and a
// rebuild in that time may replace the cell that held the caller's object.
QCoro::Task<void> ShopOperationsPanel::confirmAndChange(ResumeToken alive, ShopOperation shop) {
    const bool confirmed = co_await resumeIn(alive, confirmShopOperation(this, shop));
    if (confirmed) {
        co_await m_controller->change(shop);
    }
}

// Same condition as the one under which rebuild() gives the create button its handler; without a
// target there is nothing to create a shop for.
void ShopOperationsPanel::openCreation() {
    if (!m_controller->allowsChanges() || m_targets.isEmpty()) {
        return;
    }
    const ResumeToken alive = m_alive.token();
    start(createThenLoad(alive));
}

// The dialog's answer is not looked at, so the shops are read again even after the dialog was
// closed without creating one.
QCoro::Task<void> ShopOperationsPanel::createThenLoad(ResumeToken alive) {
    auto *dialog = new ShopCreationDialog(m_workspaceId, m_repository, m_targets, *m_ports.clock, *m_ports.random, this);
    co_await resumeIn(alive, LedgraDialog::ask(dialog));
    co_await m_controller->load();
}

void ShopOperationsPanel::openHistory(const ShopOperation &shop) {
    auto *dialog = new ShopOperationHistoryDialog(shop, m_repository, *m_ports.clock, m_ports.pickers, this);
    // The lambda captures nothing and takes the dialog as a parameter, which is copied into the
    // coroutine's frame. A capture would live in the closure, and that is destroyed at the end of
    // this statement.
    start([](QPointer<ShopOperationHistoryDialog> opened) -> QCoro::Task<void> {
        if (opened) {
            co_await LedgraDialog::ask(opened);
        }
    }(dialog));
}

void ShopOperationsPanel::rebuild() {
    const ShopOperationsController &controller = *m_controller;
    const bool allows = controller.allowsChanges();
    if (allows && !m_targets.isEmpty()) {
        m_create->setOnPressed([this] { openCreation(); });
    } else {
        m_create->setOnPressed({});
    }
    if (controller.isBusy()) {
        m_refresh->setOnPressed({});
    } else {
        m_refresh->setOnPressed([this] { refreshShops(); });
    }
    const QList<ShopOperation> shown = filteredShops();
    // The active shops are counted over all shops, not over the filtered ones. With five shops of
    // which three are active, the inactive filter gives "2 boutique(s) · 3 active(s)".
    qsizetype active = 0;
    for (const ShopOperation &shop : controller.shops()) {
        active += shop.active ? 1 : 0;
    }
    m_count->setText(QString::number(shown.size()) + QStringLiteral(" boutique(s) · ") + QString::number(active) +
                     QStringLiteral(" active(s)"));
    m_progress->setVisible(controller.isBusy());
    m_error->setText(controller.errorMessage().value_or(QString()));
    m_error->setVisible(controller.errorMessage().has_value());
    // While the controller is busy an empty table stays visible, so that the "no shop" line does
    // not appear before the load has finished. Exactly one of the two is shown.
    const bool showTable = !shown.isEmpty() || controller.isBusy();
    m_table->setShops(shown, !allows);
    m_table->setVisible(showTable);
    m_empty->setVisible(!showTable);
}

ShopOperationsPage::ShopOperationsPage(const StockPageComposition &composition,
                                       const QList<InvoiceDraftTarget> &targets, ShopOperationsPagePorts ports,
                                       QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("shopOperationsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    const std::shared_ptr<SupabaseStockRetailRepository> retail = composition.retailRepository();
    const QList<StockWorkspaceOption> &workspaces = composition.catalog().workspaces();
    // With no retail repository, no workspace or several of them, m_panel stays null and callers
    // of panel() must expect that.
    if (!retail || workspaces.size() != 1) {
        layout->addWidget(ledgraPlainLabel(kChooseWorkspace, this,
                                           {.objectName = QStringLiteral("shop-operations-choose-workspace"),
                                            .alignment = Qt::AlignCenter}),
                          1);
        return;
    }
    const QString workspaceId = workspaces.first().id;
    // The repository talks through the retail repository's session
    // transport: it keeps that repository alive as long as it lives.
    std::unique_ptr<SupabaseShopOperationsRepository> made = retail->shopOperations();
    // The deleter holds a copy of the retail pointer. The repository is deleted in the deleter's
    // body, before that copy is released, so the transport is still there during its destruction.
    std::shared_ptr<SupabaseShopOperationsRepository> repository(
        made.release(), [retail](SupabaseShopOperationsRepository *gone) { delete gone; });
    // The creation dialog is offered just this workspace's targets. If none matches, the list is
    // empty and the create button gets no handler.
    QList<InvoiceDraftTarget> scoped;
    for (const InvoiceDraftTarget &target : targets) {
        if (target.workspaceId().value() == workspaceId) {
            scoped.append(target);
        }
    }
    m_panel = new ShopOperationsPanel(workspaceId, std::move(repository), std::move(scoped), ports, this);
    layout->addWidget(m_panel, 1);
}

} // namespace ledgra
