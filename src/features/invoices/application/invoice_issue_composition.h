#pragma once

#include "core/domain/entity_id.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/ledgra_transaction_results.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_author_option.h"
#include "features/invoices/domain/invoice_draft.h"
#include "features/invoices/domain/invoice_draft_target.h"
#include "features/workspaces/domain/workspace.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

class BillDocumentRenderer;
class DocumentPresentationRepository;
class PrintingGateway;
class InvoicePreparationRepository;
class IssuedInvoiceDocumentActions;
class LedgraClock;
class SecureRandomSource;
class SupabaseInvoiceNumberingRepository;
class SupabaseIssuedInvoiceRepository;
// Areas above this one (payments, imports) fill these.
class InvoicePaymentStatementActions;
class ShopPreparationRepository;
class SupabaseInvoiceFinancialRepository;

using InvoiceIssueOperation = std::function<QCoro::Task<IssueInvoiceResult>(InvoiceDraft)>;
using InvoiceAuthorCodeUpdate = std::function<QCoro::Task<InvoiceAuthorOption>(InvoiceAuthorOption, QString)>;
using InvoiceAuthorsListing = std::function<QCoro::Task<QList<InvoiceAuthorOption>>(WorkspaceId)>;

// The wired invoicing services of the signed-in user, built once at start-up
// and dropped with the signed-in application. Its repositories share one
// backend transport, which the shell reuses for the reads it makes itself.
struct InvoiceIssueComposition {
    std::optional<WorkspaceId> workspaceId; // the first target's workspace
    // Checks the draft's target against the loaded ones and its product codes,
    // then issues it.
    InvoiceIssueOperation issue;
    std::shared_ptr<ShopPreparationRepository> shopPreparations; // none until shop orders can be saved
    std::shared_ptr<InvoicePreparationRepository> preparations;
    QList<InvoiceDraftTarget> targets; // one per shop of every brand of every accessible workspace
    QList<Workspace> workspaces;       // the accessible workspaces
    std::shared_ptr<SupabaseIssuedInvoiceRepository> issuedInvoices;
    std::shared_ptr<IssuedInvoiceDocumentActions> issuedDocumentActions;
    std::shared_ptr<SupabaseInvoiceFinancialRepository> financialRepository;
    std::shared_ptr<InvoicePaymentStatementActions> paymentStatementActions;
    // Read once at load; screens that need fresher ones call listAuthors.
    QList<InvoiceAuthorOption> authors;
    InvoiceAuthorCodeUpdate updateAuthorCode;
    InvoiceAuthorsListing listAuthors;
    std::shared_ptr<DocumentPresentationRepository> presentationRepository;
    // The numbering of a shop; its transport also serves the creation context.
    std::shared_ptr<SupabaseInvoiceNumberingRepository> numbering;
    // The catalogue of a target, for the product-code check.
    InvoiceCatalogLoader loadCatalog;
    // A shop's linked products as catalogue items; none until shop orders land.
    InvoiceCatalogLoader loadShopCatalog;
    std::shared_ptr<LedgraRemoteTransport> transport;
    // The renderer and the printing gateway of the run, for documents made on
    // screen without the output adapter (the earlier product's copies).
    std::shared_ptr<BillDocumentRenderer> renderer;
    std::shared_ptr<PrintingGateway> printing;
    // The run's clock and secure random source, for the controllers the
    // screens make (draft and financial controllers).
    LedgraClock *clock = nullptr;
    std::shared_ptr<SecureRandomSource> random;
};

// Loads the composition after sign-in. No target, or no valid session, is no
// composition rather than a failure.
class InvoiceIssueCompositionLoader {
public:
    virtual ~InvoiceIssueCompositionLoader();
    virtual QCoro::Task<std::optional<InvoiceIssueComposition>> load() = 0;
};

} // namespace ledgra
