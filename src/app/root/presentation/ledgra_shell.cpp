/*
 * Builds the widget tree for one route and carries out the navigation its pages and frame ask for.
 * buildLedgraRoute turns the settings into a plan, creates the shell and wraps it in its
 * bootstrap; inside the shell, a scope supplies the section controller with which makePage creates
 * the destination's page, framed by the scaffold. Moving to another destination does not swap
 * pages inside the shell but asks replaceRoute for a new route. Services are held by reference, so
 * they have to outlive the shell and the page builders that refer to them.
 */
#include "app/root/presentation/ledgra_shell.h"

#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "app/root/presentation/ledgra_keyed_page.h"
#include "core/async/resume_in.h"
#include "features/android_updates/presentation/ledgra_android_updates_page.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/invoices/presentation/invoice_section_scope.h"
#include "features/placeholders/ledgra_scoped_stock.h"
#include "features/placeholders/presentation/feature_placeholder_page.h"
#include "features/shell/presentation/ledgra_app_bar.h"
#include "features/shell/presentation/ledgra_responsive_scaffold.h"
#include "features/shell/presentation/ledgra_workspace_picker.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// Takes the place of the clipboard reader when none is set, so the new route still carries a
// pending result, one that yields the empty string.
QCoro::Task<QString> noIdentifier() {
    co_return QString();
}

} // namespace

LedgraShell::LedgraShell(LedgraRoutePlan plan, LedgraShellServices &services, LedgraShellActions actions,
                         QWidget *parent)
    : QWidget(parent), m_plan(std::move(plan)), m_services(services), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("ledgraShell"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // m_scope is assigned only when the scope's constructor has returned, so a builder run during
    // that constructor has to use the sections reference it is given and not call sections().
    m_scope = new InvoiceSectionScope(
        m_plan.scopeInitialSection(),
        [this](InvoiceSectionController &sections, QWidget *scopeParent) -> QWidget * {
            QWidget *page = makePage(sections, nullptr);
            m_page = page;
            LedgraScaffoldActions frame;
            frame.selectDestination = [this](LedgraDestination destination) { select(destination); };
            frame.selectSection = [this](InvoiceSection section) { selectInvoice(section); };
            frame.themePreference = m_actions.themePreference;
            frame.selectTheme = m_actions.selectTheme;
            frame.clearCache = m_actions.clearCache;
            frame.logout = m_actions.logout;
            m_scaffold = new LedgraResponsiveScaffold(m_plan.destination, sections, *m_services.workspaces, page,
                                                      std::move(frame), scopeParent);
            // The sink reads m_showMessage at each call because buildLedgraRoute sets it only
            // after this constructor has finished; a copy taken here would be empty.
            m_scaffold->appBar()->picker()->setMessageSink([this](const QString &message) {
                if (m_showMessage) {
                    m_showMessage(message);
                }
            });
            return m_scaffold;
        },
        this);
    layout->addWidget(m_scope);
}

LedgraShell::~LedgraShell() = default;

InvoiceSectionController &LedgraShell::sections() {
    return m_scope->controller();
}

void LedgraShell::setThemePreference(LedgraThemePreference preference) {
    // The frame was given its own copy of the preference at construction, so the stored actions
    // and the live scaffold are both updated.
    m_actions.themePreference = preference;
    if (m_scaffold) {
        m_scaffold->setThemePreference(preference);
    }
}

void LedgraShell::select(LedgraDestination destination) {
    // A busy section controller blocks leaving the page, and choosing the current destination does
    // nothing rather than replace the route with the same one.
    if (sections().isBusy() || destination == m_plan.destination || !m_actions.replaceRoute) {
        return;
    }
    m_actions.replaceRoute({ledgraDestinationRoute(destination), {}});
}

// Within the invoices destination the section changes in place and the page is kept. From
// elsewhere the section travels as the new route's argument, as when the dashboard's create action
// asks for the edit section.
void LedgraShell::selectInvoice(InvoiceSection section) {
    if (m_plan.destination == LedgraDestination::invoices) {
        sections().select(section);
        return;
    }
    if (m_actions.replaceRoute) {
        m_actions.replaceRoute(
            {ledgraDestinationRoute(LedgraDestination::invoices), InvoiceNavigationIntent{section}});
    }
}

// The read starts before the route is replaced, and its shared result travels in the route
// argument, so the next page can await it without going through this shell.
void LedgraShell::createFromForm() {
    // Read without waiting: the invoices page awaits the identifier itself.
    SharedResult<QString> pending = SharedResult<QString>::start(
        m_services.readClipboardIdentifier ? m_services.readClipboardIdentifier() : noIdentifier());
    if (m_actions.replaceRoute) {
        m_actions.replaceRoute({ledgraDestinationRoute(LedgraDestination::invoices), QuorelFastInvoiceIntent{pending}});
    }
}

