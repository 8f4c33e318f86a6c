/*
 * Holds an invoice's amounts, payments, refunds and installments, and derives from them what is
 * paid, owed and permitted. The constructors throw ArgumentException for a number out of range, so
 * the later methods calculate without checking again. An allocation sums its refunds once when
 * built, and installmentAllocatedMinor() adds up the net amounts per installment, so allocations
 * have to exist before the installments that quote them. The permission methods combine the
 * caller's rights with status and amounts.
 */
#include "features/payments/domain/invoice_financial_state.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"

namespace ledgra {

namespace {

// Accepts 0 to kMaxExactInteger and also serves revisions and installment numbers. It runs in the
// initializer lists, so a value such as -1 prevents the object from being built.
qint64 amount(qint64 value, const char *name) {
    if (value < 0 || value > kMaxExactInteger) {
        throw ArgumentException(QStringLiteral("Montant financier invalide"), QString::fromLatin1(name),
                                QString::number(value));
    }
    return value;
}

// Unlike amount(), this has no lower bound of zero of its own; it refuses only what
// exactFromInt128 cannot convert.
qint64 signedAmount(Int128 value, const char *name) {
    const std::optional<qint64> exact = exactFromInt128(value);
    if (!exact) {
        throw ArgumentException(QStringLiteral("Montant financier invalide"), QString::fromLatin1(name),
                                int128ToDecimal(value));
    }
    return *exact;
}

qint64 refundTotal(const QList<InvoiceRefundState> &refunds) {
    // The sum is 128 bits wide so that the whole list can be added without overflow before the
    // single range check.
    Int128 sum = 0;
    for (const InvoiceRefundState &refund : refunds) {
        sum += refund.amountMinor();
    }
    return signedAmount(sum, "refunds");
}

} // namespace

InvoiceRefundState::InvoiceRefundState(QString id, qint64 amountMinor, Instant refundedAt, QString reasonCode)
    : m_id(std::move(id)), m_amountMinor(amount(amountMinor, "amountMinor")), m_refundedAt(refundedAt),
      m_reasonCode(std::move(reasonCode)) {}

// The refund total is taken from m_refunds because the parameter has been moved from by then.
// Members are initialized in declaration order, so m_refunds must stay declared before
// m_refundedMinor.
InvoicePaymentAllocationState::InvoicePaymentAllocationState(QString id, PaymentId paymentId,
                                                             std::optional<PaymentScheduleId> scheduleId,
                                                             qint64 amountMinor, qint64 paymentRevision,
                                                             QString status, QString method, Instant receivedAt,
                                                             QList<InvoiceRefundState> refunds)
    : m_id(std::move(id)), m_paymentId(std::move(paymentId)), m_scheduleId(std::move(scheduleId)),
      m_amountMinor(amount(amountMinor, "amountMinor")), m_paymentRevision(amount(paymentRevision, "paymentRevision")),
      m_status(std::move(status)), m_method(std::move(method)), m_receivedAt(receivedAt),
      m_refunds(std::move(refunds)), m_refundedMinor(refundTotal(m_refunds)) {}

// A "refunded" payment still counts with what is left: 10000 with 4000 refunded gives 6000.
// Refunds above the amount give a negative result.
qint64 InvoicePaymentAllocationState::netPaidMinor() const noexcept {
    if (m_status == u"confirmed" || m_status == u"refunded") {
        return m_amountMinor - m_refundedMinor;
    }
    // Reversed, pending, failed and anything unknown bring nothing.
    return 0;
}

// Narrower than netPaidMinor(): with 10000 paid and 4000 refunded, "confirmed" leaves 6000 to
// refund, while "refunded" leaves 0.
qint64 InvoicePaymentAllocationState::refundableMinor() const noexcept {
    return m_status == u"confirmed" ? m_amountMinor - m_refundedMinor : 0;
}

// The allocated amount may be negative, as the net of an allocation can be, so it passes through
// signedAmount() and not amount().
InvoiceInstallmentState::InvoiceInstallmentState(PaymentScheduleId id, qint64 installmentNumber,
                                                 qint64 amountMinor, qint64 allocatedMinor, Instant dueAt,
                                                 QString status)
    : m_id(std::move(id)), m_installmentNumber(amount(installmentNumber, "installmentNumber")),
      m_amountMinor(amount(amountMinor, "amountMinor")), m_allocatedMinor(signedAmount(allocatedMinor, "allocatedMinor")),
      m_dueAt(dueAt), m_status(std::move(status)) {}

bool InvoiceInstallmentState::acceptsPayment() const {
    return m_status == u"planned" || m_status == u"due";
}

qint64 installmentAllocatedMinor(const PaymentScheduleId &installment,
                                 const QList<InvoicePaymentAllocationState> &allocations) {
    Int128 sum = 0;
    for (const InvoicePaymentAllocationState &allocation : allocations) {
        // An allocation without a schedule holds an empty optional, which equals no id, so it is
        // left out.
        if (allocation.scheduleId() == installment) {
            sum += allocation.netPaidMinor();
        }
    }
    return signedAmount(sum, "allocatedMinor");
}

InvoiceFinancialState::InvoiceFinancialState(WorkspaceId workspaceId, InvoiceId invoiceId, StoreId storeId,
                                             Currency currency, qint64 totalMinor, qint64 paidMinor,
                                             qint64 refundedMinor, qint64 creditedMinor, QString documentStatus,
                                             qint64 revision, qint64 schedulePlanRevision, bool recordPaymentAllowed,
                                             bool refundPaymentAllowed, bool voidInvoiceAllowed,
                                             bool issueInvoiceAllowed, QString documentType,
                                             QList<InvoiceInstallmentState> installments,
                                             QList<InvoicePaymentAllocationState> allocations)
    : m_workspaceId(std::move(workspaceId)), m_invoiceId(std::move(invoiceId)), m_storeId(std::move(storeId)),
      m_currency(std::move(currency)), m_totalMinor(amount(totalMinor, "totalMinor")),
      m_paidMinor(amount(paidMinor, "paidMinor")), m_refundedMinor(amount(refundedMinor, "refundedMinor")),
      m_creditedMinor(amount(creditedMinor, "creditedMinor")), m_documentStatus(std::move(documentStatus)),
      m_revision(amount(revision, "revision")), m_schedulePlanRevision(amount(schedulePlanRevision, "schedulePlanRevision")),
      m_recordPaymentAllowed(recordPaymentAllowed), m_refundPaymentAllowed(refundPaymentAllowed),
      m_voidInvoiceAllowed(voidInvoiceAllowed), m_issueInvoiceAllowed(issueInvoiceAllowed),
      m_documentType(std::move(documentType)), m_installments(std::move(installments)),
      m_allocations(std::move(allocations)) {}

bool InvoiceFinancialState::isIssued() const {
    return m_documentStatus == u"issued" && m_documentType == u"invoice";
}

// Refunded money is owed again: a total of 10000, paid in full with 3000 refunded, leaves 3000.
// Paying 12000 on the same total without refunds gives -2000, so callers must expect a negative
// balance.
qint64 InvoiceFinancialState::balanceMinor() const {
    if (m_documentStatus == u"voided" || m_documentType == u"credit_note") {
        return 0;
    }
    // Each term lies within 0 … 2^53 − 1: the result fits easily.
    return m_totalMinor + m_refundedMinor - m_creditedMinor - m_paidMinor;
}

// The paid amount is tested before refunds are deducted, so an invoice paid 5000 and refunded 5000
// can no longer be voided; canFullCredit() accepts that case.
bool InvoiceFinancialState::canVoid() const {
    return m_voidInvoiceAllowed && isIssued() && m_paidMinor == 0 && m_refundedMinor == 0 && m_creditedMinor == 0;
}

// Both rights are required, and everything paid must have been refunded.
bool InvoiceFinancialState::canFullCredit() const {
    return m_issueInvoiceAllowed && m_voidInvoiceAllowed && isIssued() && m_totalMinor > 0 && m_creditedMinor == 0 &&
           m_paidMinor == m_refundedMinor;
}

// An invoice credited up to its total has nothing left to schedule, and a total of 0 is refused by
// the same test. One allocation without an installment blocks the change whatever its status,
// while an empty list passes.
bool InvoiceFinancialState::canReplaceSchedule() const {
    if (!m_recordPaymentAllowed || !isIssued() || m_creditedMinor >= m_totalMinor) {
        return false;
    }
    for (const InvoicePaymentAllocationState &allocation : m_allocations) {
        if (!allocation.scheduleId()) {
            return false;
        }
    }
    return true;
}

} // namespace ledgra
