#pragma once

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/repository_page.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft_target.h"
#include "features/workspaces/data/supabase_organization_read_repository.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

namespace ledgra {

inline constexpr int kInvoiceTargetPageLimit = 100;
inline constexpr std::size_t kMaxInvoiceConfigurationItems = 2000;

// Every item of a paged organisation read (workspaces, brands or shops), in
// pages of 100. FormatException "Trop de données de configuration." past 2000
// items, "Pagination des destinations invalide." for a page that says more
// follow without a cursor, with a cursor already used, or without items.
template <typename T>
QCoro::Task<std::vector<T>>
walkInvoiceTargetPages(std::function<QCoro::Task<RepositoryPage<T>>(RepositoryPageRequest)> readPage) {
    std::vector<T> all;
    std::optional<QString> cursor;
    QSet<QString> seen;
    for (;;) {
        QCoro::Task<RepositoryPage<T>> call = readPage(RepositoryPageRequest{kInvoiceTargetPageLimit, cursor});
        const RepositoryPage<T> page = co_await std::move(call);
        all.insert(all.end(), page.items().begin(), page.items().end());
        if (all.size() > kMaxInvoiceConfigurationItems) {
            throw FormatException(QStringLiteral("Trop de données de configuration."));
        }
        if (!page.hasMore()) {
            co_return all;
        }
        if (!page.nextCursor() || seen.contains(*page.nextCursor()) || page.items().empty()) {
            throw FormatException(QStringLiteral("Pagination des destinations invalide."));
        }
        cursor = page.nextCursor();
        seen.insert(*cursor);
    }
}

// Where the signed-in user may issue invoices, and which articles may go on
// one target. Reads only; meant to run over the read-only transport. Keeps no
// state between calls. Failures of the organisation reads and the transport
// pass through; malformed replies fail the whole load with FormatException.
class SupabaseInvoiceTargetsLoader {
public:
    static constexpr qsizetype kMaxTargets = 2000;
    static constexpr qsizetype kMaxCatalogItems = 2000;

    explicit SupabaseInvoiceTargetsLoader(LedgraRemoteTransport &readOnlyTransport);

    // The active workspaces of the user, in the order received.
    QCoro::Task<QList<Workspace>> loadAccessibleWorkspaces();
    // One target per active shop of an active brand of an active workspace;
    // the accessible workspaces when none are given. "Trop de destinations de
    // facture." past 2000 targets, "Destination de facture dupliquée." for two
    // with one key.
    QCoro::Task<QList<InvoiceDraftTarget>> loadTargets(std::optional<QList<Workspace>> workspaces = std::nullopt);
    // The articles of the target's brand in its currency: the invoicing
    // catalogue, else the administrative one. Only a refusal to let this
    // member manage the catalogue counts as an empty catalogue; every other
    // failure reaches the caller.
    QCoro::Task<QList<ConnectedImportCatalogItem>> loadCatalog(InvoiceDraftTarget target);

private:
    LedgraRemoteTransport &m_transport;
    SupabaseOrganizationReadRepository m_organization;
};

} // namespace ledgra
