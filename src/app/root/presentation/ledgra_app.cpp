/*
 * Assembles the signed-in application window and swaps the route it shows. The constructor fills
 * in missing platform services, creates the workspace controller and document holder, gathers them
 * all in one services structure, applies the theme and then opens the first route. Each route is
 * built from that structure and from a fresh set of shell actions, which lead back here for
 * navigation, theme choice and sign-out. Routes work with bare pointers into this object, so they
 * must be destroyed before its members.
 */
#include "app/root/presentation/ledgra_app.h"

#include "core/platform/ledgra_desktop_document_dialogs.h"
#include "core/platform/ledgra_clipboard.h"
#include "core/platform/ledgra_safe_image_fetcher.h"
#include "core/platform/ledgra_url_launcher.h"
#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "app/root/presentation/ledgra_feature_destination_pages.h"
#include "app/root/presentation/ledgra_keyed_page.h"
#include "core/theme/ledgra_system_theme.h"
#include "core/theme/ledgra_theme_controller.h"
#include "core/async/guarded_boundary.h"
#include "core/widgets/ledgra_desktop_pickers.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/customers/data/supabase_customer_administration_repository.h"
#include "features/imports/application/quorel_fast_invoice_bootstrap.h"
#include "features/imports/presentation/quorel_fast_invoice_dialog.h"
#include "features/imports/presentation/shop_invoice_address_dialog.h"
#include "features/imports/presentation/shop_invoice_source_dialog.h"
#include "features/imports/presentation/shop_quick_invoice_dialog.h"

#include <QDir>
#include <QMessageBox>
#include <QStackedLayout>
#include <QTimer>