// Binds the action to the workspace selected at the time of this call. The dashboard's builder
// calls it on each rebuild, so the action there follows the selection.
std::function<void()> LedgraShell::createFromShopAction() {
    const auto &selected = m_services.workspaces->selectedWorkspaceId();
    if (!m_services.imports.hasShopInvoiceSource() || !selected) {
        return {};
    }
    // Copied so that the action keeps this workspace after the controller's selection changes.
    const WorkspaceId workspace = *selected;
    return [this, workspace] {
        spawnGuarded(m_alive.token(), createFromShop(workspace), [this](const QString &message) {
            Q_ASSERT(m_showMessage); // set by buildLedgraRoute
            if (m_showMessage) {
                m_showMessage(message);
            }
        });
    };
}

// Takes the workspace by value, so the coroutine frame still holds it after the dialog closes,
// when it is compared with the current selection. An action begun for A whose dialog ends with B
// selected drops its draft.
QCoro::Task<void> LedgraShell::createFromShop(WorkspaceId workspace) {
    if (!m_services.showShopQuickInvoice) {
        co_return;
    }
    const ResumeToken alive = m_alive.token();
    const std::optional<InvoiceDraft> draft =
        co_await resumeIn(alive, m_services.showShopQuickInvoice(this, m_services.imports, workspace));
    if (!draft) {
        co_return;
    }
    // Only while this page is still shown for the workspace the dialog was for.
    if (!isVisible() || m_services.workspaces->selectedWorkspaceId() != workspace || !m_actions.replaceRoute) {
        co_return;
    }
    // The same draft picks the route and goes along as its argument.
    m_actions.replaceRoute({LedgraRouteMap::shopPreparationRoute(*draft), *draft});
}

