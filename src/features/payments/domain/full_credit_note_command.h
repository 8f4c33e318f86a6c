#pragma once

#include "core/domain/entity_id.h"
#include "core/json/canonical_json.h"

#include <QString>

namespace ledgra {

// Turns an issued invoice into a full credit note. It only carries values:
// the controller checked the reason and made the key, and the pending journal
// checks the parameter map again before anything is stored or sent.
class FullCreditNoteCommand {
public:
    static constexpr const char *kFunction = "issue_full_credit_note_v1";

    FullCreditNoteCommand(WorkspaceId workspaceId, InvoiceId invoiceId, qint64 expectedRevision, QString reasonCode,
                          QString idempotencyKey)
        : m_workspaceId(std::move(workspaceId)), m_invoiceId(std::move(invoiceId)),
          m_expectedRevision(expectedRevision), m_reasonCode(std::move(reasonCode)),
          m_idempotencyKey(std::move(idempotencyKey)) {}

    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const InvoiceId &invoiceId() const noexcept { return m_invoiceId; }
    qint64 expectedRevision() const noexcept { return m_expectedRevision; }
    const QString &reasonCode() const noexcept { return m_reasonCode; }
    const QString &idempotencyKey() const noexcept { return m_idempotencyKey; }

    // p_workspace_id, p_invoice_id, p_expected_revision, p_reason_code and
    // p_idempotency_key, as stored.
    Json toParameters() const;

    friend bool operator==(const FullCreditNoteCommand &, const FullCreditNoteCommand &) = default;

private:
    WorkspaceId m_workspaceId;
    InvoiceId m_invoiceId;
    qint64 m_expectedRevision;
    QString m_reasonCode;
    QString m_idempotencyKey;
};

} // namespace ledgra
