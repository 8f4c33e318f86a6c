#pragma once

#include "core/domain/entity_id.h"
#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/catalog/domain/shop_store_identity.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace ledgra {

// The workspace-wide directory of connected shop stores, with their logos.
class ShopStoreCatalogRepository {
public:
    static constexpr int kPageSize = 100;
    static constexpr int kMaxPages = 1000;

    explicit ShopStoreCatalogRepository(LedgraRemoteTransport &transport) : m_transport(transport) {}

    // Every authorised, active store of the workspace in directory order. A bad
    // row or a broken pagination fails the whole read.
    QCoro::Task<ShopStoreDirectory> readWorkspace(WorkspaceId workspaceId);
    QCoro::Task<ShopStoreDirectory> read(InvoiceDraftTarget target);

    // The value itself when it is a logo address that may be shown: https, a
    // dotted host name that is neither local nor numeric, no user information,
    // query or fragment, no port but 443; else none.
    static std::optional<QString> publicLogoUrl(const Json &value);

    // One page of the directory read, added to `result`; the next cursor, or
    // none on the last page. `seenStores` and `seenCursors` span the pages.
    struct PageState {
        std::vector<ShopStoreDirectory::Entry> result;
        QSet<QString> seenStores;
        QSet<QString> seenCursors;
    };
    static std::optional<QString> decodePage(const Json &reply, const QString &workspaceId,
                                             const std::optional<QString> &cursor, PageState &state);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
