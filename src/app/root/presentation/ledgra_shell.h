#pragma once

#include "app/root/presentation/ledgra_destination_pages.h"
#include "app/root/presentation/shop_launch_bootstrap.h"
#include "core/async/guarded_boundary.h"
#include "core/theme/ledgra_theme_controller.h"
#include "features/shell/presentation/ledgra_responsive_scaffold.h"
#include "features/android_updates/data/ledgra_android_release_catalog.h"
#include "navigation/ledgra_route_map.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

class InvoiceSectionScope;
class LedgraUrlLauncher;
class SupabaseCatalogAdministrationRepository;

// What the application root hands every route. Pointers are owned by the
// root and outlive every route.
struct LedgraShellServices {
    StockPageComposition stock;
    ImportPageComposition imports;
    std::optional<InvoiceIssueComposition> invoices;
    MetaTrackingPageComposition tracking;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog;
    LedgraWorkspaceController *workspaces = nullptr;
    LedgraDestinationPages *pages = nullptr;
    QHash<WorkspaceId, InvoiceDraft> *rememberedDrafts = nullptr;
    QSet<QString> *unconfirmedIssues = nullptr; // beside the drafts
    LedgraAndroidReleaseLoader releases;
    LedgraUrlLauncher *urlLauncher = nullptr;
    // The clipboard's identifier for the fast form invoice (trimmed; empty on failure).
    std::function<QCoro::Task<QString>()> readClipboardIdentifier;
    // The quick shop dialog for a workspace: a draft or nothing. None: no dialog.
    std::function<QCoro::Task<std::optional<InvoiceDraft>>(QWidget *context, const ImportPageComposition &imports,
                                                           WorkspaceId workspace)>
        showShopQuickInvoice;
    // The fast form-invoice dialog the invoices page opens for the quick action.
    LedgraQuorelFastInvoice showQuorelFastInvoice;
    ShopLaunchBootstrap::OpenShopSource openShopSource;
    // The document composition's operations for unissued drafts.
    LedgraDraftDocumentOperations documents;
};

// What the root does for a route.
struct LedgraShellActions {
    std::function<void(LedgraRouteSettings)> replaceRoute;
    LedgraThemePreference themePreference = LedgraThemePreference::system;
    std::function<void(LedgraThemePreference)> selectTheme;
    std::function<void()> clearCache;
    std::function<void()> logout; // none: no logout control
};

// One route's shell: its own section controller, the responsive frame and the
// page of its destination.
class LedgraShell : public QWidget {
    Q_OBJECT
public:
    LedgraShell(LedgraRoutePlan plan, LedgraShellServices &services, LedgraShellActions actions,
                QWidget *parent = nullptr);
    ~LedgraShell() override;

    LedgraDestination destination() const noexcept { return m_plan.destination; }
    InvoiceSectionController &sections();
    LedgraResponsiveScaffold *scaffold() const { return m_scaffold; }
    // The destination's page (its keyed holder for keyed pages).
    QWidget *currentPage() const { return m_page; }

    void setThemePreference(LedgraThemePreference preference);

    // The shell's own operations, as the pages and the frame call them.
    void select(LedgraDestination destination);
    void selectInvoice(InvoiceSection section);
    void createFromForm();
    // None when there is no shop source or no selected workspace.
    std::function<void()> createFromShopAction();
    // Where the shell's own failures are shown (its route's message).
    void setMessageSink(ErrorSink sink) { m_showMessage = std::move(sink); }

private:
    QWidget *makePage(InvoiceSectionController &sections, QWidget *parent);
    QCoro::Task<void> createFromShop(WorkspaceId workspace);

    LedgraRoutePlan m_plan;
    LedgraShellServices &m_services;
    LedgraShellActions m_actions;
    InvoiceSectionScope *m_scope = nullptr;
    QPointer<LedgraResponsiveScaffold> m_scaffold;
    QPointer<QWidget> m_page;
    ErrorSink m_showMessage;
    AliveGuard m_alive;
};

// The page of a route as the root shows it: the shell inside the shop
// hand-off bootstrap.
ShopLaunchBootstrap *buildLedgraRoute(const LedgraRouteSettings &settings, LedgraShellServices &services,
                                      LedgraShellActions actions, QWidget *parent = nullptr);

} // namespace ledgra
