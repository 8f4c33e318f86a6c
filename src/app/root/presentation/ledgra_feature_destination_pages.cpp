#include "app/root/presentation/ledgra_feature_destination_pages.h"

#include "features/imports/presentation/shop_draft_persistence_bar.h"
#include "features/invoice_screens/presentation/invoice_draft_persistence_controls.h"
#include "features/invoice_screens/presentation/invoice_management_page.h"
#include "features/invoice_screens/presentation/invoice_price_adjustment_reason_dialog.h"
#include "features/invoice_screens/presentation/tellura_browser.h"
#include "features/invoices/presentation/document_brand_page.h"
#include "core/platform/ledgra_desktop_document_dialogs.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/presentation/catalog_administration_page.h"
#include "features/catalog/presentation/catalog_categories_page.h"
#include "features/catalog/presentation/shop_product_links_page.h"
#include "features/physical_offers/presentation/physical_offer_review_page.h"
#include "core/domain/clock.h"
#include "features/meta_tracking/presentation/meta_tracking_page.h"
#include "features/meta_tracking/presentation/workspace_pixel_page.h"
#include "features/shop_operations/presentation/shop_operations_page.h"
#include "features/stock/presentation/stock_page.h"
#include "features/stock/presentation/stock_retail_page_parts.h"
#include "ledgra_build_settings.h"

#include <QPointer>

#include <memory>
#include <utility>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

LedgraPendingDestinationPages &LedgraFeatureDestinationPages::pending() {
    m_pending.setScreenPorts(screenPorts());
    return m_pending;
}

LedgraBuiltPage LedgraFeatureDestinationPages::invoiceManagement(const LedgraInvoicePageInputs &inputs,
                                                                 QWidget *parent) {
    if (!inputs.workspaces || !inputs.sections || !inputs.rememberedDrafts) {
        return pending().invoiceManagement(inputs, parent);
    }
    InvoiceManagementInputs page;
    page.createFromShop = inputs.createFromShop;
    page.initialDraft = inputs.draft;
    page.composition = inputs.invoiceComposition;
    page.workspaces = inputs.workspaces;
    page.sections = inputs.sections;
    page.rememberedDrafts = inputs.rememberedDrafts;
    page.unconfirmedIssues = inputs.unconfirmedIssues;
    // The ports are copied into the page's inputs now; a later setScreenPorts affects only pages
    // made after it.
    page.pickers = screenPorts().pickers;
    page.clipboard = screenPorts().clipboard;
    page.images = screenPorts().images;
    // This factory captures nothing: all it needs arrives in bar, so the page can call it later
    // and more than once without any tie to this object.
    page.shopDraftBar = [](const InvoiceShopDraftBarInputs &bar, QWidget *parent) -> QWidget * {
        ShopDraftPersistenceBarInputs made;
        made.controller = bar.controller;
        made.preparations = bar.shopPreparations;
        made.catalogReader = bar.loadShopCatalog;
        made.onBusy = bar.reportBusy;
        made.onRestored = bar.onReplaceDraft;
        // Without flags both values are false: the bar is enabled, but price changes are not
        // allowed. With flags that are locked and permit price changes, it starts disabled with
        // mayChangePrice true.
        made.disabled = bar.flags && bar.flags->locked();
        made.mayChangePrice = bar.flags && bar.flags->canChangePrice();
        made.askPriceReason = [](QWidget *context, QString title, QString help) {
            return askInvoicePriceAdjustmentReason(context, std::move(title), std::move(help));
        };
        auto *widget = new ShopDraftPersistenceBar(std::move(made), parent);
        if (InvoiceDraftPersistenceFlags *flags = bar.flags) {
            // The values above cover only the starting state; this keeps the bar in step
            // afterwards. Passing widget as the context object makes Qt drop the connection when
            // the bar is destroyed, and it also ends with flags, its sender, so neither captured
            // raw pointer is used after deletion.
            QObject::connect(flags, &InvoiceDraftPersistenceFlags::changed, widget, [widget, flags] {
                widget->setDisabled(flags->locked());
                widget->setMayChangePrice(flags->canChangePrice());
            });
        }
        return widget;
    };
    page.documents.previewPdf = inputs.documents.previewPdf;
    page.documents.printDraft = inputs.documents.printDraft;
    page.documents.exportPdf = inputs.documents.exportPdf;
    const ImportPageComposition *imports = inputs.importComposition;
    // All three conditions must hold. Otherwise createFromQuorel stays empty and openQuorelOnStart
    // is left untouched, even when fastInvoice is true.
    if (inputs.showQuorelFastInvoice && imports && imports->hasFormImport()) {
        // The clipboard read begun by the quick action serves the first opening only.
        auto pending = std::make_shared<std::optional<SharedResult<QString>>>(inputs.pendingIdentifier);
        // The pending read sits behind a shared_ptr because the lambda's own captures are const
        // and the callback may be copied. Every copy then works on the same slot, so a read taken
        // through one copy is gone for all of them.
        page.createFromQuorel = [show = inputs.showQuorelFastInvoice, imports, pending,
                                 readClipboard = inputs.readClipboardIdentifier](
                                    QWidget *anchor, std::optional<QString> identifier,
                                    std::optional<WorkspaceId> workspaceId) {
            // Takes the read and leaves the slot empty. The first opening gets pendingIdentifier,
            // if there was one; the second gets nullopt and has readClipboard to fetch a new one.
            std::optional<SharedResult<QString>> read = std::exchange(*pending, std::nullopt);
            // An identifier given by the caller wins over the clipboard read. On a first opening
            // with both, the identifier is used and the pending read is still spent. Wrapping the
            // string in a result that already has its value lets the dialog take both cases
            // through the same parameter.
            if (identifier) {
                SharedResult<QString> given;
                given.setValue(*identifier);
                read = given;
            }
            // show takes the composition by reference and returns a task, so the object behind
            // imports must stay alive until that task has finished, not merely until this call
            // returns.
            return show(anchor, *imports, std::move(read), std::move(workspaceId), readClipboard);
        };
        // Set only in this branch, so an opening at start is requested only when there is a
        // callback to carry it out.
        page.openQuorelOnStart = inputs.fastInvoice;
    }
    return {new InvoiceManagementPage(std::move(page), parent), {}};
}

