#pragma once

#include "core/domain/entity_id.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/veyra_invoice_history.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

namespace ledgra {

// The read side of the lineage of historical invoice numbers. Both reads are
// fresh reads for the transport; nothing is cached, mapped or retried: format
// errors carry their own texts and backend errors pass as they are.
class SupabaseVeyraInvoiceHistoryRepository {
public:
    static constexpr int kPageLimit = 50;
    static constexpr qsizetype kMaxBillRefLength = 64;

    explicit SupabaseVeyraInvoiceHistoryRepository(LedgraRemoteTransport &transport);

    // Also serves the restoration and the copies of the numbers it reads.
    LedgraRemoteTransport &transport() const noexcept { return m_transport; }

    // One page of the number's revisions, the first without `beforeRevision`.
    // The reference is sent trimmed and in upper case; FormatException
    // "Numéro de facture requis." without a call when that leaves nothing or
    // more than 64 characters.
    QCoro::Task<VeyraInvoiceHistory> read(WorkspaceId workspaceId, QString billRef,
                                          std::optional<qint64> beforeRevision = std::nullopt);
    // The links that touch the number, in reply order.
    QCoro::Task<QList<VeyraInvoiceLineage>> lineage(WorkspaceId workspaceId, QString billRef);

    static QString normalizedBillRef(const QString &billRef);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
