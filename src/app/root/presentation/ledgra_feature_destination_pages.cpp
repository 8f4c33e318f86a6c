#include "app/root/presentation/ledgra_feature_destination_pages.h"

#include "features/meta_tracking/presentation/meta_tracking_page.h"
#include "features/meta_tracking/presentation/workspace_pixel_page.h"

namespace ledgra {

LedgraPendingDestinationPages &LedgraFeatureDestinationPages::pending() {
    m_pending.setScreenPorts(screenPorts());
    return m_pending;
}

LedgraBuiltPage LedgraFeatureDestinationPages::invoiceManagement(const LedgraInvoicePageInputs &inputs,
                                                                 QWidget *parent) {
    return pending().invoiceManagement(inputs, parent);
}

LedgraBuiltPage LedgraFeatureDestinationPages::documentBrand(const QList<InvoiceDraftTarget> &scopedTargets,
                                                             qint64 revision,
                                                             const InvoiceIssueComposition *invoiceComposition,
                                                             QWidget *parent) {
    return pending().documentBrand(scopedTargets, revision, invoiceComposition, parent);
}

LedgraBuiltPage LedgraFeatureDestinationPages::telluraCustomers(const std::optional<InvoiceDraftTarget> &target,
                                                                std::shared_ptr<LedgraRemoteTransport> transport,
                                                                qint64 revision, QWidget *parent) {
    return pending().telluraCustomers(target, std::move(transport), revision, parent);
}

LedgraBuiltPage LedgraFeatureDestinationPages::catalogAdministration(
    const QList<InvoiceDraftTarget> &scopedTargets, std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog,
    qint64 revision, QWidget *parent) {
    return pending().catalogAdministration(scopedTargets, std::move(catalog), revision, parent);
}

LedgraBuiltPage LedgraFeatureDestinationPages::catalogCategories(
    const QList<InvoiceDraftTarget> &scopedTargets, std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog,
    qint64 revision, QWidget *parent) {
    return pending().catalogCategories(scopedTargets, std::move(catalog), revision, parent);
}

LedgraBuiltPage LedgraFeatureDestinationPages::shopOperations(const StockPageComposition &stock,
                                                              const QList<InvoiceDraftTarget> &scopedTargets,
                                                              QWidget *parent) {
    return pending().shopOperations(stock, scopedTargets, parent);
}

LedgraBuiltPage LedgraFeatureDestinationPages::stock(qint64 revision, bool embedded, const StockPageComposition &stock,
                                                     QWidget *parent) {
    return pending().stock(revision, embedded, stock, parent);
}

LedgraBuiltPage LedgraFeatureDestinationPages::workspacePixel(LedgraWorkspaceController &workspaces,
                                                              std::shared_ptr<WorkspacePixelRepository> pixels,
                                                              std::shared_ptr<WorkspaceCommerceRepository> commerce,
                                                              QWidget *parent) {
    // The page follows the workspace controller itself: no revision here.
    return {new WorkspacePixelPage(workspaces, std::move(pixels), std::move(commerce), parent), {}};
}

LedgraBuiltPage LedgraFeatureDestinationPages::metaTracking(const MetaTrackingPageComposition &tracking,
                                                            QWidget *parent) {
    return {new MetaTrackingPage(tracking, parent), {}};
}

} // namespace ledgra