LedgraBuiltPage LedgraFeatureDestinationPages::documentBrand(const QList<InvoiceDraftTarget> &scopedTargets,
                                                             qint64 revision,
                                                             const InvoiceIssueComposition *invoiceComposition,
                                                             QWidget *parent) {
    // The page borrows the file dialog; m_openDialog keeps ownership.
    auto *page = new DocumentBrandPage({.targets = scopedTargets, .revision = revision, .composition = invoiceComposition},
                                       m_openDialog.get(), parent);
    // QPointer turns null when the widget is deleted. A plain pointer in the closure would dangle
    // if the shell kept setRevision longer than the page.
    QPointer<DocumentBrandPage> watched(page);
    return {page, [watched](qint64 next) {
                if (watched) {
                    watched->setRevision(next);
                }
            }};
}

LedgraBuiltPage LedgraFeatureDestinationPages::telluraCustomers(const std::optional<InvoiceDraftTarget> &target,
                                                                std::shared_ptr<LedgraRemoteTransport> transport,
                                                                qint64 revision, QWidget *parent) {
    TelluraBrowserInputs inputs;
    inputs.target = target;
    // One repository per page: its request pool and cache key follow the page.
    const LedgraScreenPorts &ports = screenPorts();
    // The period presets count days back from the program's clock.
    LedgraClock &clock = ports.clock ? *ports.clock : systemClock();
    inputs.repository = transport ? std::make_shared<SupabaseTelluraRepository>(std::move(transport), clock) : nullptr;
    inputs.customerMode = true;
    inputs.revision = revision;
    auto *browser = new TelluraBrowser(std::move(inputs), ports.pickers, ports.clipboard, clock, parent);
    browser->setObjectName(u"telluraCustomersPage"_s);
    return {browser, [page = QPointer<TelluraBrowser>(browser)](qint64 next) {
                if (page) {
                    page->setRevision(next);
                }
            }};
}

