/*
 * Carries table reads and remote function calls from the persistence layer to the backend client.
 * Reads are translated into the client's request type and bounded by a deadline; function calls go
 * either through the read cache or through the write counter. On both routes a
 * `BackendRestException` leaves as `SupabaseRestFailure`, with its fields kept.
 */
#include "integrations/supabase/supabase_ledgra_transport.h"

#include "core/async/with_timeout.h"
#include "core/persistence/ledgra_cached_rpc_policy.h"

namespace ledgra {

namespace {

// The client's REST refusals leave the transport readable by the error mapper.
QCoro::Task<Json> mappable(QCoro::Task<Json> call) {
    try {
        co_return co_await std::move(call);
    } catch (const SupabaseRestFailure &) {
        // Has to precede the base-class handler, which would also match this derived type and wrap
        // it a second time.
        throw;
    } catch (const BackendRestException &error) {
        throw SupabaseRestFailure(error);
    }
}

QCoro::Task<Json> callFunction(LedgraBackendClient &client, RemoteFunction function, Json parameters) {
    QCoro::Task<Json> reply = mappable(client.rpc(std::move(function), std::move(parameters)));
    co_return co_await std::move(reply);
}

BackendFilterOperator backendOperator(RemoteFilterOperator op) {
    switch (op) {
    case RemoteFilterOperator::greaterThan:
        return BackendFilterOperator::greaterThan;
    case RemoteFilterOperator::equal:
        break;
    }
    return BackendFilterOperator::equal;
}

} // namespace

SupabaseRestFailure::SupabaseRestFailure(const BackendRestException &error)
    : BackendRestException(error.httpStatus(), error.code(), error.backendMessage(), error.details(), error.hint()) {}

SupabaseRestFailure::SupabaseRestFailure(int httpStatus, QString code, QString backendMessage)
    : BackendRestException(httpStatus, std::move(code), std::move(backendMessage)) {}

SupabaseLedgraTransport::SupabaseLedgraTransport(LedgraBackendClient &client, LedgraClock &clock)
    : m_client(client), m_clock(clock) {}

LedgraReadCache &SupabaseLedgraTransport::readCache() {
    return LedgraReadCache::attachedTo(m_client, m_clock);
}

QCoro::Task<RemoteRows> SupabaseLedgraTransport::select(RemoteSelectRequest request) {
    BackendSelectRequest backend;
    backend.schema = request.schema;
    backend.relation = request.table;
    backend.columns = request.columns;
    for (const RemoteFilter &filter : request.filters) {
        backend.filters.append(BackendFilter{filter.column, backendOperator(filter.op), filter.value});
    }
    backend.orderBy = request.orderBy;
    backend.limit = request.limit;
    // The deadline runs on the injected clock and encloses the error conversion, so a REST refusal
    // arriving in time still surfaces as `SupabaseRestFailure`.
    QCoro::Task<Json> bounded = withTimeout(mappable(m_client.select(std::move(backend))),
                                            std::chrono::milliseconds(kSelectDeadline),
                                            QStringLiteral("Le serveur Ledgra n'a pas répondu à temps."), m_clock);
    const Json reply = co_await std::move(bounded);
    co_return remoteRowsOf(reply);
}

QCoro::Task<Json> SupabaseLedgraTransport::rpc(RemoteFunction function, Json parameters) {
    LedgraBackendClient &client = m_client;
    const std::optional<BackendSession> session = client.currentSession();
    // Without a session, or with an expired one, even a cacheable function takes the counted path
    // below.
    if (session && !session->isExpiredAt(m_clock.now()) && ledgraRpcIsCached(function)) {
        // Neither a hit nor a load through the cache moves the write generation.
        const QString scope = session->userId + QLatin1Char(':') + session->accessToken;
        // Function and parameters are captured by value, so the loader does not depend on this
        // frame's copies; the client is only referenced and must outlive the load.
        const LedgraReadCache::Loader loader = [&client, function, parameters] {
            return callFunction(client, function, parameters);
        };
        QCoro::Task<LedgraReadCache::SharedJson> cached = readCache().read(function, loader, parameters, scope);
        const LedgraReadCache::SharedJson reply = co_await std::move(cached);
        // The transport hands out values its callers own.
        co_return Json(*reply);
    }
    // Passed as a callable, not a started task, so the request begins only when
    // `ledgraCountWrites` invokes it.
    const std::function<QCoro::Task<Json>()> call = [&client, function, parameters] {
        return callFunction(client, function, parameters);
    };
    QCoro::Task<Json> counted = ledgraCountWrites(function.name, call);
    co_return co_await std::move(counted);
}

} // namespace ledgra
