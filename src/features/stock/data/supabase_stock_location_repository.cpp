/*
 * Reads and writes stock locations in two layers. The public methods only start a static coroutine
 * under the error guard, with a label for the operation; readPage, readOne and write do the remote
 * work and the checks. Decoded rows are compared with the identifiers asked for, even though the
 * query already filters on them. A write ends with a read, so the caller receives the stored row
 * and not the value it passed in. The transport is held by reference and must outlive every
 * running task.
 */
#include "features/stock/data/supabase_stock_location_repository.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/postgrest_repository_error_mapper.h"
#include "features/stock/data/stock_remote_codec.h"
#include "features/stock/data/stock_remote_paging.h"

namespace ledgra {

namespace {

const QString kList = QStringLiteral("liste des emplacements");
const QString kRead = QStringLiteral("lecture emplacement");
const QString kWrite = QStringLiteral("écriture emplacement");

// toStdString encodes as UTF-8, which is the encoding the JSON library expects in its strings.
std::string utf8(const QString &text) {
    return text.toStdString();
}

} // namespace

// Shared by readPage and readOne, whose rows are both decoded by StockRemoteMapper::location, so a
// change here affects both reads.
const QString SupabaseStockLocationRepository::kColumns =
    QStringLiteral("id,workspace_id,store_id,code,name,kind,allow_negative_stock,is_active,created_at,updated_at");

QCoro::Task<RepositoryPage<StockLocation>> SupabaseStockLocationRepository::list(RepositoryPageRequest request,
                                                                                 StoreId storeId,
                                                                                 WorkspaceId workspaceId) {
    LedgraRemoteTransport &transport = m_transport;
    // Captures copies of the arguments and a reference to the transport, but not this, so the read
    // does not use the repository object once it has started.
    const auto read = [&transport, request, storeId, workspaceId] {
        return readPage(transport, request, storeId, workspaceId);
    };
    QCoro::Task<RepositoryPage<StockLocation>> guarded = PostgrestRepositoryErrorMapper::guard(kList, read);
    co_return co_await std::move(guarded);
}

QCoro::Task<std::optional<StockLocation>> SupabaseStockLocationRepository::findById(StockLocationId locationId,
                                                                                    WorkspaceId workspaceId) {
    LedgraRemoteTransport &transport = m_transport;
    const auto read = [&transport, locationId, workspaceId] { return readOne(transport, locationId, workspaceId); };
    QCoro::Task<std::optional<StockLocation>> guarded = PostgrestRepositoryErrorMapper::guard(kRead, read);
    co_return co_await std::move(guarded);
}

QCoro::Task<StockLocation> SupabaseStockLocationRepository::upsertIdempotently(StockLocation location) {
    LedgraRemoteTransport &transport = m_transport;
    // Calls write, which reads back through readOne and not findById. The whole sequence therefore
    // runs under one guard, and a failure of the final read is reported under the write label.
    const auto run = [&transport, location] { return write(transport, location); };
    QCoro::Task<StockLocation> guarded = PostgrestRepositoryErrorMapper::guard(kWrite, run);
    co_return co_await std::move(guarded);
}

QCoro::Task<RepositoryPage<StockLocation>> SupabaseStockLocationRepository::readPage(LedgraRemoteTransport &transport,
                                                                                     RepositoryPageRequest request,
                                                                                     StoreId storeId,
                                                                                     WorkspaceId workspaceId) {
    // The codec's result is kept because it is used twice, in the query filters and in the
    // comparison with each decoded row, so both work on the same spelling.
    const QString workspace = StockRemoteCodec::uuid(workspaceId, QStringLiteral("workspaceId"));
    const QString store = StockRemoteCodec::uuid(storeId, QStringLiteral("storeId"));
    // Lives in this coroutine until the co_await below has finished, so the loading task can use
    // it while suspended.
    StockRemotePageLoader pages(transport);
    const auto decode = [workspace, store](const Json &row) {
        StockLocation location = StockRemoteMapper::location(row);
        // A row from another workspace or shop throws; it is not skipped. A location without a
        // shop is refused too, and that test must come before storeId() is dereferenced.
        if (location.workspaceId().value() != workspace || !location.storeId() ||
            location.storeId()->value() != store) {
            throw FormatException(QStringLiteral("Emplacement hors contexte"));
        }
        return location;
    };
    QCoro::Task<RepositoryPage<StockLocation>> loading =
        pages.load(QStringLiteral("locations"), kColumns, QStringLiteral("id"), QStringLiteral("id"),
                   {{QStringLiteral("workspace_id"), workspace, RemoteFilterOperator::equal},
                    {QStringLiteral("store_id"), store, RemoteFilterOperator::equal}},
                   request, decode);
    co_return co_await std::move(loading);
}

QCoro::Task<std::optional<StockLocation>>
SupabaseStockLocationRepository::readOne(LedgraRemoteTransport &transport, StockLocationId locationId,
                                         WorkspaceId workspaceId) {
    const QString workspace = StockRemoteCodec::uuid(workspaceId, QStringLiteral("workspaceId"));
    const QString id = StockRemoteCodec::uuid(locationId, QStringLiteral("locationId"));
    RemoteSelectRequest request{QStringLiteral("kelvro"),
                                QStringLiteral("locations"),
                                kColumns,
                                QStringLiteral("id"),
                                1,
                                {{QStringLiteral("workspace_id"), workspace, RemoteFilterOperator::equal},
                                 {QStringLiteral("id"), id, RemoteFilterOperator::equal}}};
    QCoro::Task<RemoteRows> selecting = transport.select(std::move(request));
    const RemoteRows rows = co_await std::move(selecting);
    // No matching row is a normal result here, not an error. write gives the same result another
    // meaning and throws.
    if (rows.empty()) {
        co_return std::nullopt;
    }
    StockLocation location = StockRemoteMapper::location(rows.front());
    // The shop is not compared, because the caller names none. A location without a shop can
    // therefore be read by its identifier, although readPage would refuse it.
    if (location.workspaceId().value() != workspace || location.id().value() != id) {
        throw FormatException(QStringLiteral("Emplacement hors contexte"));
    }
    co_return location;
}

QCoro::Task<StockLocation> SupabaseStockLocationRepository::write(LedgraRemoteTransport &transport,
                                                                  StockLocation location) {
    const QString workspace = StockRemoteCodec::uuid(location.workspaceId(), QStringLiteral("workspaceId"));
    const QString id = StockRemoteCodec::uuid(location.id(), QStringLiteral("locationId"));
    // A location may belong to no shop; p_store_id is then still sent, as null.
    Json store = nullptr;
    if (location.storeId()) {
        store = utf8(StockRemoteCodec::uuid(*location.storeId(), QStringLiteral("storeId")));
    }
    // The code, the name and the idempotency key are trimmed, so " k1 " and "k1" are sent as the
    // same key. The kind travels as text, not as its enum number.
    Json parameters{{"p_workspace_id", utf8(workspace)},
                    {"p_location_id", utf8(id)},
                    {"p_store_id", store},
                    {"p_code", utf8(location.code().trimmed())},
                    {"p_name", utf8(location.name().trimmed())},
                    {"p_kind", utf8(stockLocationKindText(location.kind()))},
                    {"p_allow_negative_stock", location.allowNegativeStock()},
                    {"p_is_active", location.isActive()},
                    {"p_idempotency_key", utf8(location.idempotencyKey().trimmed())}};
    QCoro::Task<Json> calling = transport.rpc(
        RemoteFunction{QStringLiteral("kelvro"), QStringLiteral("upsert_stock_location_v1")}, std::move(parameters));
    const Json reply = co_await std::move(calling);
    // The answer must name the location written before anything is read back.
    if (StockRemoteCodec::uuidResult(reply) != id) {
        throw FormatException(QStringLiteral("Identité emplacement incohérente"));
    }
    // By now the remote function has answered, so an error from here on does not mean that nothing
    // was written. Repeating the call with the same location sends the same idempotency key.
    QCoro::Task<std::optional<StockLocation>> reading = readOne(transport, location.id(), location.workspaceId());
    std::optional<StockLocation> written = co_await std::move(reading);
    // The function has just confirmed this identifier, so finding no row is an inconsistency and
    // not an ordinary absence.
    if (!written) {
        throw FormatException(QStringLiteral("Emplacement distant absent"));
    }
    co_return std::move(*written);
}

} // namespace ledgra