LedgraBuiltPage LedgraFeatureDestinationPages::catalogAdministration(
    const QList<InvoiceDraftTarget> &scopedTargets, std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog,
    qint64 revision, QWidget *parent) {
    // A save dialog from the ports is wrapped with shared_ptr's aliasing constructor and an empty
    // owner: the result points at the dialog but never deletes it. Without that port a desktop
    // dialog is made and really owned, and it lives as long as the download function that receives
    // the pointer.
    const LedgraScreenPorts &ports = screenPorts();
    // The root owns the save dialog; the export only borrows it.
    std::shared_ptr<LedgraSaveFileDialog> saveDialog =
        ports.saveDialog ? std::shared_ptr<LedgraSaveFileDialog>(std::shared_ptr<void>(), ports.saveDialog)
                         : std::make_shared<LedgraDesktopSaveFileDialog>();
    // Never null from here on. The builders below capture this pointer, so when it refers to
    // m_random they depend on this object still being alive.
    SecureRandomSource *random = ports.random ? ports.random : &m_random;
    // A builder given through setCatalogFullPages takes precedence over the default. The two full
    // pages are decided separately, so setting only one keeps the default for the other. The copy
    // taken here means a later setter call does not change a catalog page already made.
    CatalogFullPageBuilder shopCorrespondences = m_shopCorrespondences;
    if (!shopCorrespondences) {
        // The builder runs after this method has returned, when the catalog page opens the full
        // page, so it captures random and images by value instead of referring to locals.
        shopCorrespondences = [random, images = ports.images](const CatalogFullPageRequest &request,
                                                             QWidget *host) -> QWidget * {
            // Without a repository there is nothing to ask for product links; a blank widget still
            // gives the caller something to place, where a null pointer would need handling.
            if (!request.catalog) {
                return new QWidget(host);
            }
            return new ShopProductLinksPage({.targets = request.targets,
                                             .repository = request.catalog->shopProductLinks(),
                                             .ports = {systemClock(), *random},
                                             .images = images},
                                            host);
        };
    }
    CatalogFullPageBuilder physicalOffers = m_physicalOffers;
    if (!physicalOffers) {
        physicalOffers = [random](const CatalogFullPageRequest &request, QWidget *host) -> QWidget * {
            // This page needs a target as well, because the workspace and business profile ids are
            // read from it. A request with a catalog but no target therefore gets the blank
            // widget.
            if (!request.catalog || !request.target) {
                return new QWidget(host);
            }
            return new PhysicalOfferReviewPage(request.target->workspaceId().value(),
                                               request.target->businessProfileId().value(), request.catalog,
                                               request.catalog->physicalOffers(), {.random = random}, host);
        };
    }
    // The repository is copied, not moved, because the closure below needs it again.
    auto *page = new CatalogAdministrationPage({.targets = scopedTargets, .repository = catalog, .revision = revision},
                                               {.launcher = ports.urlLauncher,
                                                .images = ports.images,
                                                .download = catalogLabelDownload(std::move(saveDialog)),
                                                .random = ports.random,
                                                .shopWebHost = QString::fromLatin1(build::kMakerShopWebHost),
                                                .shopCorrespondences = std::move(shopCorrespondences),
                                                .physicalOffers = std::move(physicalOffers)},
                                               parent);
    QPointer<CatalogAdministrationPage> watched(page);
    // setInputs replaces the whole input set, so the closure keeps the targets and the repository
    // and changes only the revision. A page made at revision 4 and told 5 gets the same targets
    // and repository with revision 5. New targets call for a new page. The closure also holds a
    // reference to the repository for as long as it is kept, even after the page is gone.
    return {page, [watched, scopedTargets, catalog](qint64 next) {
                if (watched) {
                    watched->setInputs({.targets = scopedTargets, .repository = catalog, .revision = next});
                }
            }};
}

