#pragma once

#include "core/domain/entity_id.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <QList>
#include <QString>

#include <optional>

namespace ledgra {

class LedgraClipboard;

// What the fast form invoice starts from: the clipboard's identifier and the
// shop it searches first.
class QuorelFastInvoiceBootstrap {
public:
    QuorelFastInvoiceBootstrap() = delete;

    // The one read of the clipboard's plain text for an automatic search:
    // trimmed, and only when it looks like an identifier
    // (InvoiceSourceIdentifiers::searchableClipboardText); the empty text
    // otherwise, without a clipboard, or when the read fails. The text is
    // never logged.
    static QString readClipboardIdentifier(const LedgraClipboard *clipboard);

    // The first target, or with a workspace the first target of that
    // workspace; none when there is no such target.
    static std::optional<InvoiceDraftTarget> preferredTarget(const QList<InvoiceDraftTarget> &targets,
                                                             const std::optional<WorkspaceId> &workspaceId);
};

} // namespace ledgra
