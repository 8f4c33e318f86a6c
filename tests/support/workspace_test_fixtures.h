/*
 * Builds workspaces and invoice targets from a few strings, with fixed values for the rest, so
 * tests state just what differs.
 */
#pragma once

#include "features/invoices/domain/invoice_draft_target.h"
#include "features/workspaces/domain/workspace.h"

namespace ledgra::test {

inline const QString kWorkspaceA = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
inline const QString kWorkspaceB = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002");
inline const QString kWorkspaceC = QStringLiteral("cccccccc-0000-4000-8000-000000000003");

// The store text feeds both ids and the shop label: "1" gives "brand-1", "store-1" and "Boutique
// 1". The same store text in two workspaces therefore yields equal brand and store ids.
inline InvoiceDraftTarget targetIn(const QString &workspaceId, const QString &workspaceName, const QString &store) {
    return InvoiceDraftTarget(WorkspaceId(workspaceId), BusinessProfileId(QStringLiteral("brand-") + store),
                              StoreId(QStringLiteral("store-") + store), workspaceName, QStringLiteral("Marque"),
                              QStringLiteral("Boutique ") + store, QStringLiteral("XAF"), std::nullopt);
}

inline Workspace workspaceNamed(const QString &id, const QString &name) {
    return Workspace(WorkspaceId(id), name, QStringLiteral("espace"), true);
}

} // namespace ledgra::test
