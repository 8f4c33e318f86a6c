#include "app/root/presentation/ledgra_destination_pages.h"

#include "app/root/presentation/ledgra_pending_invoice_page.h"

namespace ledgra {

LedgraDestinationPages::~LedgraDestinationPages() = default;

namespace {

LedgraBuiltPage pending(const char *name, QWidget *parent) {
    auto *page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    return {page, {}};
}

} // namespace

LedgraBuiltPage LedgraPendingDestinationPages::invoiceManagement(const LedgraInvoicePageInputs &inputs,
                                                                 QWidget *parent) {
    return {new LedgraPendingInvoicePage(inputs, parent), {}};
}

LedgraBuiltPage LedgraPendingDestinationPages::documentBrand(const QList<InvoiceDraftTarget> &, qint64,
                                                             const InvoiceIssueComposition *, QWidget *parent) {
    return pending("documentBrandPage", parent);
}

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

LedgraBuiltPage LedgraPendingDestinationPages::stock(qint64, bool, const StockPageComposition &, QWidget *parent) {
    return pending("stockPage", parent);
}

LedgraBuiltPage LedgraPendingDestinationPages::workspacePixel(LedgraWorkspaceController &,
                                                              std::shared_ptr<WorkspacePixelRepository>,
                                                              std::shared_ptr<WorkspaceCommerceRepository>,
                                                              QWidget *parent) {
    return pending("workspacePixelPage", parent);
}

LedgraBuiltPage LedgraPendingDestinationPages::metaTracking(const MetaTrackingPageComposition &, QWidget *parent) {
    return pending("metaTrackingPage", parent);
}

} // namespace ledgra
