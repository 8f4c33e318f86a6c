/*
 * Builds one widget per shell destination, in two variants. LedgraPendingDestinationPages returns
 * a blank named widget, except for invoices, where it makes a LedgraPendingInvoicePage.
 * LedgraScreenDestinationPages makes an InvoiceManagementPage when the invoice inputs allow it,
 * and passes its other requests on to m_pending with the same arguments. The pages made here carry
 * an empty setRevision, so a caller must test that function before calling it.
 */
#include "app/root/presentation/ledgra_destination_pages.h"

#include "app/root/presentation/ledgra_pending_invoice_page.h"
#include "features/invoice_screens/presentation/invoice_management_page.h"

namespace ledgra {

// This is the one virtual of the class that is not pure. Defining it here, outside the header,
// gives common C++ ABIs a single file in which to emit the vtable.
LedgraDestinationPages::~LedgraDestinationPages() = default;

namespace {

// The name is read as Latin-1, one byte per character, so it should stay plain ASCII. As the
// object name it lets findChild or a style sheet tell otherwise identical blank pages apart. A
// null parent gives a top-level widget that the caller must delete.
LedgraBuiltPage pending(const char *name, QWidget *parent) {
    auto *page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    return {page, {}};
}

} // namespace

// Serves as the fallback when a controller or the draft store is null, so LedgraPendingInvoicePage
// must cope with null pointers in its inputs.
LedgraBuiltPage LedgraPendingDestinationPages::invoiceManagement(const LedgraInvoicePageInputs &inputs,
                                                                 QWidget *parent) {
    return {new LedgraPendingInvoicePage(inputs, parent), {}};
}

// The unnamed parameters are ignored, so an empty target list or a null composition changes
// nothing here.
LedgraBuiltPage LedgraPendingDestinationPages::documentBrand(const QList<InvoiceDraftTarget> &, qint64,
                                                             const InvoiceIssueComposition *, QWidget *parent) {
    return pending("documentBrandPage", parent);
}

// The transport comes by value and is not kept: a reference moved in by the caller is released
// once the call is over, and the page holds no connection.
LedgraBuiltPage LedgraPendingDestinationPages::telluraCustomers(const std::optional<InvoiceDraftTarget> &,
                                                                std::shared_ptr<LedgraRemoteTransport>, qint64,
                                                                QWidget *parent) {
    return pending("telluraCustomersPage", parent);
}

LedgraBuiltPage LedgraPendingDestinationPages::catalogAdministration(
    const QList<InvoiceDraftTarget> &, std::shared_ptr<SupabaseCatalogAdministrationRepository>, qint64,
    QWidget *parent) {
    return pending("catalogAdministrationPage", parent);
}

LedgraBuiltPage LedgraPendingDestinationPages::catalogCategories(
    const QList<InvoiceDraftTarget> &, std::shared_ptr<SupabaseCatalogAdministrationRepository>, qint64,
    QWidget *parent) {
    return pending("catalogCategoriesPage", parent);
}

LedgraBuiltPage LedgraPendingDestinationPages::shopOperations(const StockPageComposition &,
                                                              const QList<InvoiceDraftTarget> &, QWidget *parent) {
    return pending("shopOperationsPage", parent);
}

// Neither the revision nor the embedded flag affects the result. LedgraFeatureDestinationPages
// also comes here while its stock composition is empty.
LedgraBuiltPage LedgraPendingDestinationPages::stock(qint64, bool, const StockPageComposition &, QWidget *parent) {
    return pending("stockPage", parent);
}

LedgraBuiltPage LedgraPendingDestinationPages::workspacePixel(LedgraWorkspaceController &,
                                                              std::shared_ptr<SupabaseWorkspacePixelRepository>,
                                                              std::shared_ptr<SupabaseWorkspaceCommerceRepository>,
                                                              QWidget *parent) {
    return pending("workspacePixelPage", parent);
}

LedgraBuiltPage LedgraPendingDestinationPages::metaTracking(const MetaTrackingPageComposition &, QWidget *parent) {
    return pending("metaTrackingPage", parent);
}

LedgraBuiltPage LedgraScreenDestinationPages::invoiceManagement(const LedgraInvoicePageInputs &inputs,
                                                                QWidget *parent) {
    // All three pointers are needed for the full page: with workspaces and sections set but
    // rememberedDrafts null, the request still goes to m_pending. The composition and
    // unconfirmedIssues are not tested, so they can reach the page as null.
    if (!inputs.workspaces || !inputs.sections || !inputs.rememberedDrafts) {
        return m_pending.invoiceManagement(inputs, parent);
    }
    // The raw pointers are copied as pointers, so the controllers, the draft store and the set of
    // unconfirmed issues stay shared with their owner and must outlive the page's use of them.
    InvoiceManagementInputs page;
    page.createFromShop = inputs.createFromShop;
    page.initialDraft = inputs.draft;
    page.composition = inputs.invoiceComposition;
    page.workspaces = inputs.workspaces;
    page.sections = inputs.sections;
    page.rememberedDrafts = inputs.rememberedDrafts;
    page.unconfirmedIssues = inputs.unconfirmedIssues;
    page.documents.previewPdf = inputs.documents.previewPdf;
    page.documents.printDraft = inputs.documents.printDraft;
    page.documents.exportPdf = inputs.documents.exportPdf;
    // Moving hands over the local struct without a second copy of the draft and the callbacks; it
    // must not be read after this.
    return {new InvoiceManagementPage(std::move(page), parent), {}};
}

LedgraBuiltPage LedgraScreenDestinationPages::documentBrand(const QList<InvoiceDraftTarget> &scopedTargets,
                                                            qint64 revision,
                                                            const InvoiceIssueComposition *invoiceComposition,
                                                            QWidget *parent) {
    return m_pending.documentBrand(scopedTargets, revision, invoiceComposition, parent);
}

LedgraBuiltPage LedgraScreenDestinationPages::telluraCustomers(const std::optional<InvoiceDraftTarget> &target,
                                                               std::shared_ptr<LedgraRemoteTransport> transport,
                                                               qint64 revision, QWidget *parent) {
    // The shared_ptr is this method's own copy, so moving it passes the reference on without
    // touching the count.
    return m_pending.telluraCustomers(target, std::move(transport), revision, parent);
}

LedgraBuiltPage LedgraScreenDestinationPages::catalogAdministration(
    const QList<InvoiceDraftTarget> &scopedTargets, std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog,
    qint64 revision, QWidget *parent) {
    return m_pending.catalogAdministration(scopedTargets, std::move(catalog), revision, parent);
}

LedgraBuiltPage LedgraScreenDestinationPages::catalogCategories(
    const QList<InvoiceDraftTarget> &scopedTargets, std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog,
    qint64 revision, QWidget *parent) {
    return m_pending.catalogCategories(scopedTargets, std::move(catalog), revision, parent);
}

LedgraBuiltPage LedgraScreenDestinationPages::shopOperations(const StockPageComposition &stock,
                                                             const QList<InvoiceDraftTarget> &scopedTargets,
                                                             QWidget *parent) {
    return m_pending.shopOperations(stock, scopedTargets, parent);
}

LedgraBuiltPage LedgraScreenDestinationPages::stock(qint64 revision, bool embedded, const StockPageComposition &stock,
                                                    QWidget *parent) {
    return m_pending.stock(revision, embedded, stock, parent);
}

LedgraBuiltPage LedgraScreenDestinationPages::workspacePixel(LedgraWorkspaceController &workspaces,
                                                             std::shared_ptr<SupabaseWorkspacePixelRepository> pixels,
                                                             std::shared_ptr<SupabaseWorkspaceCommerceRepository> commerce,
                                                             QWidget *parent) {
    return m_pending.workspacePixel(workspaces, std::move(pixels), std::move(commerce), parent);
}

LedgraBuiltPage LedgraScreenDestinationPages::metaTracking(const MetaTrackingPageComposition &tracking,
                                                           QWidget *parent) {
    return m_pending.metaTracking(tracking, parent);
}

} // namespace ledgra
