#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/ledgra_session_probe.h"
#include "features/stock/application/stock_page_composition.h"
#include "features/stock/data/supabase_stock_location_repository.h"
#include "features/stock/domain/stock_location.h"
#include "features/stock/domain/stock_records.h"
#include "features/stores/domain/store.h"
#include "features/workspaces/data/supabase_organization_read_repository.h"
#include "features/workspaces/domain/workspace.h"

#include <qcoro/qcorotask.h>

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

namespace ledgra {

// The composition the read-only backend loader gives: nothing of its own.
class SupabaseStockPageComposition : public StockPageComposition {
public:
    using StockPageComposition::StockPageComposition;

    // The remoteReadOnly composition with the disabled action handler.
    static SupabaseStockPageComposition readOnly(StockContextCatalog catalog, std::shared_ptr<StockPageLoader> loader,
                                                 StockPolicyFor policyFor);
};

// The user's workspaces' brands, shops and locations. A workspace's reads run
// one after another, up to four workspaces at a time.
class StockBootstrapDirectory {
public:
    static constexpr qint64 kMaxBrands = 1000;
    static constexpr qint64 kMaxShops = 2000;
    static constexpr qint64 kMaxLocations = 5000;

    struct Result {
        std::vector<Store> shops;              // active shops, workspace order then read order
        std::vector<StockLocation> locations;  // active locations of those shops
        QList<WorkspaceId> withActiveBrand;
    };

    StockBootstrapDirectory(std::function<void()> onReadFailure, OrganizationReadRepository &organisation,
                            SupabaseStockLocationRepository &locations);

    // Every read failure calls the read-failure operation and passes on.
    QCoro::Task<Result> load(std::vector<Workspace> workspaces);

private:
    std::function<void()> m_onReadFailure;
    OrganizationReadRepository &m_organisation;
    SupabaseStockLocationRepository &m_locations;
};

// The names of the stock-kept articles of the workspaces, by lower-case id.
class StockBootstrapItemDisplays {
public:
    static constexpr int kPageLimit = 200;
    static constexpr qsizetype kMaxItems = 10'000;

    StockBootstrapItemDisplays(LedgraRemoteTransport &transport, std::function<void()> onReadFailure);

    QCoro::Task<QHash<QString, StockItemDisplay>> load(QList<WorkspaceId> workspaces);

    // One page of catalog_items rows of the workspace (its lower-case UUID)
    // added to `items`; the id of the page's last kept row when another page
    // follows, else none. StateException or FormatException for a bad page.
    static std::optional<QString> decodePage(const RemoteRows &rows, const QString &workspaceId,
                                             QHash<QString, StockItemDisplay> &items);

private:
    LedgraRemoteTransport &m_transport;
    std::function<void()> m_onReadFailure;
};

// Reads, through the read-only transport, the signed-in user's active
// workspaces with their brands, shops, locations and stock-kept article
// names, and builds the remoteReadOnly composition: a catalog, a policy that
// grants `read` within the shops read, and the page loader. Every read is
// bounded; a volume beyond a limit fails the load instead of cutting it.
class SupabaseStockReadOnlyCompositionLoader {
public:
    static constexpr qint64 kMaxWorkspaces = 100;

    // Wraps `transport` in the read-only transport with the probe.
    static std::shared_ptr<SupabaseStockReadOnlyCompositionLoader>
    fromTransport(std::function<void()> onReadFailure, LedgraSessionProbe &probe,
                  std::shared_ptr<LedgraRemoteTransport> transport);

    // Fails with the first failure met; the read-failure callback fires at
    // most once per load.
    QCoro::Task<SupabaseStockPageComposition> load();

private:
    SupabaseStockReadOnlyCompositionLoader(std::shared_ptr<LedgraRemoteTransport> readOnly,
                                           std::function<void()> onReadFailure);

    std::shared_ptr<LedgraRemoteTransport> m_transport; // the read-only one, keeping its inner alive
    std::shared_ptr<SupabaseOrganizationReadRepository> m_organisation;
    std::shared_ptr<SupabaseStockLocationRepository> m_locations;
    std::function<void()> m_onReadFailure;
};

} // namespace ledgra
