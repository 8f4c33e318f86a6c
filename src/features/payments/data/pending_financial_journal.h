#pragma once

#include "core/domain/clock.h"
#include "core/domain/entity_id.h"
#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/payments/data/financial_journal_storage.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <chrono>
#include <memory>

namespace ledgra {

// Makes every money call recoverable: the call is checked, written to local
// storage under a key of the signed-in user, the workspace and the invoice,
// read back, and only then sent. The entry stays until the backend has either
// accepted the call or definitely refused it, so that a later run can send it
// once more with the same idempotency key.
//
// The journal keeps nothing but its construction arguments; its coroutines
// hold the transport and the storage themselves, so that a call in flight
// outlives a dropped journal safely.
class PendingFinancialJournal {
public:
    static constexpr const char *kKeyPrefix = "ledgra.financial.pending.v1:";
    static constexpr std::chrono::seconds kSendDeadline{30};
    // The operation label of every send failure.
    static constexpr const char *kSendLabel = "opération financière";

    // `actor` is the signed-in user's id: a UUID (FormatException
    // "UUID invalide pour actor" otherwise), kept trimmed and lower-cased.
    PendingFinancialJournal(std::shared_ptr<LedgraRemoteTransport> transport, const QString &actor,
                            std::shared_ptr<FinancialJournalStorage> storage, LedgraClock &clock = systemClock());

    // The key of an invoice's entry; FormatException "UUID invalide pour
    // workspace" / "… invoice" when an id is not a UUID.
    QString keyFor(const WorkspaceId &workspaceId, const InvoiceId &invoiceId) const;

    // Checks, journals and sends one call. Before anything is sent: the rules
    // of the entry, "Journal trop grand", the pending message when the journal
    // already holds a call of this invoice with another idempotency key, the
    // storage's own failure, and "Journal financier non sauvegardé." when the
    // written text does not read back intact. Once sent, every failure is a
    // RepositoryException for "opération financière"; the entry is removed when
    // the call was accepted or definitely refused and kept otherwise.
    QCoro::Task<void> execute(QString function, InvoiceId invoiceId, Json parameters, WorkspaceId workspaceId);

    // Whether the storage holds an entry for the invoice.
    QCoro::Task<bool> hasPending(WorkspaceId workspaceId, InvoiceId invoiceId);

    // Sends the stored call once more, unchanged. False, with nothing sent,
    // when no entry is stored. A stored entry that fails its checks is removed
    // and never sent; the failure carries the broken rule's message.
    QCoro::Task<bool> retryPending(WorkspaceId workspaceId, InvoiceId invoiceId);

    // "Une opération précédente attend confirmation. Vérifiez-la avant toute nouvelle saisie."
    static QString pendingMessage();

private:
    struct Scope {
        QString key;
        QString workspaceId;
        QString invoiceId;
    };
    Scope scopeOf(const WorkspaceId &workspaceId, const InvoiceId &invoiceId) const;

    std::shared_ptr<LedgraRemoteTransport> m_transport;
    QString m_actor;
    std::shared_ptr<FinancialJournalStorage> m_storage;
    LedgraClock *m_clock;
};

// Whether a backend refusal is definite: it carries the database's own
// SQLSTATE or a PGRST code, so the function's transaction was rolled back. A
// gateway's bare answer (its status text standing in for the code) is not.
bool isDefiniteFinancialRefusal(const QString &restCode);

} // namespace ledgra
