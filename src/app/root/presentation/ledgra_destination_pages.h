#pragma once

#include "app/root/ledgra_draft_document_operations.h"
#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "core/async/shared_result.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "core/platform/ledgra_screen_ports.h"
#include "features/invoices/application/import_page_composition.h"
#include "features/invoices/application/invoice_issue_composition.h"
#include "features/invoices/application/invoice_section_controller.h"
#include "features/invoices/domain/invoice_draft.h"
#include "features/meta_tracking/application/meta_tracking_page_composition.h"
#include "features/stock/application/stock_page_composition.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

class SupabaseCatalogAdministrationRepository;

// A page made for a destination, and how it takes a new workspace revision
// (none: the page does not follow the revision).
struct LedgraBuiltPage {
    QWidget *widget = nullptr;
    std::function<void(qint64 revision)> setRevision;
};

// Opens the fast form-invoice dialog over the context (the signature of
// QuorelFastInvoiceDialog::show): the draft made, or none.
using LedgraQuorelFastInvoice = std::function<QCoro::Task<std::optional<InvoiceDraft>>(
    QWidget *context, const ImportPageComposition &imports, std::optional<SharedResult<QString>> pendingRead,
    std::optional<WorkspaceId> workspaceId, std::function<QCoro::Task<QString>()> readClipboard)>;

// What the invoices page receives from the shell.
struct LedgraInvoicePageInputs {
    std::function<void()> createFromShop; // none without shop source or workspace
    std::optional<InvoiceDraft> draft;
    const InvoiceIssueComposition *invoiceComposition = nullptr;
    const ImportPageComposition *importComposition = nullptr;
    bool fastInvoice = false;
    std::optional<SharedResult<QString>> pendingIdentifier;
    // The fast form-invoice dialog, and a new read of the clipboard's identifier for it.
    LedgraQuorelFastInvoice showQuorelFastInvoice;
    std::function<QCoro::Task<QString>()> readClipboardIdentifier;
    LedgraWorkspaceController *workspaces = nullptr;
    InvoiceSectionController *sections = nullptr;
    // The unissued draft of each workspace, kept by the application root so
    // that it survives a change of destination.
    QHash<WorkspaceId, InvoiceDraft> *rememberedDrafts = nullptr;
    // Operation ids of those drafts whose issue went out unconfirmed.
    QSet<QString> *unconfirmedIssues = nullptr;
    // Preview, print and export of unissued drafts (the document composition).
    LedgraDraftDocumentOperations documents;
};

// The screens of the other areas that the shell places in its destinations,
// each made with what its destination hands it. The shell owns the keys: a
// keyed page is made again from scratch when its key changes.
class LedgraDestinationPages {
public:
    virtual ~LedgraDestinationPages();

    // The pickers and the clipboard every page may use; set by the
    // application root before it makes any page.
    void setScreenPorts(LedgraScreenPorts ports) { m_ports = ports; }
    const LedgraScreenPorts &screenPorts() const noexcept { return m_ports; }

    virtual LedgraBuiltPage invoiceManagement(const LedgraInvoicePageInputs &inputs, QWidget *parent) = 0;
    virtual LedgraBuiltPage documentBrand(const QList<InvoiceDraftTarget> &scopedTargets, qint64 revision,
                                          const InvoiceIssueComposition *invoiceComposition, QWidget *parent) = 0;
    // The history browser in its customer mode, without open action. Its
    // repository goes over `transport`; none without invoice composition.
    virtual LedgraBuiltPage telluraCustomers(const std::optional<InvoiceDraftTarget> &target,
                                             std::shared_ptr<LedgraRemoteTransport> transport, qint64 revision,
                                             QWidget *parent) = 0;
    virtual LedgraBuiltPage catalogAdministration(const QList<InvoiceDraftTarget> &scopedTargets,
                                                  std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog,
                                                  qint64 revision, QWidget *parent) = 0;
    virtual LedgraBuiltPage catalogCategories(const QList<InvoiceDraftTarget> &scopedTargets,
                                              std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog,
                                              qint64 revision, QWidget *parent) = 0;
    virtual LedgraBuiltPage shopOperations(const StockPageComposition &stock,
                                           const QList<InvoiceDraftTarget> &scopedTargets, QWidget *parent) = 0;
    virtual LedgraBuiltPage stock(qint64 revision, bool embedded, const StockPageComposition &stock,
                                  QWidget *parent) = 0;
    virtual LedgraBuiltPage workspacePixel(LedgraWorkspaceController &workspaces,
                                           std::shared_ptr<WorkspacePixelRepository> pixels,
                                           std::shared_ptr<WorkspaceCommerceRepository> commerce,
                                           QWidget *parent) = 0;
    virtual LedgraBuiltPage metaTracking(const MetaTrackingPageComposition &tracking, QWidget *parent) = 0;

private:
    LedgraScreenPorts m_ports;
};

// Stands in until those screens land: an empty page per destination, named
// after the screen it stands for.
class LedgraPendingDestinationPages final : public LedgraDestinationPages {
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
};

} // namespace ledgra
