/*
 * Sends a money call only after its text has been stored and read back, so that a call with an
 * unknown outcome can be repeated with the same idempotency key. execute validates, checks for a
 * waiting entry, writes, verifies and sends; retryPending sends the stored entry again. Both end
 * in send, which removes the entry on success or on a definite refusal and leaves it after any
 * other failure. The shared state is the storage, with one slot for each actor, workspace and
 * invoice.
 */
#include "features/payments/data/pending_financial_journal.h"

#include "core/async/with_timeout.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/persistence/postgrest_repository_error_mapper.h"
#include "core/persistence/remote_rest_failure.h"
#include "features/payments/application/invoice_financial_recovery.h"
#include "features/payments/data/financial_journal_entry.h"

#include <QRegularExpression>

namespace ledgra {

namespace {

using Codec = LedgraRemoteValueCodec;

using Storage = std::shared_ptr<FinancialJournalStorage>;
using Transport = std::shared_ptr<LedgraRemoteTransport>;

// After the backend has answered, a storage that cannot remove the entry
// leaves it for a retry, which the idempotency key makes harmless.
void removeQuietly(const Storage &storage, const QString &key) {
    try {
        storage->removeFinancialJournal(key);
    } catch (...) {
    }
}

// The call, bounded; a late answer is dropped. Notes whether a failure is a
// definite refusal before the guard turns it into a repository kind.
QCoro::Task<void> boundedCall(Transport transport, QString function, Json parameters, LedgraClock *clock,
                              std::shared_ptr<bool> definite) {
    // Only a RemoteRestFailure with a matching code sets the flag. Any other exception, such as a
    // lost connection, leaves it false, because the backend may have carried out the call.
    try {
        QCoro::Task<Json> call = withTimeout(transport->rpc(RemoteFunction{QStringLiteral("ledgra"), std::move(function)},
                                                            std::move(parameters)),
                                             std::chrono::milliseconds(PendingFinancialJournal::kSendDeadline),
                                             QStringLiteral("Le serveur Ledgra n'a pas répondu à temps."), *clock);
        // Accepted, whatever the body says.
        co_await std::move(call);
    } catch (const RemoteRestFailure &refusal) {
        *definite = isDefiniteFinancialRefusal(refusal.restCode());
        // Rethrown unchanged, so the guard in send still receives the original exception to
        // translate.
        throw;
    }
}

// Expects the entry to be stored under key already. The clock is a plain pointer and must outlive
// the task.
QCoro::Task<void> send(Transport transport, Storage storage, LedgraClock *clock, QString key, QString function,
                       Json parameters) {
    // Shared by this coroutine and boundedCall, since the exception that leaves the guard may no
    // longer carry the REST code.
    const auto definite = std::make_shared<bool>(false);
    // The lambda captures by copy and boundedCall takes its arguments by value, so the running
    // call owns its data and does not point into the lambda.
    const auto call = [transport, function, parameters, clock, definite] {
        return boundedCall(transport, function, parameters, clock, definite);
    };
    try {
        QCoro::Task<void> guarded =
            PostgrestRepositoryErrorMapper::guard(QString::fromUtf8(PendingFinancialJournal::kSendLabel), call);
        co_await std::move(guarded);
    } catch (...) {
        // After a definite refusal the entry would only block the next request. Otherwise it
        // stays, and retryPending can find out what became of the call.
        if (*definite) {
            removeQuietly(storage, key);
        }
        throw;
    }
    // The call was accepted. A failed removal is not reported, as that would make a completed
    // payment look like a failed one.
    removeQuietly(storage, key);
}

} // namespace

// Accepts five capitals or digits, the shape of an SQLSTATE such as 23505, or a PostgREST code
// such as PGRST116. An HTTP status like "504" does not match, so the entry is kept.
bool isDefiniteFinancialRefusal(const QString &restCode) {
    // The whole code: "$" would also let a final line break through.
    static const QRegularExpression pattern(QStringLiteral("\\A(?:[0-9A-Z]{5}|PGRST[0-9]{3})\\z"));
    return pattern.match(restCode).hasMatch();
}

// The clock is not owned: it must outlive the journal and the sends it has started.
PendingFinancialJournal::PendingFinancialJournal(std::shared_ptr<LedgraRemoteTransport> transport,
                                                 const QString &actor,
                                                 std::shared_ptr<FinancialJournalStorage> storage, LedgraClock &clock)
    : m_transport(std::move(transport)), m_actor(Codec::uuid(actor, QStringLiteral("actor"))),
      m_storage(std::move(storage)), m_clock(&clock) {}

QString PendingFinancialJournal::pendingMessage() {
    return InvoiceFinancialRecovery::pendingMessage();
}

// The ids are normalised once and serve both the key and the entry, because the validator compares
// them as exact text. With the actor in the key, two users of one machine do not see each other's
// pending calls.
PendingFinancialJournal::Scope PendingFinancialJournal::scopeOf(const WorkspaceId &workspaceId,
                                                                const InvoiceId &invoiceId) const {
    Scope scope;
    scope.workspaceId = Codec::uuid(workspaceId.value(), QStringLiteral("workspace"));
    scope.invoiceId = Codec::uuid(invoiceId.value(), QStringLiteral("invoice"));
    scope.key = QString::fromLatin1(kKeyPrefix) + m_actor + QLatin1Char(':') + scope.workspaceId + QLatin1Char(':') +
                scope.invoiceId;
    return scope;
}

QString PendingFinancialJournal::keyFor(const WorkspaceId &workspaceId, const InvoiceId &invoiceId) const {
    return scopeOf(workspaceId, invoiceId).key;
}

QCoro::Task<void> PendingFinancialJournal::execute(QString function, InvoiceId invoiceId, Json parameters,
                                                   WorkspaceId workspaceId) {
    const Scope scope = scopeOf(workspaceId, invoiceId);
    const FinancialJournalEntry entry{scope.workspaceId, scope.invoiceId, function, parameters};
    // Done before storage is touched, so an invalid request neither replaces a waiting entry nor
    // leaves one behind.
    validateFinancialJournalEntry(financialJournalEntryObject(entry), scope.workspaceId, scope.invoiceId);
    const QString text = encodeFinancialJournalEntry(entry);

    Storage storage = m_storage;
    // Only the held retry of the same request may take the place of a waiting
    // call; an unreadable waiting entry blocks too, until a retry clears it.
    if (const std::optional<QString> waiting = storage->readFinancialJournal(scope.key)) {
        // Stays false when decoding throws, so an unreadable entry is handled like another
        // request. If the waiting key is K1, a new call with K1 goes on and one with K2 gets the
        // pending message.
        bool sameRequest = false;
        try {
            sameRequest =
                decodeFinancialJournalEntry(*waiting, scope.workspaceId, scope.invoiceId).idempotencyKey() ==
                entry.idempotencyKey();
        } catch (const FormatException &) {
        }
        if (!sameRequest) {
            throw StateException(pendingMessage());
        }
    }

    // The write has to come before the send: if the program stops during the call, the stored text
    // is the only trace of it.
    storage->writeFinancialJournal(scope.key, text);
    // An absent entry also differs from text, so a write that did not last stops here, before any
    // money call is made.
    if (storage->readFinancialJournal(scope.key) != text) {
        throw StateException(QStringLiteral("Journal financier non sauvegardé."));
    }

    QCoro::Task<void> sent = send(m_transport, storage, m_clock, scope.key, function, parameters);
    co_await std::move(sent);
}

// Looks only for the presence of the entry and does not decode it, so an unreadable one counts as
// pending too.
QCoro::Task<bool> PendingFinancialJournal::hasPending(WorkspaceId workspaceId, InvoiceId invoiceId) {
    const Scope scope = scopeOf(workspaceId, invoiceId);
    co_return m_storage->readFinancialJournal(scope.key).has_value();
}

// Gives false when nothing is stored and true once the backend has accepted the call; a refusal or
// an unknown outcome leaves as an exception.
QCoro::Task<bool> PendingFinancialJournal::retryPending(WorkspaceId workspaceId, InvoiceId invoiceId) {
    const Scope scope = scopeOf(workspaceId, invoiceId);
    Storage storage = m_storage;
    const std::optional<QString> stored = storage->readFinancialJournal(scope.key);
    if (!stored) {
        co_return false;
    }
    std::optional<FinancialJournalEntry> entry;
    try {
        entry = decodeFinancialJournalEntry(*stored, scope.workspaceId, scope.invoiceId);
    } catch (const FormatException &) {
        // Never sent: whatever changed it, it is not the call we journalled.
        removeQuietly(storage, scope.key);
        throw;
    }
    // Function and parameters come from the stored text, with the original idempotency key, so the
    // backend can recognise a call it has already carried out.
    QCoro::Task<void> sent = send(m_transport, storage, m_clock, scope.key, entry->function, entry->parameters);
    co_await std::move(sent);
    co_return true;
}

} // namespace ledgra
