#pragma once

#include "core/domain/entity_id.h"
#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/ledgra_transaction_results.h"
#include "core/persistence/repository_errors.h"
#include "features/invoices/domain/invoice_draft.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace ledgra {

// Issues one finished draft through the create-and-issue function its source
// calls for. Safe to repeat: the same draft (same operation id, same source)
// always sends the same invoice id, idempotency key and parameters, so the
// backend answers a repeat as a replay. Keeps no state and never retries.
class SupabaseInvoiceDraftIssuer {
public:
    SupabaseInvoiceDraftIssuer(LedgraRemoteTransport &transport, WorkspaceId workspaceId,
                               BusinessProfileId businessProfileId, StoreId storeId);

    // Failures are repository kinds under "création de facture"; the draft's own
    // refusals, checked before anything is sent, read "Réponse distante invalide
    // pour création de facture." except the declared-amount and historical-advance
    // texts. The transport must outlive the task; the issuer need not.
    QCoro::Task<IssueInvoiceResult> issue(InvoiceDraft draft) const;

private:
    LedgraRemoteTransport &m_transport;
    WorkspaceId m_workspaceId;
    BusinessProfileId m_businessProfileId;
    StoreId m_storeId;
};

// Calls a create-and-issue function in "ledgra" and gives its raw reply. The
// creation refusals become their French repository failures; the number
// collision (23505 with "ledgra_invoice_number_already_exists") becomes a
// write conflict whose message is the token itself, which the composer's
// collision recovery looks for. Any other backend error passes unchanged.
QCoro::Task<Json> issueInvoiceCreationRpc(LedgraRemoteTransport &transport, QString functionName, Json parameters);

inline constexpr char kInvoiceNumberAlreadyExists[] = "ledgra_invoice_number_already_exists";

// A reply to a sent issue that could not be read. It reads like the issuer's
// own refusals, but the invoice may well exist: callers hold the draft and
// offer only the same issue again.
class InvoiceIssueReplyUnreadable final : public RepositoryException {
public:
    explicit InvoiceIssueReplyUnreadable(QString message)
        : RepositoryException(Kind::validationFailure, std::move(message)) {}
};

} // namespace ledgra
