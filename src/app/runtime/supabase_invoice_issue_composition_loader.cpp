/*
 * Reads what invoicing needs at start-up and builds the composition that the invoice screens work
 * with, including the operation that issues a draft. Loading runs in a fixed order: workspaces,
 * targets, session, authors, then the wiring of services; the first three can end it early without
 * a value or with a failure. Issuing works on the targets captured at load time: it checks the
 * draft's target, validates the draft against the catalogue and only then creates an issuer. Small
 * coroutines between the closures and the repositories hold the shared pointers while a call is
 * suspended.
 */
#include "app/runtime/supabase_invoice_issue_composition_loader.h"

#include "core/domain/ledgra_errors.h"
#include "core/formatters/orvane_currencies.h"
#include "core/persistence/bounded_async_map.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/documents/data/document_presentation_repository.h"
#include "features/imports/application/shop_invoice_catalog_reader.h"
#include "features/imports/data/shop_preparation_repository.h"
#include "features/documents/infrastructure/printing/printing_bill_document_output_adapter.h"
#include "features/invoices/application/invoice_draft_sku_validation.h"
#include "features/invoices/application/issued_invoice_document_actions.h"
#include "features/invoices/data/invoice_preparation_repository.h"
#include "features/invoices/data/supabase_invoice_author_repository.h"
#include "features/invoices/data/supabase_invoice_draft_issuer.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"
#include "features/payments/application/invoice_payment_statement_actions.h"
#include "features/payments/data/pending_financial_journal.h"
#include "features/payments/data/sqlite_financial_journal_storage.h"
#include "features/payments/data/supabase_invoice_financial_repository.h"

