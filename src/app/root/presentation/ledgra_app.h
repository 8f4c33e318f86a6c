#pragma once

#include "app/root/ledgra_document_composition.h"
#include "app/root/presentation/ledgra_shell.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class QStackedLayout;

namespace ledgra {

class LedgraClipboard;
class LedgraPickers;
class LedgraRemoteImages;
class LedgraThemeController;
class SupabaseCustomerAdministrationRepository;

// The signed-in application: it owns the theme and workspace controllers for
// its whole life and shows one route at a time, each a shell of one of the
// eleven destinations. Navigation replaces the current route.
class LedgraApp : public QWidget {
    Q_OBJECT
public:
    // What the start-up gate hands over.
    struct Compositions {
        StockPageComposition stock;
        std::optional<ImportPageComposition> imports;
        std::optional<InvoiceIssueComposition> invoices;
        MetaTrackingPageComposition tracking;
        std::optional<QString> startRoute;
        std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog;
        // Kept by the root; no page uses it.
        std::shared_ptr<SupabaseCustomerAdministrationRepository> customers;
        // The local sign-out; none: the shell shows no logout control.
        std::function<QCoro::Task<void>()> signOut;
    };

    // Native services and the screens of other areas; each has a default.
    struct Platform {
        std::shared_ptr<LedgraDestinationPages> pages;  // default: the areas' screens
        std::shared_ptr<LedgraUrlLauncher> urlLauncher; // default: the desktop browser
        LedgraAndroidReleaseLoader releases;            // default: the release catalog
        std::shared_ptr<LedgraPickers> pickers;       // default: the desktop pickers
        std::shared_ptr<LedgraClipboard> clipboard;   // default: the system clipboard
        std::shared_ptr<LedgraRemoteImages> images;   // default: the safe image fetcher
        std::function<QCoro::Task<QString>()> readClipboardIdentifier; // default: ledgraReadClipboardIdentifier
        std::function<QCoro::Task<std::optional<InvoiceDraft>>(QWidget *, const ImportPageComposition &,
                                                               WorkspaceId)>
            showShopQuickInvoice;
        LedgraQuorelFastInvoice showQuorelFastInvoice; // default: the fast form-invoice dialog
        ShopLaunchBootstrap::OpenShopSource openShopSource;
        // The program's own base address (default: the working folder).
        std::optional<QUrl> baseAddress;
        // The operating system's brightness (default: read from the system).
        std::optional<LedgraBrightness> systemBrightness;
        // The print and save dialogs, fonts, clock and randomness of draft
        // documents (defaults: the system's dialogs and the program's fonts).
        LedgraDocumentComposition::Platform documents;
    };

    // Everything from the start-up gate.
    static std::unique_ptr<LedgraApp> authenticatedReadOnly(Compositions compositions, Platform platform = {});
    // The local runtime mode: demonstration stock, preview imports, a tracking
    // composition without connection; nothing else.
    static std::unique_ptr<LedgraApp> local(Platform platform = {});

    LedgraApp(Compositions compositions, Platform platform, QWidget *parent = nullptr);
    ~LedgraApp() override;

    LedgraThemeController &themeController() const { return *m_theme; }
    LedgraWorkspaceController &workspaceController() const { return *m_workspaces; }
    // The unissued draft of each workspace, kept across destinations.
    const QHash<WorkspaceId, InvoiceDraft> &rememberedDrafts() const noexcept { return m_rememberedDrafts; }
    LedgraDocumentComposition &documentComposition() const { return m_documents->current(); }
    const QString &initialRoute() const noexcept { return m_initialRoute; }
    // What the start-up gate loaded for the signed-in user.
    const Compositions &compositions() const noexcept { return m_compositions; }

    // The route shown now, and its shell.
    ShopLaunchBootstrap *currentRoute() const { return m_route; }
    LedgraShell *currentShell() const;

    // Replaces the current route.
    void replaceRoute(const LedgraRouteSettings &settings);

private:
    void applyTheme();
    LedgraShellActions shellActions();

    Compositions m_compositions;
    Platform m_platform;
    std::unique_ptr<LedgraThemeController> m_theme;
    std::unique_ptr<LedgraWorkspaceController> m_workspaces;
    std::unique_ptr<LedgraDocumentCompositionHolder> m_documents;
    QHash<WorkspaceId, InvoiceDraft> m_rememberedDrafts;
    // Operation ids of remembered drafts whose issue was not confirmed.
    QSet<QString> m_unconfirmedIssues;
    LedgraShellServices m_services;
    QString m_initialRoute;
    QStackedLayout *m_stack;
    QPointer<ShopLaunchBootstrap> m_route;
    AliveGuard m_alive;
};

// The clipboard's identifier for an automatic search
// (QuorelFastInvoiceBootstrap::readClipboardIdentifier): trimmed, empty when
// it cannot be read or does not look like an identifier.
QCoro::Task<QString> ledgraReadClipboardIdentifier(std::shared_ptr<LedgraClipboard> clipboard);

} // namespace ledgra