LedgraBuiltPage LedgraFeatureDestinationPages::catalogCategories(
    const QList<InvoiceDraftTarget> &scopedTargets, std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog,
    qint64 revision, QWidget *parent) {
    // A random source is always supplied: the port's if there is one, otherwise m_random, which
    // the page then borrows.
    auto *page = new CatalogCategoriesPage({.targets = scopedTargets, .repository = catalog, .revision = revision},
                                           {.random = screenPorts().random ? screenPorts().random : &m_random},
                                           parent);
    QPointer<CatalogCategoriesPage> watched(page);
    // As on the catalog page, targets and repository are fixed when the page is made and only the
    // revision moves.
    return {page, [watched, scopedTargets, catalog](qint64 next) {
                if (watched) {
                    watched->setInputs({.targets = scopedTargets, .repository = catalog, .revision = next});
                }
            }};
}

LedgraBuiltPage LedgraFeatureDestinationPages::shopOperations(const StockPageComposition &stock,
                                                              const QList<InvoiceDraftTarget> &scopedTargets,
                                                              QWidget *parent) {
    const LedgraScreenPorts &ports = screenPorts();
    // No revision is handed in and none is followed: setRevision stays empty, so a revision change
    // reaches this page only if the shell makes it again.
    return {new ShopOperationsPage(stock, scopedTargets,
                                   {.random = ports.random ? ports.random : &m_random,
                                    .launcher = ports.urlLauncher,
                                    .images = ports.images,
                                    .pickers = ports.pickers,
                                    .consoleAddress = QUrl(QString::fromLatin1(build::kShopConsoleUrl))},
                                   parent),
            {}};
}

LedgraBuiltPage LedgraFeatureDestinationPages::stock(qint64 revision, bool embedded, const StockPageComposition &stock,
                                                     QWidget *parent) {
    // An empty composition (nothing loaded yet) keeps the stand-in.
    if (!stock.hasRetailRepository() && !stock.loader()) {
        return pending().stock(revision, embedded, stock, parent);
    }
    const LedgraScreenPorts &ports = screenPorts();
    // metricsAndTables decides whether the parts from setStockParts are used, and it is all or
    // nothing: a set that lacks it is replaced entirely by the standard parts, even if its other
    // members are filled.
    auto *page = new StockPage(revision, stock,
                               StockRetailPagePorts{.pickers = ports.pickers,
                                                    .images = ports.images,
                                                    .clock = ports.clock,
                                                    .random = ports.random,
                                                    .parts = m_stockParts.metricsAndTables
                                                                 ? m_stockParts
                                                                 : standardStockRetailPageParts(
                                                                       ports.pickers, ports.clock, ports.random)},
                               parent);
    QPointer<StockPage> watched(page);
    // Only the revision is passed on; the composition stays the one the page was made with.
    return {page, [watched](qint64 next) {
                if (watched) {
                    watched->setRevision(next);
                }
            }};
}

// The two repositories are moved into the page, while the controller is passed by reference and
// must outlive it.
LedgraBuiltPage LedgraFeatureDestinationPages::workspacePixel(LedgraWorkspaceController &workspaces,
                                                              std::shared_ptr<WorkspacePixelRepository> pixels,
                                                              std::shared_ptr<WorkspaceCommerceRepository> commerce,
                                                              QWidget *parent) {
    // The page follows the workspace controller itself: no revision here.
    return {new WorkspacePixelPage(workspaces, std::move(pixels), std::move(commerce), parent), {}};
}

// Only the composition goes in; with setRevision empty, the shell has no way to push a new
// revision into this page.
LedgraBuiltPage LedgraFeatureDestinationPages::metaTracking(const MetaTrackingPageComposition &tracking,
                                                            QWidget *parent) {
    return {new MetaTrackingPage(tracking, parent), {}};
}

} // namespace ledgra
