/*
 * Builds the credit note call's parameter map by copying the command's fields unchecked; the key
 * names must match the backend function's parameters.
 */
#include "features/payments/domain/full_credit_note_command.h"

namespace ledgra {

Json FullCreditNoteCommand::toParameters() const {
    return {
        {"p_workspace_id", qStringToJson(m_workspaceId.value())},
        {"p_invoice_id", qStringToJson(m_invoiceId.value())},
        {"p_expected_revision", m_expectedRevision},
        {"p_reason_code", qStringToJson(m_reasonCode)},
        {"p_idempotency_key", qStringToJson(m_idempotencyKey)},
    };
}

} // namespace ledgra
