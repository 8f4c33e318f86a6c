/*
 * Wraps another transport and ties it to one user id: verify asks the session probe before the
 * inner call and again after it, and an answer is returned only when both checks pass. rpc also
 * sends the call through an error guard that pathOf picks from the function's schema and name,
 * while select has none. The inner transport and the probe are held by reference, so they must
 * outlive this object and its running calls.
 */
#include "features/stock/data/stock_retail_session_transport.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/postgrest_repository_error_mapper.h"
#include "features/stock/data/stock_error_mapping.h"

namespace ledgra {

namespace {

// The snapshot is compared even after requireValidSession has passed, since a valid session may
// belong to another user. The id is taken by value so that it stays in the coroutine frame across
// both awaits.
QCoro::Task<void> verify(LedgraSessionProbe &probe, QString expectedUserId) {
    QCoro::Task<void> requiring = probe.requireValidSession();
    co_await std::move(requiring);
    QCoro::Task<LedgraSessionSnapshot> reading = probe.snapshot();
    const LedgraSessionSnapshot snapshot = co_await std::move(reading);
    if (!snapshot.isValid() || snapshot.userId() != expectedUserId) {
        throw FormatException(QStringLiteral("Session modifiée. Rechargez votre espace."));
    }
}

enum class RpcPath { directory, binding, general };

RpcPath pathOf(const RemoteFunction &function) {
    if (function.schema == u"kelvro" && function.name == u"read_stock_shops_v1") {
        return RpcPath::directory;
    }
    if (function.schema == u"kelvro" && function.name == u"ensure_stock_shop_v1") {
        return RpcPath::binding;
    }
    return RpcPath::general;
}

} // namespace

StockRetailSessionTransport::StockRetailSessionTransport(LedgraRemoteTransport &inner, LedgraSessionProbe &probe,
                                                         QString expectedUserId)
    : m_inner(inner), m_probe(probe), m_expectedUserId(std::move(expectedUserId)) {}

QCoro::Task<void> StockRetailSessionTransport::verifySession() {
    QCoro::Task<void> verifying = verify(m_probe, m_expectedUserId);
    co_await std::move(verifying);
}

QCoro::Task<RemoteRows> StockRetailSessionTransport::select(RemoteSelectRequest request) {
    // The members are taken into locals before the first await, so the resumed body no longer
    // reads this object.
    LedgraRemoteTransport &inner = m_inner;
    LedgraSessionProbe &probe = m_probe;
    const QString expected = m_expectedUserId;
    QCoro::Task<void> before = verify(probe, expected);
    co_await std::move(before);
    QCoro::Task<RemoteRows> selecting = inner.select(std::move(request));
    RemoteRows rows = co_await std::move(selecting);
    QCoro::Task<void> after = verify(probe, expected);
    co_await std::move(after);
    co_return rows;
}

QCoro::Task<Json> StockRetailSessionTransport::rpc(RemoteFunction function, Json parameters) {
    LedgraRemoteTransport &inner = m_inner;
    LedgraSessionProbe &probe = m_probe;
    const QString expected = m_expectedUserId;
    QCoro::Task<void> before = verify(probe, expected);
    co_await std::move(before);

    const auto call = [&inner, &function, &parameters] { return inner.rpc(function, parameters); };
    const RpcPath path = pathOf(function);
    Json answer;
    // A handler cannot contain co_await, so the failure is kept here and dealt with after the try
    // block.
    std::exception_ptr failure;
    try {
        if (path == RpcPath::directory) {
            QCoro::Task<Json> reading = StockShopDirectoryAccess::guard(call);
            answer = co_await std::move(reading);
        } else if (path == RpcPath::binding) {
            QCoro::Task<Json> binding = StockShopBindingDeferred::guard(call);
            answer = co_await std::move(binding);
        } else {
            // The inventory mapper sits innermost and sees a failure first; the shared mapper gets
            // what leaves it.
            const auto inventory = [&call] { return StockInventoryServerErrorMapper::guard(call); };
            QCoro::Task<Json> general = PostgrestRepositoryErrorMapper::guard(QStringLiteral("opération stock"), inventory);
            answer = co_await std::move(general);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A marker leaves only for the user it was asked for.
        if (isFailureOf<StockShopAccessDenied>(failure) || isFailureOf<StockShopBindingDeferred>(failure)) {
            // If this check throws, its failure replaces the marker. Other failures are rethrown
            // without a second check.
            QCoro::Task<void> recheck = verify(probe, expected);
            co_await std::move(recheck);
        }
        std::rethrow_exception(failure);
    }
    QCoro::Task<void> after = verify(probe, expected);
    co_await std::move(after);
    co_return answer;
}

} // namespace ledgra