namespace ledgra {

namespace {

// The first loaded target with the wanted key decides; later ones are not looked at. With a loaded
// target in EUR and a draft asking for USD, the source "shop_order:17" passes if USD is an
// accepted code, while a draft without such a prefix is refused.
bool targetAllowed(const QList<InvoiceDraftTarget> &targets, const InvoiceDraft &draft) {
    if (!draft.target()) {
        return false;
    }
    const InvoiceDraftTarget &wanted = *draft.target();
    // A draft without a source reference yields an empty string, which matches neither prefix, so
    // the strict currency rule applies to it.
    const QString &source = draft.sourceReference().value_or(QString());
    // A shop order may be issued in an accepted currency other than the brand's.
    const bool ownCurrency = source.startsWith(QLatin1String("shop_order:")) || source.startsWith(QLatin1String("vantro:"));
    for (const InvoiceDraftTarget &target : targets) {
        if (target.key() != wanted.key()) {
            continue;
        }
        // The code must come back from normalize unchanged: a code that is accepted only after
        // being rewritten, say from lower to upper case, is still refused.
        if (ownCurrency) {
            return OrvaneCurrencies::normalize(std::optional<QString>(wanted.currencyCode())) == wanted.currencyCode();
        }
        return target.currencyCode() == wanted.currencyCode();
    }
    return false;
}

// Being a coroutine, it reports a refused target through the returned task, when that is awaited,
// and not at the call. The transport is held by reference across both awaits.
QCoro::Task<IssueInvoiceResult> issueDraft(LedgraRemoteTransport &transport, QList<InvoiceDraftTarget> targets,
                                           InvoiceCatalogLoader loadCatalog, InvoiceDraft draft) {
    if (!targetAllowed(targets, draft)) {
        throw FormatException(QStringLiteral("Choisissez une destination autorisée"));
    }
    const InvoiceDraftSkuValidation validation(std::move(loadCatalog));
    QCoro::Task<InvoiceDraft> checking = validation.validate(std::move(draft));
    InvoiceDraft checked = co_await std::move(checking);
    // Copied out before the draft is moved into issue() below, since the issuer takes its scope
    // from it. The dereference relies on the target check above and on validation keeping the
    // target.
    const InvoiceDraftTarget target = *checked.target();
    const SupabaseInvoiceDraftIssuer issuer(transport, target.workspaceId(), target.businessProfileId(),
                                            target.storeId());
    QCoro::Task<IssueInvoiceResult> issuing = issuer.issue(std::move(checked));
    co_return co_await std::move(issuing);
}

// The repository is a by-value parameter, so the coroutine frame owns a share of it until the read
// ends, even if the closure that started the read is gone by then.
QCoro::Task<QList<InvoiceAuthorOption>> listAuthorsOf(std::shared_ptr<SupabaseInvoiceAuthorRepository> authors,
                                                      WorkspaceId workspaceId) {
    QCoro::Task<QList<InvoiceAuthorOption>> listing = authors->list(std::move(workspaceId));
    co_return co_await std::move(listing);
}

QCoro::Task<InvoiceAuthorOption> updateCodeOf(std::shared_ptr<SupabaseInvoiceAuthorRepository> authors,
                                              InvoiceAuthorOption author, QString code) {
    QCoro::Task<InvoiceAuthorOption> updating = authors->updateCode(std::move(author), std::move(code));
    co_return co_await std::move(updating);
}

// A shop's linked articles in the shop's own currency; the repository lives
// as long as the read.
QCoro::Task<QList<ConnectedImportCatalogItem>> shopCatalogOf(std::shared_ptr<SupabaseShopProductLinksRepository> links,
                                                             InvoiceDraftTarget target) {
    // Taken before the call, because the target is moved in the same argument list and the order
    // in which arguments are evaluated is not fixed.
    const QString currency = target.currencyCode();
    QCoro::Task<QList<ConnectedImportCatalogItem>> reading = readShopInvoiceCatalog(*links, std::move(target), currency);
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<InvoiceIssueComposition>>
loadComposition(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                std::shared_ptr<SupabaseInvoiceTargetsLoader> targetsLoader,
                SupabaseInvoiceIssueCompositionLoader::Platform platform) {
    // 1-4. Workspaces, targets, then the session.
    QCoro::Task<QList<Workspace>> workspacesCall = targetsLoader->loadAccessibleWorkspaces();
    QList<Workspace> workspaces = co_await std::move(workspacesCall);
    // The workspaces are passed without a move because the composition still needs the list at the
    // end.
    QCoro::Task<QList<InvoiceDraftTarget>> targetsCall = targetsLoader->loadTargets(workspaces);
    QList<InvoiceDraftTarget> targets = co_await std::move(targetsCall);
    // Decided before the session and author reads, so a user without targets causes neither.
    if (targets.isEmpty()) {
        co_return std::nullopt;
    }
    QCoro::Task<LedgraSessionSnapshot> snapshotCall = probe.snapshot();
    const LedgraSessionSnapshot snapshot = co_await std::move(snapshotCall);
    // The user id must be present and not empty from here on: the journal below dereferences it
    // without another check.
    if (!snapshot.isValid() || !snapshot.userId() || snapshot.userId()->isEmpty()) {
        co_return std::nullopt;
    }

    // 5. The authors of every target workspace, four reads at a time.
    auto authors = std::make_shared<SupabaseInvoiceAuthorRepository>(transport);
    std::vector<WorkspaceId> authorWorkspaces;
    // Keeps each workspace once, in the order first met: targets in A, B, A give reads for A and
    // B. With duplicates, the authors of A would be read twice and appear twice in the joined
    // list.
    for (const InvoiceDraftTarget &target : targets) {
        if (std::find(authorWorkspaces.begin(), authorWorkspaces.end(), target.workspaceId()) ==
            authorWorkspaces.end()) {
            authorWorkspaces.push_back(target.workspaceId());
        }
    }
    const auto readAuthors = [authors](const WorkspaceId &workspaceId) { return listAuthorsOf(authors, workspaceId); };
    QCoro::Task<std::vector<QList<InvoiceAuthorOption>>> authorsCall =
        boundedAsyncMap(std::move(authorWorkspaces), readAuthors);
    const std::vector<QList<InvoiceAuthorOption>> authorLists = co_await std::move(authorsCall);

    // 6. The services, over the writing transport; the transport belongs to the
    // run, which outlives every composition.
    const auto shared = std::shared_ptr<LedgraRemoteTransport>(std::shared_ptr<void>(), &transport);
    // The composition gets only the address of this clock, so whichever one is chosen must outlive
    // it.
    LedgraClock &clock = platform.documents.clock ? *platform.documents.clock : systemClock();
    const LedgraDocumentOutput output = ledgraDocumentOutput(platform.documents);
    // The shared transport pointer has no owner behind it: copies pass the address on but neither
    // keep the transport alive nor delete it.
    auto issued = std::make_shared<SupabaseIssuedInvoiceRepository>(shared);
    std::shared_ptr<FinancialJournalStorage> journalStore =
        platform.journal ? platform.journal : std::make_shared<SqliteFinancialJournalStorage>();
    // A single journal instance goes into the financial repository, which in turn serves both the
    // composition and the payment statements.
    auto journal = std::make_shared<PendingFinancialJournal>(shared, *snapshot.userId(), journalStore, clock);
    auto financial = std::make_shared<SupabaseInvoiceFinancialRepository>(shared, journal);

    InvoiceCatalogLoader loadCatalog = [targetsLoader](InvoiceDraftTarget target) {
        return targetsLoader->loadCatalog(std::move(target));
    };

    InvoiceIssueComposition composition;
    // The default workspace is that of the first target, not of the first workspace: with
    // workspaces A, B and a first target in B, it is B. It has to be read before the targets are
    // moved below.
    composition.workspaceId = targets.constFirst().workspaceId();
    // Targets and catalogue loader are copied into the operation here; both locals are moved into
    // the composition afterwards, so this line must stay ahead of those moves.
    composition.issue = invoiceIssueOperation(transport, targets, loadCatalog);
    composition.preparations = std::make_shared<InvoicePreparationRepository>(shared);
    composition.targets = std::move(targets);
    composition.workspaces = std::move(workspaces);
    composition.issuedInvoices = issued;
    composition.issuedDocumentActions = std::make_shared<IssuedInvoiceDocumentActions>(
        issued, shared, output.renderer, output.adapter, output.adapter);
    composition.financialRepository = financial;
    composition.paymentStatementActions = std::make_shared<InvoicePaymentStatementActions>(
        [issued](WorkspaceId workspaceId, InvoiceId invoiceId) {
            return issued->read(std::move(workspaceId), std::move(invoiceId));
        },
        financial, output.renderer, output.adapter, output.adapter, clock);
    for (const QList<InvoiceAuthorOption> &list : authorLists) {
        composition.authors += list;
    }
    // This closure and the next share the author repository used for the first read, which keeps
    // it alive as long as the composition holds them.
    composition.updateAuthorCode = [authors](InvoiceAuthorOption author, QString code) {
        return updateCodeOf(authors, std::move(author), std::move(code));
    };
    composition.listAuthors = [authors](WorkspaceId workspaceId) {
        return listAuthorsOf(authors, std::move(workspaceId));
    };
    composition.presentationRepository = std::make_shared<DocumentPresentationRepository>(transport);
    composition.numbering = std::make_shared<SupabaseInvoiceNumberingRepository>(transport);
    composition.loadCatalog = std::move(loadCatalog);
    composition.shopPreparations = std::make_shared<ShopPreparationRepository>(transport);
    auto shopLinks = std::make_shared<SupabaseShopProductLinksRepository>(transport);
    composition.loadShopCatalog = [shopLinks](InvoiceDraftTarget target) {
        return shopCatalogOf(shopLinks, std::move(target));
    };
    composition.transport = shared;
    composition.renderer = output.renderer;
    composition.printing = output.gateway;
    composition.clock = &clock;
    // Without a supplied source, each load creates a random source of its own.
    composition.random = platform.documents.random ? platform.documents.random : std::make_shared<SystemSecureRandom>();
    co_return composition;
}

} // namespace

// The closure keeps its own targets and catalogue loader and passes copies to each run, so it can
// be called repeatedly and a run in progress does not depend on the closure. Targets loaded later
// are not seen by an operation already made.
InvoiceIssueOperation invoiceIssueOperation(LedgraRemoteTransport &transport, QList<InvoiceDraftTarget> targets,
                                            InvoiceCatalogLoader loadCatalog) {
    LedgraRemoteTransport *writing = &transport;
    return [writing, targets = std::move(targets), loadCatalog = std::move(loadCatalog)](InvoiceDraft draft) {
        return issueDraft(*writing, targets, loadCatalog, std::move(draft));
    };
}

SupabaseInvoiceIssueCompositionLoader::SupabaseInvoiceIssueCompositionLoader(LedgraRemoteTransport &transport,
                                                                             LedgraSessionProbe &probe,
                                                                             LedgraRemoteTransport &readOnlyTransport,
                                                                             Platform platform)
    : m_transport(transport), m_probe(probe),
      m_targets(std::make_shared<SupabaseInvoiceTargetsLoader>(readOnlyTransport)), m_platform(std::move(platform)) {}

// Keeps no result: each call repeats the reads and builds new services, with the targets loader
// shared between calls.
QCoro::Task<std::optional<InvoiceIssueComposition>> SupabaseInvoiceIssueCompositionLoader::load() {
    return loadComposition(m_transport, m_probe, m_targets, m_platform);
}

} // namespace ledgra
