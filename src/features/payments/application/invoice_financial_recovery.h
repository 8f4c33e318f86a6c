#pragma once

#include "core/domain/entity_id.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace ledgra {

// The money call of an invoice whose outcome was never confirmed, kept across
// runs until the backend answers it.
class InvoiceFinancialRecovery {
public:
    virtual ~InvoiceFinancialRecovery();

    // Whether an unconfirmed call waits for this invoice.
    virtual QCoro::Task<bool> hasPending(WorkspaceId workspaceId, InvoiceId invoiceId) = 0;
    // Sends the waiting call once more with its first idempotency key. True when
    // one was waiting (and the backend has now accepted it); false when none
    // was, in which case nothing is sent.
    virtual QCoro::Task<bool> retryPending(WorkspaceId workspaceId, InvoiceId invoiceId) = 0;

    // "Une opération précédente attend confirmation. Vérifiez-la avant toute
    // nouvelle saisie.": what the user reads while such a call waits.
    static QString pendingMessage();
};

} // namespace ledgra
