#pragma once

#include "core/domain/entity_id.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/invoice_draft_target.h"
#include "features/invoices/domain/veyra_historical_copy.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

namespace ledgra {

// The non-payable copies of historical invoice numbers: listed, read, and
// restored from one revision with a new number. A copy never creates a debt.
// No error mapping: format errors carry their own texts, backend errors pass
// as they are.
class SupabaseVeyraInvoiceRestorationRepository {
public:
    explicit SupabaseVeyraInvoiceRestorationRepository(LedgraRemoteTransport &transport);

    QCoro::Task<QList<VeyraHistoricalCopySummary>> list(WorkspaceId workspaceId, QString sourceBill);
    QCoro::Task<VeyraHistoricalCopy> read(WorkspaceId workspaceId, QString archiveId, QString sourceBill,
                                          QString expectedNumber);
    // Reads the version first; VeyraInvoiceActionFailure "Chargez une version
    // autorisée avec sa justification." when it may not be restored or the
    // trimmed reason is shorter than 3 characters. The key is made from the
    // parameters, so the same restoration sent again is the same request.
    QCoro::Task<VeyraHistoricalCopy> restore(InvoiceDraftTarget target, QString billRef, qint64 revision,
                                             QString reason);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
