/*
 * Turns select and rpc calls into recorded entries answered from a script keyed by "schema.name".
 * Both go through reply(), which either settles the result at once or parks it until a test
 * releases it. The script is consulted when a call is settled, not when it is made, so a reply set
 * while a call is held still applies to it. Write counting wraps around this path for rpc alone.
 */
#include "fake_ledgra_transport.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_cached_rpc_policy.h"
#include "core/persistence/ledgra_write_generation.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

namespace ledgra::test {

FakeLedgraTransport::FakeLedgraTransport() : m_generationAtStart(ledgraWriteGeneration()) {}

void FakeLedgraTransport::answer(const QString &target, const QByteArray &json) {
    answerWith(target, [json](const Call &) { return Reply::text(json); });
}

void FakeLedgraTransport::fail(const QString &target, std::exception_ptr failure) {
    answerWith(target, [failure](const Call &) { return Reply::error(failure); });
}

void FakeLedgraTransport::answerWith(const QString &target, Handler handler) {
    // Replaces what was there, so among answer, fail and answerWith the latest one for a target
    // wins. Queued one-time replies are kept.
    m_standing.insert(target, std::move(handler));
}

void FakeLedgraTransport::answerOnce(const QString &target, const QByteArray &json) {
    m_once[target].append(Reply::text(json));
}

void FakeLedgraTransport::failOnce(const QString &target, std::exception_ptr failure) {
    m_once[target].append(Reply::error(std::move(failure)));
}

void FakeLedgraTransport::hold(const QString &target, bool held) {
    // Affects later calls; turning holding off leaves those already held waiting for a release.
    m_holding.insert(target, held);
}

QList<FakeLedgraTransport::Call> FakeLedgraTransport::callsTo(const QString &target) const {
    QList<Call> found;
    for (const Call &call : m_calls) {
        if (call.target() == target) {
            found.append(call);
        }
    }
    return found;
}

qint64 FakeLedgraTransport::generationChanges() const {
    return ledgraWriteGeneration() - m_generationAtStart;
}

std::exception_ptr FakeLedgraTransport::restError(const QString &code, const QString &message, int httpStatus) {
    return std::make_exception_ptr(SupabaseRestFailure(httpStatus, code, message));
}

FakeLedgraTransport::Reply FakeLedgraTransport::scripted(const Call &call) {
    auto once = m_once.find(call.target());
    // One-time replies are used up in order, successes and failures in the same queue. After
    // answerOnce A, failOnce B and answer C, four calls get A, B, C, C. A drained queue stays in
    // the hash, hence the empty check.
    if (once != m_once.end() && !once->isEmpty()) {
        return once->takeFirst();
    }
    if (const auto standing = m_standing.constFind(call.target()); standing != m_standing.constEnd()) {
        return (*standing)(call);
    }
    // An unscripted call fails through its own result, with the target in the message, so the code
    // under test sees it as a failed call.
    return Reply::error(std::make_exception_ptr(
        UnsupportedException(QStringLiteral("Appel non prévu par le test: ") + call.target())));
}

void FakeLedgraTransport::settle(SharedResult<Json> result, const Reply &reply) {
    if (reply.failure) {
        result.setError(reply.failure);
        return;
    }
    try {
        // A reply with neither text nor failure reads as JSON null. Text that does not parse
        // becomes the call's error instead of an exception in the test code that released it.
        result.setValue(parseJson(reply.json.value_or(QByteArray("null")), QStringLiteral("Réponse scriptée invalide")));
    } catch (...) {
        result.setError(std::current_exception());
    }
}

void FakeLedgraTransport::release(qsizetype index) {
    // Removed before settling, since settling may resume code that makes or releases other calls.
    // Later entries move down: with three held, release(1) leaves the former third at index 1. The
    // index must be below heldCount().
    Held held = m_held.takeAt(index);
    settle(held.result, scripted(held.call));
}

void FakeLedgraTransport::release(qsizetype index, const QByteArray &json) {
    Held held = m_held.takeAt(index);
    settle(held.result, Reply::text(json));
}

void FakeLedgraTransport::releaseFailure(qsizetype index, std::exception_ptr failure) {
    Held held = m_held.takeAt(index);
    settle(held.result, Reply::error(std::move(failure)));
}

QCoro::Task<Json> FakeLedgraTransport::reply(Call call) {
    m_calls.append(call);
    SharedResult<Json> result;
    if (m_holding.value(call.target())) {
        // The held copy and the local one share one result, so settling the copy later ends the
        // await below. Targets without a hold entry read as false.
        m_held.append(Held{call, result});
    } else {
        settle(result, scripted(call));
    }
    co_return co_await result;
}

QCoro::Task<RemoteRows> FakeLedgraTransport::select(RemoteSelectRequest request) {
    Call call{CallKind::select, request.schema, request.table, Json(), request, ledgraWriteGeneration()};
    QCoro::Task<Json> answer = reply(std::move(call));
    const Json rows = co_await std::move(answer);
    // A scripted failure is rethrown by the await above, so this conversion sees successful
    // replies alone.
    co_return remoteRowsOf(rows);
}

QCoro::Task<Json> FakeLedgraTransport::rpc(RemoteFunction function, Json parameters) {
    // The generation is read before any counting starts, so generationBefore excludes this call's
    // own effect.
    Call call{CallKind::rpc, function.schema, function.name, parameters, std::nullopt, ledgraWriteGeneration()};
    // While signed in, a cached function goes direct; signed out, the same function is counted.
    // With counting turned off, both go direct.
    if (!m_countsWrites || (m_signedIn && ledgraRpcIsCached(function))) {
        QCoro::Task<Json> direct = reply(std::move(call));
        co_return co_await std::move(direct);
    }
    // Holds its own copy of the call and lives in this coroutine's frame until the await ends, so
    // it can be invoked late.
    const std::function<QCoro::Task<Json>()> send = [this, call]() { return reply(call); };
    QCoro::Task<Json> counted = ledgraCountWrites(function.name, send);
    co_return co_await std::move(counted);
}

} // namespace ledgra::test
