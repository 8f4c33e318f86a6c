#pragma once

#include "app/root/presentation/ledgra_destination_pages.h"
#include "core/domain/secure_random.h"
#include "core/platform/ledgra_desktop_document_dialogs.h"
#include "features/catalog/presentation/catalog_administration_page.h"
#include "features/stock/presentation/stock_retail_page.h"

namespace ledgra {

// The screens of the other areas as the program shows them. A destination
// whose screen has not landed yet still gets its pending stand-in.
class LedgraFeatureDestinationPages final : public LedgraDestinationPages {
public:
    LedgraBuiltPage invoiceManagement(const LedgraInvoicePageInputs &inputs, QWidget *parent) override;
    LedgraBuiltPage documentBrand(const QList<InvoiceDraftTarget> &scopedTargets, qint64 revision,
                                  const InvoiceIssueComposition *invoiceComposition, QWidget *parent) override;
    LedgraBuiltPage telluraCustomers(const std::optional<InvoiceDraftTarget> &target,
                                     std::shared_ptr<LedgraRemoteTransport> transport, qint64 revision,
                                     QWidget *parent) override;
    LedgraBuiltPage catalogAdministration(const QList<InvoiceDraftTarget> &scopedTargets,
                                          std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog,
                                          qint64 revision, QWidget *parent) override;
    LedgraBuiltPage catalogCategories(const QList<InvoiceDraftTarget> &scopedTargets,
                                      std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog,
                                      qint64 revision, QWidget *parent) override;
    LedgraBuiltPage shopOperations(const StockPageComposition &stock, const QList<InvoiceDraftTarget> &scopedTargets,
                                   QWidget *parent) override;
    LedgraBuiltPage stock(qint64 revision, bool embedded, const StockPageComposition &stock,
                          QWidget *parent) override;
    LedgraBuiltPage workspacePixel(LedgraWorkspaceController &workspaces,
                                   std::shared_ptr<WorkspacePixelRepository> pixels,
                                   std::shared_ptr<WorkspaceCommerceRepository> commerce,
                                   QWidget *parent) override;
    LedgraBuiltPage metaTracking(const MetaTrackingPageComposition &tracking, QWidget *parent) override;

    // The full pages the catalog page opens over itself ("Correspondances
    // boutiques", "Articles physiques"); by default the shop product links
    // page and the physical offers review page.
    void setCatalogFullPages(CatalogFullPageBuilder shopCorrespondences, CatalogFullPageBuilder physicalOffers) {
        m_shopCorrespondences = std::move(shopCorrespondences);
        m_physicalOffers = std::move(physicalOffers);
    }

    // The blocks and dialogs that the retail stock page places.
    void setStockParts(StockRetailPageParts parts) { m_stockParts = std::move(parts); }

private:
    // The stand-ins, with the same ports.
    LedgraPendingDestinationPages &pending();

    LedgraPendingDestinationPages m_pending;
    CatalogFullPageBuilder m_shopCorrespondences;
    CatalogFullPageBuilder m_physicalOffers;
    StockRetailPageParts m_stockParts;
    SystemSecureRandom m_random; // when the screen ports give none
    // The brand images' file dialog.
    std::unique_ptr<LedgraOpenFileDialog> m_openDialog = std::make_unique<LedgraDesktopOpenFileDialog>();
};

} // namespace ledgra