// Creates the page for the planned destination, either directly or inside a LedgraKeyedPage that
// remakes it when the workspace changes. The holder can run its builder again after this method
// has returned, so a builder may capture copies, the shell, or references to the services and the
// controller, but not this method's own locals by reference.
QWidget *LedgraShell::makePage(InvoiceSectionController &sections, QWidget *parent) {
    LedgraShellServices &s = m_services;
    LedgraWorkspaceController &workspaces = *s.workspaces;
    // Captures locals by reference and so must be used only within this call; the builder passed
    // in is moved into the holder.
    const auto keyed = [&](LedgraKeyedPage::Key key, LedgraKeyedPage::Builder builder) {
        return new LedgraKeyedPage(workspaces, key, std::move(builder), parent);
    };
    // Evaluated at each build rather than once here, so a rebuilt stock or shop page is scoped to
    // the workspace selected at that moment.
    const auto selectedText = [&workspaces]() -> std::optional<QString> {
        const auto &selected = workspaces.selectedWorkspaceId();
        return selected ? std::optional<QString>(selected->value()) : std::nullopt;
    };
    // Points into the optional held by the services, which therefore has to keep its value while
    // pages use it.
    const InvoiceIssueComposition *invoices = s.invoices ? &*s.invoices : nullptr;

    switch (m_plan.destination) {
    case LedgraDestination::overview:
        return keyed(LedgraKeyedPage::Key::workspace, [this, &workspaces](qint64 revision, QWidget *host) {
            DashboardPage::Options options;
            options.createInvoice = [this] { selectInvoice(InvoiceSection::edit); };
            options.createFromForm = [this] { createFromForm(); };
            options.createFromShop = createFromShopAction();
            options.workspaceId = workspaces.selectedWorkspaceId();
            options.privateFinancialAccess = m_services.catalog;
            options.revision = revision;
            auto *page = new DashboardPage(std::move(options), host);
            // When the revision goes from 4 to 5 in the same workspace, the holder calls this
            // setter with 5 and the dashboard is kept. On a rebuild the holder drops the setter
            // together with the page it points to.
            return LedgraBuiltPage{page, [page](qint64 next) { page->setRevision(next); }};
        });
    // Not keyed: the page receives the controller itself and stays in place when the workspace
    // changes. The inputs are a local, so the page has to copy the members it keeps.
    case LedgraDestination::invoices: {
        LedgraInvoicePageInputs inputs;
        inputs.createFromShop = createFromShopAction();
        inputs.draft = m_plan.draft;
        inputs.invoiceComposition = invoices;
        inputs.importComposition = &s.imports;
        inputs.fastInvoice = m_plan.fastInvoice;
        inputs.pendingIdentifier = m_plan.pendingIdentifier;
        inputs.showQuorelFastInvoice = s.showQuorelFastInvoice;
        inputs.readClipboardIdentifier = s.readClipboardIdentifier;
        inputs.workspaces = &workspaces;
        inputs.sections = &sections;
        inputs.rememberedDrafts = s.rememberedDrafts;
        inputs.unconfirmedIssues = s.unconfirmedIssues;
        inputs.documents = s.documents;
        return s.pages->invoiceManagement(inputs, parent).widget;
    }
    case LedgraDestination::brand:
        return keyed(LedgraKeyedPage::Key::workspace, [&s, &workspaces, invoices](qint64 revision, QWidget *host) {
            return s.pages->documentBrand(workspaces.scopedTargets(), revision, invoices, host);
        });
    case LedgraDestination::customers: {
        auto *scroll = new QScrollArea(parent);
        scroll->setObjectName(QStringLiteral("customersScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The shared pointer is copied into the builder, which keeps the transport alive for later
        // rebuilds; without an invoice composition it is null.
        std::shared_ptr<LedgraRemoteTransport> transport = invoices ? invoices->transport : nullptr;
        // The holder sits inside the scroll area, so the customers page can be remade without
        // replacing the area. The area is what makePage returns, and so what currentPage gives for
        // this destination.
        scroll->setWidget(new LedgraKeyedPage(
            workspaces, LedgraKeyedPage::Key::workspace,
            [&s, &workspaces, transport](qint64 revision, QWidget *host) {
                const QList<InvoiceDraftTarget> targets = workspaces.scopedTargets();
                const std::optional<InvoiceDraftTarget> first =
                    targets.isEmpty() ? std::nullopt : std::optional<InvoiceDraftTarget>(targets.constFirst());
                return s.pages->telluraCustomers(first, transport, revision, host);
            }));
        return scroll;
    }
    case LedgraDestination::catalog:
        return keyed(LedgraKeyedPage::Key::workspace, [&s, &workspaces](qint64 revision, QWidget *host) {
            return s.pages->catalogAdministration(workspaces.scopedTargets(), s.catalog, revision, host);
        });
    case LedgraDestination::categories:
        return keyed(LedgraKeyedPage::Key::workspace, [&s, &workspaces](qint64 revision, QWidget *host) {
            return s.pages->catalogCategories(workspaces.scopedTargets(), s.catalog, revision, host);
        });
    case LedgraDestination::shops:
        // shopOperations takes no revision, so the revision is part of the key and a new one
        // remakes the whole page. With the workspace alone as key, going from 4 to 5 would leave
        // the old page standing.
        return keyed(LedgraKeyedPage::Key::workspaceAndRevision,
                     [&s, &workspaces, selectedText](qint64, QWidget *host) {
                         return s.pages->shopOperations(scopedLedgraStock(s.stock, selectedText()),
                                                        workspaces.scopedTargets(), host);
                     });
    case LedgraDestination::stock:
        return keyed(LedgraKeyedPage::Key::workspace, [&s, selectedText](qint64 revision, QWidget *host) {
            return s.pages->stock(revision, true, scopedLedgraStock(s.stock, selectedText()), host);
        });
    case LedgraDestination::imports:
        return FeaturePlaceholderPage::imports(parent);
    case LedgraDestination::downloads:
        return new LedgraAndroidUpdatesPage(s.releases, *s.urlLauncher, LedgraPageTitle::shownByHeader, parent);
    case LedgraDestination::settings:
        // The pixel repository decides which settings page appears; without one, the tracking page
        // gets the whole composition.
        if (s.tracking.hasPixelRepository()) {
            return s.pages->workspacePixel(workspaces, s.tracking.pixelRepository, s.tracking.commerceRepository,
                                           parent)
                .widget;
        }
        return s.pages->metaTracking(s.tracking, parent).widget;
    }
    // Reached by a destination value no case names, so the caller still gets a widget to frame.
    return new QWidget(parent);
}

// The order matters here: the options take what they need from the plan and the actions first,
// since both are then moved into the shell, and the message sink is set last because it needs the
// finished route.
ShopLaunchBootstrap *buildLedgraRoute(const LedgraRouteSettings &settings, LedgraShellServices &services,
                                      LedgraShellActions actions, QWidget *parent) {
    LedgraRoutePlan plan = LedgraRouteMap::build(settings);
    ShopLaunchBootstrap::Options options;
    options.rawRoute = plan.rawName;
    options.imports = &services.imports;
    options.workspaces = services.workspaces;
    options.argumentIsDraft = plan.argumentIsDraft();
    options.openShopSource = services.openShopSource;
    options.replaceRoute = actions.replaceRoute;
    auto *shell = new LedgraShell(std::move(plan), services, std::move(actions));
    // The scaffold is looked up at each call, and the guarded pointer gives null once the shell is
    // gone.
    options.messageArea = [guard = QPointer<LedgraShell>(shell)]() -> LedgraMessageArea * {
        return guard && guard->scaffold() ? guard->scaffold()->messageArea() : nullptr;
    };
    auto *route = new ShopLaunchBootstrap(shell, std::move(options), parent);
    // The shell lives inside its route.
    shell->setMessageSink([route](const QString &message) { route->showMessage(message); });
    return route;
}

} // namespace ledgra
