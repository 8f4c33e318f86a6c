/*
 * Wires an invoice composition to a scripted transport and a manual clock, so that issuing runs
 * the real issuer code while its remote calls get scripted replies. The constructor fills the
 * composition's data first and then its three operations. The catalog and author operations read
 * this object when called, so tests can change those lists after construction, and the object must
 * outlive the calls.
 */
#pragma once

#include "fake_clock.h"
#include "fake_ledgra_transport.h"

#include "core/domain/secure_random.h"
#include "features/documents/data/document_presentation_repository.h"
#include "features/invoices/application/invoice_issue_composition.h"
#include "features/invoices/data/supabase_invoice_draft_issuer.h"

#include <memory>

namespace ledgra::test {

// The invoicing services over a FakeLedgraTransport: issue goes through the
// real issuer of the draft's target; loadCatalog and listAuthors answer from
// the lists below. Any operation of `composition` may be swapped for a
// Deferred one (`composition.issue = deferred.operation();`).
struct FakeInvoiceComposition {
    explicit FakeInvoiceComposition(QList<InvoiceDraftTarget> targets, QList<InvoiceAuthorOption> authors = {}) {
        // Read before targets is moved into the composition below. An empty list leaves the
        // workspace unset.
        composition.workspaceId =
            targets.isEmpty() ? std::nullopt : std::optional<WorkspaceId>(targets.constFirst().workspaceId());
        composition.targets = std::move(targets);
        composition.authors = std::move(authors);
        composition.transport = transport;
        composition.presentationRepository = std::make_shared<DocumentPresentationRepository>(*transport);
        composition.clock = &clock;
        composition.random = std::make_shared<SystemSecureRandom>();
        // Captured by value, so the issue operation shares ownership of the transport and does not
        // depend on this object's address.
        const std::shared_ptr<FakeLedgraTransport> wire = transport;
        composition.issue = [wire](InvoiceDraft draft) -> QCoro::Task<IssueInvoiceResult> {
            // The draft must have a target, as it is dereferenced unchecked. It is copied out
            // because the draft itself is moved into the issuer further down.
            const InvoiceDraftTarget target = *draft.target();
            const SupabaseInvoiceDraftIssuer issuer(*wire, target.workspaceId(), target.businessProfileId(),
                                                    target.storeId());
            QCoro::Task<IssueInvoiceResult> issuing = issuer.issue(std::move(draft));
            // Awaited here rather than returned as a task, which keeps the local issuer alive in
            // the coroutine frame until issuing ends.
            co_return co_await std::move(issuing);
        };
        composition.loadCatalog = [this](InvoiceDraftTarget) -> QCoro::Task<QList<ConnectedImportCatalogItem>> {
            co_return catalog;
        };
        composition.listAuthors = [this](WorkspaceId) -> QCoro::Task<QList<InvoiceAuthorOption>> {
            co_return composition.authors;
        };
    }
    // A copy would hold operations and a clock pointer that still refer to the source object.
    // Declaring these also leaves the type without move operations.
    FakeInvoiceComposition(const FakeInvoiceComposition &) = delete;
    FakeInvoiceComposition &operator=(const FakeInvoiceComposition &) = delete;

    // Declared before the composition, as is the clock, so both are destroyed after it and the
    // references it holds stay valid until then.
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    FakeClock clock;
    QList<ConnectedImportCatalogItem> catalog;
    InvoiceIssueComposition composition;
};

} // namespace ledgra::test
