#pragma once

#include "core/domain/entity_id.h"
#include "core/persistence/ledgra_transaction_commands.h"
#include "features/payments/domain/full_credit_note_command.h"
#include "features/payments/domain/invoice_financial_state.h"

#include <qcoro/qcorotask.h>

namespace ledgra {

// The payment screens' one door to the backend. A write completes only when
// the backend accepted it; every other outcome is a failure, and one whose
// outcome is unknown stays in the pending journal (InvoiceFinancialRecovery).
class InvoiceFinancialRepository {
public:
    virtual ~InvoiceFinancialRepository();

    // The consistent financial snapshot of the invoice.
    virtual QCoro::Task<InvoiceFinancialState> read(WorkspaceId workspaceId, InvoiceId invoiceId) = 0;

    virtual QCoro::Task<void> recordPayment(RecordConfirmedPaymentCommand command) = 0;
    virtual QCoro::Task<void> refundPayment(RefundPaymentCommand command) = 0;
    virtual QCoro::Task<void> voidInvoice(VoidInvoiceCommand command) = 0;
    virtual QCoro::Task<void> issueFullCredit(FullCreditNoteCommand command) = 0;
    virtual QCoro::Task<void> replaceSchedule(ReplacePaymentScheduleCommand command) = 0;
};

} // namespace ledgra
