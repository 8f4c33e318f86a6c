#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/invoice_draft.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace ledgra {

// Replaces the current version of an issued historical invoice with the
// financial settings of a draft opened from its source: a validation that
// must prove nothing was reserved, persisted, confirmed or enqueued, then the
// replacement, which the backend keeps as a new revision. No error mapping:
// the failures are VeyraInvoiceActionFailure, format errors with their own
// texts, those of the creation-context read, or backend errors as they are
// (VeyraInvoiceActionFailure::describe words them all).
class SupabaseVeyraInvoiceReplacementRepository {
public:
    explicit SupabaseVeyraInvoiceReplacementRepository(LedgraRemoteTransport &transport);

    // The sixteen parameters that the validation is sent, for the owner's
    // verified source hash already read; the fifteen settings plus the
    // operation id made from them, the target bill and the draft's operation.
    static Json projectionParameters(const InvoiceDraft &draft, const QString &targetBill, const QString &reason);

    QCoro::Task<void> replace(InvoiceDraft draft, QString targetBill, QString reason);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
