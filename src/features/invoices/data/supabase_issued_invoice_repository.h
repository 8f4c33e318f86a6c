#pragma once

#include "core/domain/entity_id.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/invoice_history.h"
#include "features/invoices/domain/issued_invoice_document.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <memory>
#include <optional>

namespace ledgra {

// Reads an issued invoice back as the backend froze it, and the workspace's
// history of issued invoices page by page.
class SupabaseIssuedInvoiceRepository {
public:
    static constexpr int kHistoryPageLimit = 50;

    explicit SupabaseIssuedInvoiceRepository(std::shared_ptr<LedgraRemoteTransport> transport);

    // The panels of an issued invoice speak to the same backend.
    const std::shared_ptr<LedgraRemoteTransport> &transport() const noexcept { return m_transport; }

    // One page of at most 50 entries after the given one (none: the first
    // page): the plain history for an empty filter, else the search. No error
    // mapping: backend refusals pass unchanged; a filter out of bounds and a
    // reply that does not fit are FormatException.
    QCoro::Task<QList<InvoiceHistoryEntry>> list(WorkspaceId workspaceId, InvoiceHistoryFilter filter,
                                                 std::optional<InvoiceId> after = std::nullopt);

    // The document, its author, its presentation and its shop identity, read
    // at once and decoded together. A failure of any call fails the read with
    // that failure as it is; a reply that does not fit is a FormatException.
    QCoro::Task<IssuedInvoiceDocument> read(WorkspaceId workspaceId, InvoiceId invoiceId);

private:
    std::shared_ptr<LedgraRemoteTransport> m_transport;
};

// The entries of a history reply, in reply order, every row of the workspace:
// "Historique invalide" for a reply that is no list, "Facture hors workspace"
// for a row of another, and the issued-document readers' texts for a field.
QList<InvoiceHistoryEntry> decodeInvoiceHistoryPage(const Json &reply, const WorkspaceId &workspaceId);

} // namespace ledgra