namespace ledgra {

// Takes the clipboard by value so that the coroutine shares its ownership; the bootstrap function
// gets a plain pointer for the duration of the call.
QCoro::Task<QString> ledgraReadClipboardIdentifier(std::shared_ptr<LedgraClipboard> clipboard) {
    co_return QuorelFastInvoiceBootstrap::readClipboardIdentifier(clipboard.get());
}

std::unique_ptr<LedgraApp> LedgraApp::authenticatedReadOnly(Compositions compositions, Platform platform) {
    return std::make_unique<LedgraApp>(std::move(compositions), std::move(platform));
}

// Invoices, catalogue, start route and sign-out stay empty. As a result the workspace controller
// starts with empty lists, documents get no number proposal, and no logout action is set.
std::unique_ptr<LedgraApp> LedgraApp::local(Platform platform) {
    Compositions compositions;
    compositions.stock = StockPageComposition::localReadOnly();
    compositions.imports = ImportPageComposition::localPreview();
    compositions.tracking = MetaTrackingPageComposition::local();
    return std::make_unique<LedgraApp>(std::move(compositions), std::move(platform));
}

// The order of the steps matters: defaults first, because later steps copy or point to them, then
// controllers, services, layout and theme, and the first route last.
LedgraApp::LedgraApp(Compositions compositions, Platform platform, QWidget *parent)
    : QWidget(parent), m_compositions(std::move(compositions)), m_platform(std::move(platform)),
      m_theme(std::make_unique<LedgraThemeController>()) {
    setObjectName(QStringLiteral("ledgraApp"));
    setWindowTitle(QStringLiteral("Ledgra"));
    if (!m_platform.pages) {
        m_platform.pages = std::make_shared<LedgraFeatureDestinationPages>();
    }
    if (!m_platform.urlLauncher) {
        m_platform.urlLauncher = std::make_shared<LedgraDesktopUrlLauncher>();
    }
    if (!m_platform.releases) {
        m_platform.releases = LedgraAndroidReleaseCatalog::loader();
    }
    if (!m_platform.pickers) {
        m_platform.pickers = std::make_shared<LedgraDesktopPickers>();
    }
    if (!m_platform.clipboard) {
        m_platform.clipboard = std::make_shared<LedgraSystemClipboard>();
    }
    if (!m_platform.images) {
        m_platform.images = std::make_shared<LedgraSafeImageFetcher>();
    }
    // Has to follow the clipboard default, because the lambda copies that pointer when it is
    // created. The quick-invoice default further down copies this function in turn, so it must
    // come later still.
    if (!m_platform.readClipboardIdentifier) {
        m_platform.readClipboardIdentifier = [clipboard = m_platform.clipboard] {
            return ledgraReadClipboardIdentifier(clipboard);
        };
    }
    if (!m_platform.showQuorelFastInvoice) {
        m_platform.showQuorelFastInvoice = &QuorelFastInvoiceDialog::show;
    }
    // The shop order dialogs; the product links page is not offered from them yet.
    const ShopOrderDialogHooks shopOrderHooks{.askAddress = &askShopInvoiceAddress};
    if (!m_platform.showShopQuickInvoice) {
        m_platform.showShopQuickInvoice = [read = m_platform.readClipboardIdentifier, shopOrderHooks](
                                              QWidget *context, const ImportPageComposition &imports,
                                              WorkspaceId workspace) {
            return ShopQuickInvoiceDialog::show(context, imports, std::move(workspace), read, shopOrderHooks);
        };
    }
    if (!m_platform.openShopSource) {
        m_platform.openShopSource = [shopOrderHooks](QWidget *context, const ImportPageComposition &imports,
                                                     WorkspaceId workspace, QString source) {
            return ShopInvoiceSourceDialog::show(context, imports, std::move(source), std::move(workspace),
                                                 std::nullopt, shopOrderHooks);
        };
    }
    // The document output asserts that both dialogs exist, so they must be set before the document
    // holder is created. The save dialog is also passed to the pages just below.
    if (!m_platform.documents.printDialog) {
        m_platform.documents.printDialog = std::make_shared<LedgraDesktopPrintDialog>();
    }
    if (!m_platform.documents.saveDialog) {
        m_platform.documents.saveDialog = std::make_shared<LedgraDesktopSaveFileDialog>();
    }
    // These are bare pointers, kept valid by m_platform, which holds the owners. The random source
    // and clock can be null here: their defaults are chosen later, inside the document wiring, and
    // aren't written back to m_platform.
    m_platform.pages->setScreenPorts({m_platform.pickers.get(), m_platform.clipboard.get(), m_platform.images.get(),
                                      m_platform.urlLauncher.get(), m_platform.documents.saveDialog.get(),
                                      m_platform.documents.random.get(), m_platform.documents.clock});

    const auto &invoices = m_compositions.invoices;
    // Without an invoice composition the controller still exists, with no targets and no
    // workspaces, so code that uses it needs no null check.
    m_workspaces = std::make_unique<LedgraWorkspaceController>(invoices ? invoices->targets : QList<InvoiceDraftTarget>{},
                                                               invoices ? invoices->workspaces : QList<Workspace>{});

    m_documents = std::make_unique<LedgraDocumentCompositionHolder>(m_platform.documents);
    // Fills the holder's slot at once. The operations handed to the services below dereference
    // that slot without a check.
    m_documents->update(invoices);

    m_services.stock = m_compositions.stock;
    m_services.imports = m_compositions.imports.value_or(ImportPageComposition{});
    m_services.invoices = m_compositions.invoices;
    m_services.tracking = m_compositions.tracking;
    m_services.catalog = m_compositions.catalog;
    m_services.workspaces = m_workspaces.get();
    m_services.pages = m_platform.pages.get();
    // Points to members of this window, so remembered drafts and unconfirmed issues outlast the
    // single route and are there for the next one.
    m_services.rememberedDrafts = &m_rememberedDrafts;
    m_services.unconfirmedIssues = &m_unconfirmedIssues;
    m_services.releases = m_platform.releases;
    m_services.urlLauncher = m_platform.urlLauncher.get();
    m_services.readClipboardIdentifier = m_platform.readClipboardIdentifier;
    m_services.showShopQuickInvoice = m_platform.showShopQuickInvoice;
    m_services.showQuorelFastInvoice = m_platform.showQuorelFastInvoice;
    m_services.openShopSource = m_platform.openShopSource;
    m_services.documents = m_documents->operations();

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    // Runs before the first route is built, so its widgets are created under the right theme. The
    // handler connected below repeats it on each change and passes the preference to the current
    // shell only.
    applyTheme();
    connect(m_theme.get(), &LedgraThemeController::changed, this, [this] {
        applyTheme();
        if (LedgraShell *shell = currentShell()) {
            shell->setThemePreference(m_theme->preference());
        }
    });

    // One route for the initial route name, without argument.
    m_initialRoute = LedgraRouteMap::startRoute(
        m_compositions.startRoute, m_platform.baseAddress.value_or(QUrl::fromLocalFile(QDir::currentPath())));
    // Comes last because building a route reads the services, the theme controller and the stack,
    // which must all be in place.
    replaceRoute({m_initialRoute, {}});
}

// Members are destroyed after this body and before the QWidget base, which is what would otherwise
// delete the child routes. Left to the base, the routes would outlive the controllers they refer
// to, so they are deleted by hand.
LedgraApp::~LedgraApp() {
    // Done first, so that a sign-out still in progress finds its token invalid instead of
    // reporting to a window being torn down.
    m_alive.invalidate();
    // Routes, retired ones included, hold references to the controllers and
    // services: they go first.
    qDeleteAll(findChildren<ShopLaunchBootstrap *>(Qt::FindDirectChildrenOnly));
}

// Returns null before the first route exists, after the tracked route has been deleted, or when
// its shell is of another type. Callers must check.
LedgraShell *LedgraApp::currentShell() const {
    return m_route ? qobject_cast<LedgraShell *>(m_route->shell()) : nullptr;
}

// Called afresh for each route, so the theme preference is a snapshot from that moment; later
// changes reach the shell through the handler in the constructor. The callbacks hold a bare this,
// which works because the destructor deletes the routes first.
LedgraShellActions LedgraApp::shellActions() {
    LedgraShellActions actions;
    actions.replaceRoute = [this](const LedgraRouteSettings &settings) { replaceRoute(settings); };
    actions.themePreference = m_theme->preference();
    actions.selectTheme = [this](LedgraThemePreference preference) { m_theme->select(preference); };
    // The desktop's cache maintenance has nothing of its own to clear.
    actions.clearCache = [] {};
    if (m_compositions.signOut) {
        // The start-up gate follows the session and shows the sign-in screen;
        // only a failure comes back here.
        actions.logout = [this] {
            spawnGuarded(m_alive.token(), m_compositions.signOut(), [this](const QString &message) {
                auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Déconnexion locale"), message,
                                            QMessageBox::Ok, this);
                box->setAttribute(Qt::WA_DeleteOnClose);
                // Keeps Qt from guessing the format and rendering markup found in a failure
                // message.
                box->setTextFormat(Qt::PlainText);
                // Returns at once instead of running a nested event loop as exec would. The box is
                // on the heap for that reason and deletes itself when closed.
                box->open();
            });
        };
    }
    return actions;
}

// The new route is built and shown before the old one leaves the stack, so a page is on display
// throughout. On the first call m_route is null and there is nothing to retire.
void LedgraApp::replaceRoute(const LedgraRouteSettings &settings) {
    ShopLaunchBootstrap *next = buildLedgraRoute(settings, m_services, shellActions(), this);
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
    if (ShopLaunchBootstrap *previous = m_route) {
        // Takes the route out of the layout but leaves it a child of this window, which is how the
        // destructor still finds it if it hasn't been deleted by then.
        m_stack->removeWidget(previous);
        // The call may come from an action of the very route being replaced, so the old route is
        // handed over for retirement rather than deleted on the spot.
        LedgraKeyedPage::retire(previous, {m_workspaces.get(), m_theme.get()});
    }
    m_route = next;
}

// Reads the system brightness again on every call unless the platform fixes it, then applies the
// resulting theme to the whole application, not just this window.
void LedgraApp::applyTheme() {
    const LedgraBrightness system = m_platform.systemBrightness.value_or(ledgraSystemBrightness());
    LedgraTheme::forBrightness(m_theme->effectiveBrightness(system)).applyToApplication();
}

} // namespace ledgra
