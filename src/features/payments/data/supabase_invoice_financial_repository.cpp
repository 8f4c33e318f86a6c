/*
 * Builds one invoice's financial state from a chain of remote reads and hands the money commands
 * to the pending journal. read() runs readState() under the error mapper's guard; readState()
 * loads the invoice, its allocations with their payments and refunds, the schedules, the plan and
 * the permissions, then reads the invoice again to detect a change. On the way it notes in the
 * shared owners map which invoice each allocation was read under. refundPayment() looks its
 * invoice up in that map, so it depends on an earlier read. The command methods encode their
 * parameters before they call the journal.
 */
#include "features/payments/data/supabase_invoice_financial_repository.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/persistence/ledgra_rpc_parameter_codec.h"
#include "core/persistence/postgrest_repository_error_mapper.h"
#include "core/persistence/repository_errors.h"
#include "features/payments/data/invoice_financial_rows.h"

#include <algorithm>

namespace ledgra {

namespace {

using Codec = LedgraRemoteValueCodec;
using Rows = InvoiceFinancialRows;

const QString kInvoiceColumns = QStringLiteral(
    "id,workspace_id,store_id,currency_code,total_minor,paid_minor,refunded_minor,credited_minor,document_status,"
    "document_type,revision");
const QString kAllocationColumns = QStringLiteral("id,workspace_id,payment_id,invoice_id,schedule_id,amount_minor");
const QString kPaymentColumns =
    QStringLiteral("id,workspace_id,store_id,currency_code,revision,status,method,received_at");
const QString kRefundAllocationColumns =
    QStringLiteral("id,workspace_id,payment_allocation_id,refund_id,amount_minor");
const QString kRefundColumns = QStringLiteral("id,workspace_id,payment_id,status,refunded_at,reason_code");
const QString kScheduleColumns =
    QStringLiteral("id,workspace_id,invoice_id,installment_number,amount_minor,currency_code,due_at,status");
const QString kPlanColumns = QStringLiteral("id,workspace_id,invoice_id,revision");

[[noreturn]] void fail(const char *message) {
    throw FormatException(QString::fromUtf8(message));
}

// An absent column yields a shared null value, so callers treat it like an SQL null. The result is
// a reference into the row, which must therefore outlive it.
const Json &field(const Json &row, const char *key) {
    static const Json missing;
    const auto found = row.find(key);
    return found == row.end() ? missing : *found;
}

// The ids are joined as given, so the insert in readState() and the lookup in refundPayment() must
// use the same letter case; a difference would make a loaded allocation look unknown.
QString ownerKey(const QString &workspaceId, const QString &allocationId) {
    return workspaceId + QLatin1Char(':') + allocationId;
}

QString lowered(const QString &id) {
    return id.trimmed().toLower();
}

// The confirmed refunds of one allocation, in the order read.
QCoro::Task<QList<InvoiceRefundState>> readRefunds(Rows rows, QString allocationId, QString paymentId) {
    QCoro::Task<RemoteRows> readAllocations = rows.all(QStringLiteral("payment_refund_allocations"),
                                                       kRefundAllocationColumns,
                                                       QStringLiteral("payment_allocation_id"), allocationId);
    const RemoteRows refundAllocations = co_await std::move(readAllocations);
    QList<InvoiceRefundState> refunds;
    for (const Json &refundAllocation : refundAllocations) {
        const QString refundId = Codec::rowUuid(refundAllocation, "refund_id");
        QCoro::Task<Json> readRefund = rows.one(QStringLiteral("payment_refunds"), kRefundColumns, refundId);
        const Json refund = co_await std::move(readRefund);
        // The refund was fetched by its id, so this ties it to the payment whose allocation is
        // being read. A mismatch fails the whole read instead of dropping the row, since a dropped
        // refund would overstate what was paid.
        if (!field(refund, "payment_id").is_string() || jsonToQString(field(refund, "payment_id")) != paymentId) {
            fail("Remboursement hors paiement");
        }
        const Json &status = field(refund, "status");
        // The status is tested before the amount and the date are decoded, so an unconfirmed
        // refund is skipped without its other columns being examined.
        if (!status.is_string() || status.get<std::string>() != "confirmed") {
            continue;
        }
        const QString id = Codec::rowUuid(refund, "id");
        // The amount is the share of this allocation, not the whole refund: if a refund of 5000 is
        // split into 3000 and 2000 over two allocations, each call picks up only its own part.
        const qint64 amount = Rows::integer(refundAllocation, "amount_minor");
        const Instant refundedAt = Codec::dateTime(refund, "refunded_at");
        const QString reason =
            Codec::optionalText(refund, "reason_code").value_or(QString::fromLatin1(InvoiceRefundState::kLegacyReason));
        refunds.append(InvoiceRefundState(id, amount, refundedAt, reason));
    }
    co_return refunds;
}

} // namespace

SupabaseInvoiceFinancialRepository::SupabaseInvoiceFinancialRepository(
    std::shared_ptr<LedgraRemoteTransport> transport, std::shared_ptr<PendingFinancialJournal> journal)
    : m_transport(std::move(transport)), m_journal(std::move(journal)),
      m_owners(std::make_shared<AllocationOwners>()) {}

QCoro::Task<InvoiceFinancialState> SupabaseInvoiceFinancialRepository::read(WorkspaceId workspaceId,
                                                                            InvoiceId invoiceId) {
    // The lambda captures copies of the shared pointers instead of `this`, so a read under way can
    // finish and fill the owners map even after the repository is gone.
    std::shared_ptr<LedgraRemoteTransport> transport = m_transport;
    std::shared_ptr<AllocationOwners> owners = m_owners;
    return PostgrestRepositoryErrorMapper::guard(QString::fromUtf8(kReadLabel),
                                                 [transport, owners, workspaceId, invoiceId] {
                                                     return readState(transport, owners, workspaceId, invoiceId);
                                                 });
}

QCoro::Task<InvoiceFinancialState>
SupabaseInvoiceFinancialRepository::readState(std::shared_ptr<LedgraRemoteTransport> transport,
                                              std::shared_ptr<AllocationOwners> owners, WorkspaceId workspaceId,
                                              InvoiceId invoiceId) {
    // Lower-cased once here: every filter and row comparison below uses these.
    const QString workspace = Codec::uuid(workspaceId.value(), QStringLiteral("workspaceId"));
    const QString invoice = Codec::uuid(invoiceId.value(), QStringLiteral("invoiceId"));
    const Rows rows(transport, workspace);

    QCoro::Task<Json> readInvoice = rows.one(QStringLiteral("invoices"), kInvoiceColumns, invoice);
    const Json invoiceRow = co_await std::move(readInvoice);
    const QString store = Codec::rowUuid(invoiceRow, "store_id");
    const QString currencyCode = Codec::text(invoiceRow, "currency_code");

    QCoro::Task<RemoteRows> readAllocations =
        rows.all(QStringLiteral("payment_allocations"), kAllocationColumns, QStringLiteral("invoice_id"), invoice);
    const RemoteRows allocationRows = co_await std::move(readAllocations);

    QHash<QString, Json> payments;
    QList<InvoicePaymentAllocationState> allocations;
    for (const Json &allocation : allocationRows) {
        const QString paymentId = Codec::rowUuid(allocation, "payment_id");
        // Several allocations can come from one payment, so its row is fetched once and kept:
        // three allocations of two payments cost two payment reads. Allocations of the same
        // payment thereby also share one revision and status.
        if (!payments.contains(paymentId)) {
            QCoro::Task<Json> readPayment = rows.one(QStringLiteral("payments"), kPaymentColumns, paymentId);
            const Json paymentRow = co_await std::move(readPayment);
            payments.insert(paymentId, paymentRow);
        }
        const Json payment = payments.value(paymentId);
        const Json &paymentStore = field(payment, "store_id");
        const Json &paymentCurrency = field(payment, "currency_code");
        // Amounts are bare minor units, so a payment in another currency would be added up as if
        // it were the invoice's own. A missing store or currency counts as a mismatch and fails
        // the read as well.
        if (!paymentStore.is_string() || jsonToQString(paymentStore) != store || !paymentCurrency.is_string() ||
            jsonToQString(paymentCurrency) != currencyCode) {
            fail("Paiement hors boutique/devise");
        }

        const QString allocationId = Codec::rowUuid(allocation, "id");
        // The entry stays even if a later step of this read throws. Reading the same allocation
        // again overwrites it with the current invoice.
        owners->insert(ownerKey(workspace, allocationId), InvoiceId(invoice));

        QCoro::Task<QList<InvoiceRefundState>> readAllocationRefunds = readRefunds(rows, allocationId, paymentId);
        QList<InvoiceRefundState> refunds = co_await std::move(readAllocationRefunds);

        std::optional<PaymentScheduleId> scheduleId;
        // An allocation without a schedule id keeps an empty optional; it then counts towards no
        // installment and makes canReplaceSchedule() answer false.
        if (!field(allocation, "schedule_id").is_null()) {
            scheduleId = PaymentScheduleId(Codec::rowUuid(allocation, "schedule_id"));
        }
        allocations.append(InvoicePaymentAllocationState(
            allocationId, PaymentId(paymentId), scheduleId, Rows::integer(allocation, "amount_minor"),
            Rows::integer(payment, "revision"), Codec::text(payment, "status"), Codec::text(payment, "method"),
            Codec::dateTime(payment, "received_at"), std::move(refunds)));
    }
    // Newest payment first; the stable sort keeps allocations received at the same instant in the
    // order they were read.
    std::stable_sort(allocations.begin(), allocations.end(),
                     [](const InvoicePaymentAllocationState &a, const InvoicePaymentAllocationState &b) {
                         return a.receivedAt() > b.receivedAt();
                     });

    QCoro::Task<RemoteRows> readSchedules =
        rows.all(QStringLiteral("payment_schedules"), kScheduleColumns, QStringLiteral("invoice_id"), invoice);
    const RemoteRows scheduleRows = co_await std::move(readSchedules);
    QList<InvoiceInstallmentState> installments;
    for (const Json &schedule : scheduleRows) {
        const Json &scheduleCurrency = field(schedule, "currency_code");
        if (!scheduleCurrency.is_string() || jsonToQString(scheduleCurrency) != currencyCode) {
            fail("Devise échéancier incohérente");
        }
        const PaymentScheduleId id(Codec::rowUuid(schedule, "id"));
        const qint64 number = Rows::integer(schedule, "installment_number");
        const qint64 amount = Rows::integer(schedule, "amount_minor");
        // The paid part of an installment is worked out from the allocations, not read from the
        // schedule row, so the allocation loop must be finished by now. A confirmed allocation of
        // 5000 with 1000 refunded contributes 4000.
        const qint64 allocated = installmentAllocatedMinor(id, allocations);
        const Instant dueAt = Codec::dateTime(schedule, "due_at");
        installments.append(InvoiceInstallmentState(id, number, amount, allocated, dueAt, Codec::text(schedule, "status")));
    }
    std::stable_sort(installments.begin(), installments.end(),
                     [](const InvoiceInstallmentState &a, const InvoiceInstallmentState &b) {
                         return a.installmentNumber() < b.installmentNumber();
                     });

    QCoro::Task<RemoteRows> readPlans =
        rows.all(QStringLiteral("payment_schedule_plans"), kPlanColumns, QStringLiteral("invoice_id"), invoice);
    const RemoteRows plans = co_await std::move(readPlans);
    // With two plans there would be no telling which revision a schedule change has to name, so
    // the read fails rather than pick one.
    if (plans.size() > 1) {
        fail("Plan ambigu");
    }
    // An invoice without a plan gets revision 0, which the state's range check accepts.
    const qint64 planRevision = plans.empty() ? 0 : Rows::integer(plans.front(), "revision");

    const StoreId storeId(store);
    // The order of the names must match the order in which rights[0] to rights[3] are passed to
    // the state below. The parameters there are four adjacent bools, so a swap would compile and
    // attach a permission to the wrong action.
    bool rights[4] = {};
    const char *const permissions[4] = {"record_payment", "refund_payment", "void_invoice", "issue_invoice"};
    for (int i = 0; i < 4; ++i) {
        QCoro::Task<bool> allowed = rows.allowed(storeId, QString::fromLatin1(permissions[i]));
        rights[i] = co_await std::move(allowed);
    }

    // The reads above are separate calls, so a payment recorded halfway could leave old totals
    // beside new allocations. If the revision was 7 at the start and is 8 now, the result is
    // discarded with a conflict. This must stay the last read, because a change after it would go
    // unnoticed.
    QCoro::Task<Json> readInvoiceAgain = rows.one(QStringLiteral("invoices"), kInvoiceColumns, invoice);
    const Json invoiceAgain = co_await std::move(readInvoiceAgain);
    if (field(invoiceAgain, "revision") != field(invoiceRow, "revision")) {
        throw RepositoryWriteConflict(QStringLiteral("La facture a changé. Actualisez."));
    }

    co_return InvoiceFinancialState(
        WorkspaceId(workspace), InvoiceId(invoice), storeId, Rows::currency(currencyCode),
        Rows::integer(invoiceRow, "total_minor"), Rows::integer(invoiceRow, "paid_minor"),
        Rows::integer(invoiceRow, "refunded_minor"), Rows::integer(invoiceRow, "credited_minor"),
        Codec::text(invoiceRow, "document_status"), Rows::integer(invoiceRow, "revision"), planRevision, rights[0],
        rights[1], rights[2], rights[3], Codec::text(invoiceRow, "document_type"), std::move(installments),
        std::move(allocations));
}

QCoro::Task<void> SupabaseInvoiceFinancialRepository::recordPayment(RecordConfirmedPaymentCommand command) {
    // Encoding runs inside the coroutine, so a codec exception surfaces when the caller awaits the
    // task, before the journal has been called. The other command methods follow the same order.
    const Json parameters = LedgraRpcParameterCodec::confirmedPayment(command);
    const std::shared_ptr<PendingFinancialJournal> journal = m_journal;
    // The entry is filed under the invoice of the first allocation, whatever invoices the others
    // name. constFirst() requires a non-empty list, so the command must hold at least one
    // allocation.
    QCoro::Task<void> sent = journal->execute(QString::fromLatin1(RecordConfirmedPaymentCommand::kFunction),
                                              command.allocations().constFirst().invoiceId, parameters,
                                              command.workspaceId());
    co_await std::move(sent);
}

QCoro::Task<void> SupabaseInvoiceFinancialRepository::refundPayment(RefundPaymentCommand command) {
    // The invoice of the journal entry is the one the refunded allocation was
    // read under; every allocation of the refund must belong to it.
    std::optional<InvoiceId> invoiceId;
    const QString workspace = lowered(command.workspaceId().value());
    for (const RefundAllocationInput &allocation : command.allocations()) {
        const auto owner = m_owners->constFind(ownerKey(workspace, lowered(allocation.paymentAllocationId)));
        // The first allocation sets the invoice and each later one has to resolve to the same. If
        // A was read under one invoice and B under another, refunding both clears the result and
        // stops, just as an unknown allocation does. The break matters: going on could set the
        // invoice again from a later allocation and hide the mismatch.
        if (owner == m_owners->constEnd() || (invoiceId && !(*invoiceId == *owner))) {
            invoiceId.reset();
            break;
        }
        invoiceId = *owner;
    }
    // An empty allocation list ends here too, since the loop then sets nothing.
    if (!invoiceId) {
        throw FormatException(QStringLiteral("Facture non chargée"));
    }
    const Json parameters = LedgraRpcParameterCodec::refundPayment(command);
    // Nothing has been awaited so far, so the members are read before the coroutine can suspend.
    // From here on the local pointer keeps the journal alive.
    const std::shared_ptr<PendingFinancialJournal> journal = m_journal;
    QCoro::Task<void> sent = journal->execute(QString::fromLatin1(RefundPaymentCommand::kFunction), *invoiceId,
                                              parameters, command.workspaceId());
    co_await std::move(sent);
}

QCoro::Task<void> SupabaseInvoiceFinancialRepository::voidInvoice(VoidInvoiceCommand command) {
    const Json parameters = LedgraRpcParameterCodec::voidInvoice(command);
    const std::shared_ptr<PendingFinancialJournal> journal = m_journal;
    QCoro::Task<void> sent = journal->execute(QString::fromLatin1(VoidInvoiceCommand::kFunction), command.invoiceId(),
                                              parameters, command.workspaceId());
    co_await std::move(sent);
}

QCoro::Task<void> SupabaseInvoiceFinancialRepository::issueFullCredit(FullCreditNoteCommand command) {
    // The command builds its own parameter map here instead of going through the RPC codec.
    const Json parameters = command.toParameters();
    const std::shared_ptr<PendingFinancialJournal> journal = m_journal;
    QCoro::Task<void> sent = journal->execute(QString::fromLatin1(FullCreditNoteCommand::kFunction),
                                              command.invoiceId(), parameters, command.workspaceId());
    co_await std::move(sent);
}

QCoro::Task<void> SupabaseInvoiceFinancialRepository::replaceSchedule(ReplacePaymentScheduleCommand command) {
    const Json parameters = LedgraRpcParameterCodec::paymentSchedule(command);
    const std::shared_ptr<PendingFinancialJournal> journal = m_journal;
    // The entry is filed under the invoice, as for the other commands, so an unresolved payment or
    // refund of the same invoice holds the schedule change back with the journal's pending
    // message.
    QCoro::Task<void> sent = journal->execute(QString::fromLatin1(ReplacePaymentScheduleCommand::kFunction),
                                              command.invoiceId(), parameters, command.workspaceId());
    co_await std::move(sent);
}

QCoro::Task<bool> SupabaseInvoiceFinancialRepository::hasPending(WorkspaceId workspaceId, InvoiceId invoiceId) {
    const std::shared_ptr<PendingFinancialJournal> journal = m_journal;
    QCoro::Task<bool> pending = journal->hasPending(std::move(workspaceId), std::move(invoiceId));
    co_return co_await std::move(pending);
}

QCoro::Task<bool> SupabaseInvoiceFinancialRepository::retryPending(WorkspaceId workspaceId, InvoiceId invoiceId) {
    const std::shared_ptr<PendingFinancialJournal> journal = m_journal;
    // The call is resent from its stored entry, so neither the original command nor a filled
    // owners map is needed. It therefore also works in a run that has not read the invoice yet.
    QCoro::Task<bool> retried = journal->retryPending(std::move(workspaceId), std::move(invoiceId));
    co_return co_await std::move(retried);
}

} // namespace ledgra
