#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/payments/application/invoice_financial_recovery.h"
#include "features/payments/application/invoice_financial_repository.h"
#include "features/payments/data/pending_financial_journal.h"

#include <QHash>
#include <QString>

#include <memory>

namespace ledgra {

// Reads an issued invoice's money from seven tables of the ledgra schema and
// the permission function, one call after another, as one snapshot guarded
// against a concurrent change of the invoice; sends the five money writes
// through the pending journal, never straight to the transport. One per
// signed-in run, on the writing transport.
class SupabaseInvoiceFinancialRepository final : public InvoiceFinancialRepository, public InvoiceFinancialRecovery {
public:
    static constexpr const char *kReadLabel = "lecture financière";

    SupabaseInvoiceFinancialRepository(std::shared_ptr<LedgraRemoteTransport> transport,
                                       std::shared_ptr<PendingFinancialJournal> journal);

    // Failures: RepositoryWriteConflict "La facture a changé. Actualisez." when
    // the invoice changed during the read, else the guard's sentences for
    // "lecture financière".
    QCoro::Task<InvoiceFinancialState> read(WorkspaceId workspaceId, InvoiceId invoiceId) override;

    // Whatever the codec or the journal raises reaches the caller unchanged.
    QCoro::Task<void> recordPayment(RecordConfirmedPaymentCommand command) override;
    // Needs an earlier read of the allocation's invoice by this repository:
    // FormatException "Facture non chargée" otherwise, before anything is built.
    QCoro::Task<void> refundPayment(RefundPaymentCommand command) override;
    QCoro::Task<void> voidInvoice(VoidInvoiceCommand command) override;
    QCoro::Task<void> issueFullCredit(FullCreditNoteCommand command) override;
    QCoro::Task<void> replaceSchedule(ReplacePaymentScheduleCommand command) override;

    QCoro::Task<bool> hasPending(WorkspaceId workspaceId, InvoiceId invoiceId) override;
    QCoro::Task<bool> retryPending(WorkspaceId workspaceId, InvoiceId invoiceId) override;

    // "<workspace id>:<allocation id>" (lower-case) to the invoice the
    // allocation was read under. It only grows.
    using AllocationOwners = QHash<QString, InvoiceId>;

private:
    static QCoro::Task<InvoiceFinancialState> readState(std::shared_ptr<LedgraRemoteTransport> transport,
                                                        std::shared_ptr<AllocationOwners> owners,
                                                        WorkspaceId workspaceId, InvoiceId invoiceId);

    std::shared_ptr<LedgraRemoteTransport> m_transport;
    std::shared_ptr<PendingFinancialJournal> m_journal;
    std::shared_ptr<AllocationOwners> m_owners;
};

} // namespace ledgra
