/*
 * Builds the read-only stock composition in stages, each feeding the next. It collects the
 * workspaces and keeps the active ones, reads their brands, shops and locations, then reads the
 * article names of those workspaces that have an active brand. Workspaces are read side by side
 * through a bounded map, and totals and duplicates are checked once the partial results are
 * merged. The final step turns the results into a context catalog, a policy and an article lookup,
 * the last two owning copies of their data so that they work after the load has ended. The
 * transport beneath is the read-only wrapper from start to finish.
 */
#include "features/stock/data/supabase_stock_read_only_composition_loader.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/bounded_async_map.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "core/persistence/repository_errors.h"
#include "features/stock/data/stock_remote_paging.h"
#include "features/stock/data/supabase_stock_page_loader.h"

#include <QSet>

namespace ledgra {

namespace {

using Values = LedgraRemoteValueCodec;

const QString kTooMuch = QStringLiteral("Trop de données dans la composition DB02.");
const QString kTooManyItems = QStringLiteral("Trop d’articles dans la composition DB02.");
const QString kDuplicateItem = QStringLiteral("Article Kelvro dupliqué.");

[[noreturn]] void refuse(const QString &message) {
    throw StateException(message);
}

// What one workspace's directory read gives.
struct WorkspaceDirectory {
    // Decides whether the workspace's articles are read later on; one active brand is enough, even
    // if it has no shop.
    bool hasActiveBrand = false;
    // These three counts cover what was read, inactive entries included, because the limits bound
    // the volume read and not the volume kept.
    qint64 brands = 0;
    qint64 shops = 0;
    qint64 locations = 0;
    std::vector<Store> keptShops;
    std::vector<StockLocation> keptLocations;
};

// Calls `onReadFailure` when the task fails, then passes the failure on.
template <typename T>
QCoro::Task<T> reportingFailure(QCoro::Task<T> task, std::function<void()> onReadFailure) {
    // The failure is kept and rethrown after the callback has run, so the caller gets the original
    // exception. The task is awaited inside the try block; handing it back unawaited would let its
    // failure slip past the handler.
    std::exception_ptr failure;
    try {
        co_return co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (onReadFailure) {
        onReadFailure();
    }
    std::rethrow_exception(failure);
}

// Walks brands, then shops, then locations, one read at a time. The repositories are held by
// reference across every await, so the caller keeps them alive until the task is done; the
// workspace id is a copy owned by the frame.
QCoro::Task<WorkspaceDirectory> readWorkspaceDirectory(OrganizationReadRepository &organisation,
                                                       SupabaseStockLocationRepository &locations,
                                                       WorkspaceId workspaceId) {
    WorkspaceDirectory result;
    const auto fetchBrands = [&organisation, workspaceId](RepositoryPageRequest request) {
        return organisation.listBusinessProfiles(workspaceId, std::move(request));
    };
    QCoro::Task<std::vector<BusinessProfile>> collectingBrands =
        StockRepositoryPageCollector::collect(fetchBrands, StockBootstrapDirectory::kMaxBrands);
    const std::vector<BusinessProfile> brands = co_await std::move(collectingBrands);
    result.brands = qint64(brands.size());
    for (const BusinessProfile &brand : brands) {
        // An inactive brand has already been counted, but its shops are not read.
        if (!brand.isActive()) {
            continue;
        }
        result.hasActiveBrand = true;
        const BusinessProfileId brandId = brand.id();
        const auto fetchShops = [&organisation, workspaceId, brandId](RepositoryPageRequest request) {
            return organisation.listStores(workspaceId, brandId, std::move(request));
        };
        // The collector gets what is left of the limit, not the full limit: after 1,500 shops from
        // earlier brands, the next brand may bring 500 of the 2,000.
        QCoro::Task<std::vector<Store>> collectingShops =
            StockRepositoryPageCollector::collect(fetchShops, StockBootstrapDirectory::kMaxShops - result.shops);
        const std::vector<Store> shops = co_await std::move(collectingShops);
        result.shops += qint64(shops.size());
        for (const Store &shop : shops) {
            if (!shop.isActive()) {
                continue;
            }
            result.keptShops.push_back(shop);
            const StoreId storeId = shop.id();
            const auto fetchLocations = [&locations, workspaceId, storeId](RepositoryPageRequest request) {
                return locations.list(std::move(request), storeId, workspaceId);
            };
            // Same running allowance as for shops, here shared by the locations of all the
            // workspace's active shops.
            QCoro::Task<std::vector<StockLocation>> collectingLocations = StockRepositoryPageCollector::collect(
                fetchLocations, StockBootstrapDirectory::kMaxLocations - result.locations);
            const std::vector<StockLocation> shopLocations = co_await std::move(collectingLocations);
            result.locations += qint64(shopLocations.size());
            for (const StockLocation &location : shopLocations) {
                if (location.isActive()) {
                    result.keptLocations.push_back(location);
                }
            }
        }
    }
    co_return result;
}

// Without a SKU the label comes from the id: "3fa85f64-5717-…" gives "ITEM-3FA85F64".
QString itemLabel(const std::optional<QString> &sku, const QString &id) {
    return sku ? *sku : QStringLiteral("ITEM-") + id.left(8).toUpper();
}

// Reads the articles page by page, each request starting after the last id kept. New rows go
// straight into `items`, which decodePage also uses to spot an id that comes back on a later page.
QCoro::Task<QHash<QString, StockItemDisplay>> readWorkspaceItems(LedgraRemoteTransport &transport,
                                                                 WorkspaceId workspaceId) {
    const QString workspace = Values::uuid(workspaceId.value(), QStringLiteral("workspaceId"));
    QHash<QString, StockItemDisplay> items;
    std::optional<QString> cursor;
    QSet<QString> usedCursors;
    for (;;) {
        // Asks for one row more than a page holds; the extra row tells that another page follows.
        // With 450 articles the requests return 201, 201 and 50 rows, of which 200, 200 and 50 are
        // kept.
        RemoteSelectRequest request{QStringLiteral("ledgra"),
                                    QStringLiteral("catalog_items"),
                                    QStringLiteral("id,workspace_id,sku,name"),
                                    QStringLiteral("id"),
                                    StockBootstrapItemDisplays::kPageLimit + 1,
                                    {{QStringLiteral("workspace_id"), workspace, RemoteFilterOperator::equal},
                                     {QStringLiteral("track_stock"), QStringLiteral("true"), RemoteFilterOperator::equal},
                                     {QStringLiteral("is_active"), QStringLiteral("true"), RemoteFilterOperator::equal}}};
        if (cursor) {
            request.filters.append({QStringLiteral("id"), *cursor, RemoteFilterOperator::greaterThan});
        }
        QCoro::Task<RemoteRows> selecting = transport.select(std::move(request));
        const RemoteRows rows = co_await std::move(selecting);
        const std::optional<QString> next = StockBootstrapItemDisplays::decodePage(rows, workspace, items);
        if (!next) {
            co_return items;
        }
        const QString lastId = *next;
        // A cursor must be new, or the loop could go round the same pages without end. On the
        // first page `cursor` is empty and equals no id.
        if (lastId == cursor || usedCursors.contains(lastId)) {
            refuse(QStringLiteral("Curseur catalogue distant invalide."));
        }
        usedCursors.insert(lastId);
        cursor = lastId;
    }
}

// The read-only transport over the given one, keeping it alive.
struct ReadOnlyHolder {
    // `this->inner` is needed: plain `inner` names the parameter, which is null once it has been
    // moved from.
    ReadOnlyHolder(std::shared_ptr<LedgraRemoteTransport> inner, LedgraSessionProbe &probe)
        : inner(std::move(inner)), readOnly(*this->inner, probe) {}
    // Must stay declared before `readOnly`, which is built from a reference to it and has to be
    // destroyed first.
    std::shared_ptr<LedgraRemoteTransport> inner;
    ReadOnlyLedgraRemoteTransport readOnly;
};

} // namespace

SupabaseStockPageComposition SupabaseStockPageComposition::readOnly(StockContextCatalog catalog,
                                                                    std::shared_ptr<StockPageLoader> loader,
                                                                    StockPolicyFor policyFor) {
    return SupabaseStockPageComposition(std::move(catalog), std::move(loader), std::move(policyFor),
                                        StockPageRuntimeMode::remoteReadOnly);
}

StockBootstrapDirectory::StockBootstrapDirectory(std::function<void()> onReadFailure,
                                                 OrganizationReadRepository &organisation,
                                                 SupabaseStockLocationRepository &locations)
    : m_onReadFailure(std::move(onReadFailure)), m_organisation(organisation), m_locations(locations) {}

// Copies what it needs from the members before the first await, so the suspended load no longer
// depends on this object. The two repositories are still used by reference and must outlive it.
QCoro::Task<StockBootstrapDirectory::Result> StockBootstrapDirectory::load(std::vector<Workspace> workspaces) {
    OrganizationReadRepository &organisation = m_organisation;
    SupabaseStockLocationRepository &locations = m_locations;
    const std::function<void()> onReadFailure = m_onReadFailure;
    // The ids are set aside because `workspaces` is moved into the map below. Entry i of the
    // results is matched with id i.
    QList<WorkspaceId> ids;
    for (const Workspace &workspace : workspaces) {
        ids.append(workspace.id());
    }
    const auto readOne = [&organisation, &locations, onReadFailure](const Workspace &workspace) {
        return reportingFailure(readWorkspaceDirectory(organisation, locations, workspace.id()), onReadFailure);
    };
    QCoro::Task<std::vector<WorkspaceDirectory>> reading = boundedAsyncMap(std::move(workspaces), readOne);
    const std::vector<WorkspaceDirectory> directories = co_await std::move(reading);

    Result result;
    qint64 brands = 0;
    qint64 shops = 0;
    qint64 locationCount = 0;
    // Each workspace was held to the limits on its own, so the sums are checked again here: two
    // workspaces with 600 brands each pass alone, but their 1,200 exceed the 1,000 allowed.
    for (const WorkspaceDirectory &directory : directories) {
        brands += directory.brands;
        shops += directory.shops;
        locationCount += directory.locations;
        if (brands > kMaxBrands || shops > kMaxShops || locationCount > kMaxLocations) {
            refuse(kTooMuch);
        }
    }
    // Merges in workspace order, once the totals of all workspaces are known to fit.
    for (std::size_t i = 0; i < directories.size(); ++i) {
        const WorkspaceDirectory &directory = directories[i];
        if (directory.hasActiveBrand) {
            result.withActiveBrand.append(ids[qsizetype(i)]);
        }
        result.shops.insert(result.shops.end(), directory.keptShops.begin(), directory.keptShops.end());
        result.locations.insert(result.locations.end(), directory.keptLocations.begin(),
                                directory.keptLocations.end());
    }
    co_return result;
}

StockBootstrapItemDisplays::StockBootstrapItemDisplays(LedgraRemoteTransport &transport,
                                                       std::function<void()> onReadFailure)
    : m_transport(transport), m_onReadFailure(std::move(onReadFailure)) {}

// Reads the workspaces side by side into separate maps, so concurrent reads share no container,
// and merges them afterwards.
QCoro::Task<QHash<QString, StockItemDisplay>> StockBootstrapItemDisplays::load(QList<WorkspaceId> workspaces) {
    LedgraRemoteTransport &transport = m_transport;
    const std::function<void()> onReadFailure = m_onReadFailure;
    const auto readOne = [&transport, onReadFailure](const WorkspaceId &workspace) {
        return reportingFailure(readWorkspaceItems(transport, workspace), onReadFailure);
    };
    QCoro::Task<std::vector<QHash<QString, StockItemDisplay>>> reading =
        boundedAsyncMap(std::vector<WorkspaceId>(workspaces.cbegin(), workspaces.cend()), readOne);
    const std::vector<QHash<QString, StockItemDisplay>> perWorkspace = co_await std::move(reading);
    QHash<QString, StockItemDisplay> merged;
    for (const QHash<QString, StockItemDisplay> &items : perWorkspace) {
        for (auto it = items.cbegin(); it != items.cend(); ++it) {
            // The finished lookup goes by article id alone, without a workspace. Two workspaces
            // giving the same id would make the name ambiguous, so the load is refused instead of
            // letting one overwrite the other.
            if (merged.contains(it.key())) {
                refuse(kDuplicateItem);
            }
            merged.insert(it.key(), it.value());
        }
        // Each map respects the limit by itself, but 6,000 and 5,000 articles together do not.
        if (merged.size() > kMaxItems) {
            refuse(kTooManyItems);
        }
    }
    co_return merged;
}

std::optional<QString> StockBootstrapItemDisplays::decodePage(const RemoteRows &rows, const QString &workspace,
                                                             QHash<QString, StockItemDisplay> &items) {
    // The request asked for 201 rows at most, so a longer answer did not respect its limit.
    if (rows.size() > std::size_t(kPageLimit) + 1) {
        refuse(QStringLiteral("Pagination catalogue distante invalide."));
    }
    // Row 201 is not decoded here; it is read again as the first row of the next page.
    const std::size_t kept = std::min(rows.size(), std::size_t(kPageLimit));
    QString lastId;
    for (std::size_t i = 0; i < kept; ++i) {
        const Json &row = rows[i];
        // The conditional yields a temporary, which this reference keeps alive. A missing key
        // becomes a null value and is refused below.
        const Json &rowWorkspace = row.contains("workspace_id") ? row.at("workspace_id") : Json();
        bool sameWorkspace = false;
        if (rowWorkspace.is_string() && !jsonToQString(rowWorkspace).trimmed().isEmpty()) {
            // A malformed UUID is treated like a foreign one: `sameWorkspace` stays false and the
            // row is refused with the same message.
            try {
                sameWorkspace = Values::uuid(jsonToQString(rowWorkspace), QStringLiteral("workspace_id")) ==
                                workspace;
            } catch (const FormatException &) {
            }
        }
        if (!sameWorkspace) {
            refuse(QStringLiteral("Article retourné hors workspace."));
        }
        const QString id = Values::rowUuid(row, "id");
        const std::optional<QString> sku = Values::optionalText(row, "sku");
        const QString name = Values::text(row, "name");
        // `items` carries over from page to page, so this catches an id repeated on a later page
        // as well as within this one.
        if (items.contains(id)) {
            refuse(kDuplicateItem);
        }
        items.insert(id, StockItemDisplay{itemLabel(sku, id), name});
        if (items.size() > kMaxItems) {
            refuse(kTooManyItems);
        }
        lastId = id;
    }
    // Exactly 200 rows, or none at all, means the end. With 201 the result is the id of row 200,
    // the last one kept.
    if (rows.size() <= std::size_t(kPageLimit)) {
        return std::nullopt;
    }
    return lastId;
}

std::shared_ptr<SupabaseStockReadOnlyCompositionLoader>
SupabaseStockReadOnlyCompositionLoader::fromTransport(std::function<void()> onReadFailure, LedgraSessionProbe &probe,
                                                      std::shared_ptr<LedgraRemoteTransport> transport) {
    auto holder = std::make_shared<ReadOnlyHolder>(std::move(transport), probe);
    // An aliasing pointer: it points at the read-only transport but shares ownership of the whole
    // holder, so the wrapped transport lives as long as any copy of it.
    std::shared_ptr<LedgraRemoteTransport> readOnly(holder, &holder->readOnly);
    // The constructor is private, out of reach of std::make_shared.
    return std::shared_ptr<SupabaseStockReadOnlyCompositionLoader>(
        new SupabaseStockReadOnlyCompositionLoader(std::move(readOnly), std::move(onReadFailure)));
}

// Both repositories are built from `*m_transport`, so that member has to stay declared ahead of
// them.
SupabaseStockReadOnlyCompositionLoader::SupabaseStockReadOnlyCompositionLoader(
    std::shared_ptr<LedgraRemoteTransport> readOnly, std::function<void()> onReadFailure)
    : m_transport(std::move(readOnly)),
      m_organisation(std::make_shared<SupabaseOrganizationReadRepository>(*m_transport)),
      m_locations(std::make_shared<SupabaseStockLocationRepository>(*m_transport)),
      m_onReadFailure(std::move(onReadFailure)) {}

QCoro::Task<SupabaseStockPageComposition> SupabaseStockReadOnlyCompositionLoader::load() {
    // Held by the frame: a load outlives nothing it reads through.
    const std::shared_ptr<LedgraRemoteTransport> transport = m_transport;
    const std::shared_ptr<SupabaseOrganizationReadRepository> organisation = m_organisation;
    const std::shared_ptr<SupabaseStockLocationRepository> locations = m_locations;
    const std::function<void()> onReadFailure = m_onReadFailure;

    const auto fetchWorkspaces = [organisation](RepositoryPageRequest request) {
        return organisation->listWorkspaces(std::move(request));
    };
    QCoro::Task<std::vector<Workspace>> collecting = StockRepositoryPageCollector::collect(
        fetchWorkspaces, kMaxWorkspaces, SupabaseOrganizationReadRepository::kMaxWorkspacePage);
    const std::vector<Workspace> all = co_await std::move(collecting);
    std::vector<Workspace> workspaces;
    // Inactive workspaces are dropped here, so nothing more is read for them and they do not
    // appear among the options.
    for (const Workspace &workspace : all) {
        if (workspace.isActive()) {
            workspaces.push_back(workspace);
        }
    }

    // The callback is copied into several wrappers, and several workspaces may fail at once. A
    // shared flag makes all copies see the same state; a plain captured bool would be separate in
    // each copy. It is set before the call, so a nested failure does not call again.
    auto reported = std::make_shared<bool>(false);
    const std::function<void()> readFailure = [reported, onReadFailure] {
        if (!*reported) {
            *reported = true;
            if (onReadFailure) {
                onReadFailure();
            }
        }
    };

    StockBootstrapDirectory directory(readFailure, *organisation, *locations);
    // The outer wrapper also reports the refusal of the totals, which is raised outside the
    // per-workspace reads. `workspaces` is passed as a copy because the options below still need
    // it.
    QCoro::Task<StockBootstrapDirectory::Result> readingDirectory =
        reportingFailure(directory.load(workspaces), readFailure);
    const StockBootstrapDirectory::Result found = co_await std::move(readingDirectory);

    StockBootstrapItemDisplays displays(*transport, readFailure);
    QCoro::Task<QHash<QString, StockItemDisplay>> readingItems = displays.load(found.withActiveBrand);
    const QHash<QString, StockItemDisplay> items = co_await std::move(readingItems);

    QSet<QString> seen;
    // Ids must be unique within one kind. `seen` is cleared between kinds, so a shop and a
    // location may share an id.
    const auto unique = [&seen](const QString &id, const char *what) {
        if (seen.contains(id)) {
            refuse(QStringLiteral("Identifiant ") + QString::fromLatin1(what) + QStringLiteral(" dupliqué."));
        }
        seen.insert(id);
    };
    QList<StockWorkspaceOption> workspaceOptions;
    for (const Workspace &workspace : workspaces) {
        unique(workspace.id().value(), "workspace");
        workspaceOptions.append({workspace.id().value(), workspace.name()});
    }
    seen.clear();
    QList<StockStoreOption> storeOptions;
    // Holds workspace and shop id joined by a null character. Without the separator, "ab" with "c"
    // and "a" with "bc" would give the same key.
    QSet<QString> scope;
    for (const Store &shop : found.shops) {
        unique(shop.id().value(), "boutique");
        storeOptions.append({shop.id().value(), shop.workspaceId().value(), shop.name(), std::nullopt});
        scope.insert(shop.workspaceId().value() + QChar(u'\0') + shop.id().value());
    }
    seen.clear();
    QList<StockLocationOption> locationOptions;
    for (const StockLocation &location : found.locations) {
        unique(location.id().value(), "emplacement");
        // A location without a shop has no place in the options, though its id still takes part in
        // the duplicate check.
        if (location.storeId()) {
            locationOptions.append(
                {location.id().value(), location.storeId()->value(), location.name(), stockLocationKindLabel(location.kind())});
        }
    }

    // Owns a copy of `scope`, since the policy is asked after this frame is gone. A shop grants
    // reading only together with its own workspace; any other pair is unavailable.
    const StockPolicyFor policyFor = [scope](const QString &workspaceId, const QString &storeId) {
        return scope.contains(workspaceId + QChar(u'\0') + storeId) ? StockAccessPolicy::readOnly()
                                                                     : StockAccessPolicy::unavailable();
    };
    // Keys are lower-case, hence the conversion. Articles that are inactive or not stock-kept were
    // filtered out of the read, so asking for one throws instead of giving a placeholder name.
    const StockItemLookup lookup = [items](const CatalogItemId &id) {
        const auto found = items.constFind(id.value().toLower());
        if (found == items.constEnd()) {
            throw StateException(QStringLiteral("Article Kelvro indisponible dans la portée RLS."));
        }
        return *found;
    };
    // The page loader receives the read-only transport, so its later reads pass through the same
    // wrapper as this load.
    co_return SupabaseStockPageComposition::readOnly(
        StockContextCatalog(std::move(locationOptions), std::move(storeOptions), std::move(workspaceOptions)),
        SupabaseStockPageLoader::fromTransport(lookup, transport), policyFor);
}

} // namespace ledgra
