/*
 * Gives a fast invoice its starting values, an identifier from the clipboard and a first target,
 * and answers with an empty value when there is none.
 */
#include "features/imports/application/quorel_fast_invoice_bootstrap.h"

#include "core/platform/ledgra_clipboard.h"
#include "features/imports/domain/invoice_source_identifiers.h"

namespace ledgra {

QString QuorelFastInvoiceBootstrap::readClipboardIdentifier(const LedgraClipboard *clipboard) {
    if (!clipboard) {
        return {};
    }
    try {
        return InvoiceSourceIdentifiers::searchableClipboardText(clipboard->text());
    } catch (...) {
        return {};
    }
}

std::optional<InvoiceDraftTarget>
QuorelFastInvoiceBootstrap::preferredTarget(const QList<InvoiceDraftTarget> &targets,
                                            const std::optional<WorkspaceId> &workspaceId) {
    // List order decides: with targets in workspaces A, B, B and workspace B asked for, the second
    // is returned.
    for (const InvoiceDraftTarget &target : targets) {
        if (!workspaceId || target.workspaceId() == *workspaceId) {
            return target;
        }
    }
    return std::nullopt;
}

} // namespace ledgra
