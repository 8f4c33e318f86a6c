#pragma once

#include "core/async/shared_result.h"
#include "core/persistence/ledgra_remote_transport.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace ledgra::test {

// A scripted transport for repository tests. Replies are JSON text, parsed as
// the real client would, per "schema.function" and per "schema.relation".
// Every call is recorded with its parameters. A held call waits until the
// test releases it, in any order. Remote calls move the write generation as
// the real transport does while signed in (the cached functions not at all,
// every other one by the uncached rule), so writes show up in
// generationChanges(). Nothing is cached.
class FakeLedgraTransport final : public LedgraRemoteTransport {
public:
    enum class CallKind { select, rpc };

    struct Call {
        CallKind kind;
        QString schema;
        QString name;      // function or relation
        Json parameters;   // rpc arguments; null for a select
        std::optional<RemoteSelectRequest> request;
        qint64 generationBefore;

        QString target() const { return schema + QLatin1Char('.') + name; }
    };

    // What a call gets: a reply parsed from JSON text, or a failure.
    struct Reply {
        std::optional<QByteArray> json;
        std::exception_ptr failure;

        static Reply text(const QByteArray &json) { return Reply{json, nullptr}; }
        static Reply error(std::exception_ptr failure) { return Reply{std::nullopt, std::move(failure)}; }
    };
    using Handler = std::function<Reply(const Call &call)>;

    FakeLedgraTransport();

    // Every call to the target gets this reply ("ledgra.list_x_v1", "ledgra.stores").
    void answer(const QString &target, const QByteArray &json);
    void fail(const QString &target, std::exception_ptr failure);
    // The reply computed from the call (its parameters, its count, …).
    void answerWith(const QString &target, Handler handler);
    // The next call to the target gets this reply, before the standing one.
    void answerOnce(const QString &target, const QByteArray &json);
    void failOnce(const QString &target, std::exception_ptr failure);

    // Calls to the target wait until released; the reply is then scripted as above.
    void hold(const QString &target, bool held = true);
    qsizetype heldCount() const { return m_held.size(); }
    // Releases the held call `index` (0 = the oldest still held) with its scripted reply,
    // or with the given one.
    void release(qsizetype index = 0);
    void release(qsizetype index, const QByteArray &json);
    void releaseFailure(qsizetype index, std::exception_ptr failure);

    // Whether remote calls move the write generation (on by default).
    void setCountsWrites(bool counts) { m_countsWrites = counts; }
    // Without a session the cached functions go the uncached way too (signed in by default).
    void setSignedIn(bool signedIn) { m_signedIn = signedIn; }

    const QList<Call> &calls() const { return m_calls; }
    QList<Call> callsTo(const QString &target) const;
    int callCount(const QString &target) const { return int(callsTo(target).size()); }
    const Call &lastCall() const { return m_calls.constLast(); }
    void clearCalls() { m_calls.clear(); }

    // How far the process's write generation moved since this fake was made.
    qint64 generationChanges() const;

    // A REST refusal as the real transport raises it.
    static std::exception_ptr restError(const QString &code, const QString &message, int httpStatus = 400);

    QCoro::Task<RemoteRows> select(RemoteSelectRequest request) override;
    QCoro::Task<Json> rpc(RemoteFunction function, Json parameters) override;

private:
    struct Held {
        Call call;
        SharedResult<Json> result;
    };

    Reply scripted(const Call &call);
    void settle(SharedResult<Json> result, const Reply &reply);
    QCoro::Task<Json> reply(Call call);

    QHash<QString, Handler> m_standing;
    QHash<QString, QList<Reply>> m_once;
    QHash<QString, bool> m_holding;
    QList<Held> m_held;
    QList<Call> m_calls;
    bool m_countsWrites = true;
    bool m_signedIn = true;
    qint64 m_generationAtStart;
};

} // namespace ledgra::test
