#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/instant.h"
#include "core/domain/money.h"

#include <QList>
#include <QString>

#include <optional>

namespace ledgra {

// The money picture of one issued invoice, read in one consistent snapshot.
// Screens derive every balance and action guard from the values below and
// never compute their own. Amounts are minor units of the invoice currency;
// the constructors refuse an amount outside 0 … 2^53 − 1 (ArgumentException
// "Montant financier invalide"), so the derived sums cannot overflow.

// One confirmed refund of an allocation.
class InvoiceRefundState {
public:
    // A blank reason reads as "LEGACY_REFUND".
    static constexpr const char *kLegacyReason = "LEGACY_REFUND";

    InvoiceRefundState(QString id, qint64 amountMinor, Instant refundedAt, QString reasonCode);

    const QString &id() const noexcept { return m_id; }
    // The part of the refund taken out of this allocation.
    qint64 amountMinor() const noexcept { return m_amountMinor; }
    Instant refundedAt() const noexcept { return m_refundedAt; }
    const QString &reasonCode() const noexcept { return m_reasonCode; }

    friend bool operator==(const InvoiceRefundState &, const InvoiceRefundState &) = default;

private:
    QString m_id;
    qint64 m_amountMinor;
    Instant m_refundedAt;
    QString m_reasonCode;
};

// One allocation of a payment to the invoice, with what the payment says.
class InvoicePaymentAllocationState {
public:
    InvoicePaymentAllocationState(QString id, PaymentId paymentId, std::optional<PaymentScheduleId> scheduleId,
                                  qint64 amountMinor, qint64 paymentRevision, QString status, QString method,
                                  Instant receivedAt, QList<InvoiceRefundState> refunds);

    const QString &id() const noexcept { return m_id; }
    const PaymentId &paymentId() const noexcept { return m_paymentId; }
    const std::optional<PaymentScheduleId> &scheduleId() const noexcept { return m_scheduleId; }
    qint64 amountMinor() const noexcept { return m_amountMinor; }
    // The expected revision of a refund.
    qint64 paymentRevision() const noexcept { return m_paymentRevision; }
    // "confirmed", "pending", "failed", "reversed" or "refunded".
    const QString &status() const noexcept { return m_status; }
    // The method's wire text.
    const QString &method() const noexcept { return m_method; }
    Instant receivedAt() const noexcept { return m_receivedAt; }
    const QList<InvoiceRefundState> &refunds() const noexcept { return m_refunds; }

    qint64 refundedMinor() const noexcept { return m_refundedMinor; }
    // What the payment still contributes: the unrefunded part of a confirmed
    // or refunded payment, nothing for any other status.
    qint64 netPaidMinor() const noexcept;
    // What may still be refunded: only a confirmed payment has anything.
    qint64 refundableMinor() const noexcept;

    friend bool operator==(const InvoicePaymentAllocationState &, const InvoicePaymentAllocationState &) = default;

private:
    QString m_id;
    PaymentId m_paymentId;
    std::optional<PaymentScheduleId> m_scheduleId;
    qint64 m_amountMinor;
    qint64 m_paymentRevision;
    QString m_status;
    QString m_method;
    Instant m_receivedAt;
    QList<InvoiceRefundState> m_refunds;
    qint64 m_refundedMinor;
};

// One instalment of the payment schedule.
class InvoiceInstallmentState {
public:
    InvoiceInstallmentState(PaymentScheduleId id, qint64 installmentNumber, qint64 amountMinor,
                            qint64 allocatedMinor, Instant dueAt, QString status);

    const PaymentScheduleId &id() const noexcept { return m_id; }
    qint64 installmentNumber() const noexcept { return m_installmentNumber; }
    qint64 amountMinor() const noexcept { return m_amountMinor; }
    // The net paid of the allocations tied to this instalment.
    qint64 allocatedMinor() const noexcept { return m_allocatedMinor; }
    Instant dueAt() const noexcept { return m_dueAt; }
    // "planned", "due", "paid", "waived" or "cancelled".
    const QString &status() const noexcept { return m_status; }
    // Only planned and due instalments take a payment.
    bool acceptsPayment() const;

    friend bool operator==(const InvoiceInstallmentState &, const InvoiceInstallmentState &) = default;

private:
    PaymentScheduleId m_id;
    qint64 m_installmentNumber;
    qint64 m_amountMinor;
    qint64 m_allocatedMinor;
    Instant m_dueAt;
    QString m_status;
};

// The sum of netPaidMinor of the allocations tied to the instalment.
qint64 installmentAllocatedMinor(const PaymentScheduleId &installment,
                                 const QList<InvoicePaymentAllocationState> &allocations);

class InvoiceFinancialState {
public:
    InvoiceFinancialState(WorkspaceId workspaceId, InvoiceId invoiceId, StoreId storeId, Currency currency,
                          qint64 totalMinor, qint64 paidMinor, qint64 refundedMinor, qint64 creditedMinor,
                          QString documentStatus, qint64 revision, qint64 schedulePlanRevision,
                          bool recordPaymentAllowed, bool refundPaymentAllowed, bool voidInvoiceAllowed,
                          bool issueInvoiceAllowed, QString documentType, QList<InvoiceInstallmentState> installments,
                          QList<InvoicePaymentAllocationState> allocations);

    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const InvoiceId &invoiceId() const noexcept { return m_invoiceId; }
    const StoreId &storeId() const noexcept { return m_storeId; }
    const Currency &currency() const noexcept { return m_currency; }
    qint64 totalMinor() const noexcept { return m_totalMinor; }
    qint64 paidMinor() const noexcept { return m_paidMinor; }
    qint64 refundedMinor() const noexcept { return m_refundedMinor; }
    qint64 creditedMinor() const noexcept { return m_creditedMinor; }
    const QString &documentStatus() const noexcept { return m_documentStatus; }
    // The expected revision of a void or a full credit note.
    qint64 revision() const noexcept { return m_revision; }
    // 0 when the invoice has no plan yet.
    qint64 schedulePlanRevision() const noexcept { return m_schedulePlanRevision; }
    bool recordPaymentAllowed() const noexcept { return m_recordPaymentAllowed; }
    bool refundPaymentAllowed() const noexcept { return m_refundPaymentAllowed; }
    bool voidInvoiceAllowed() const noexcept { return m_voidInvoiceAllowed; }
    bool issueInvoiceAllowed() const noexcept { return m_issueInvoiceAllowed; }
    const QString &documentType() const noexcept { return m_documentType; }
    // Ascending by instalment number.
    const QList<InvoiceInstallmentState> &installments() const noexcept { return m_installments; }
    // Newest receipt first.
    const QList<InvoicePaymentAllocationState> &allocations() const noexcept { return m_allocations; }

    // An issued invoice, not a credit note.
    bool isIssued() const;
    // What is still due: 0 for a voided invoice or a credit note; otherwise
    // total + refunded − credited − paid, negative when overpaid.
    qint64 balanceMinor() const;
    // Only while nothing was ever paid, refunded or credited.
    bool canVoid() const;
    // Nothing collected net (paid = refunded), no credit yet, a total above 0.
    bool canFullCredit() const;
    // No allocation outside the plan and credits below the total.
    bool canReplaceSchedule() const;

    friend bool operator==(const InvoiceFinancialState &, const InvoiceFinancialState &) = default;

private:
    WorkspaceId m_workspaceId;
    InvoiceId m_invoiceId;
    StoreId m_storeId;
    Currency m_currency;
    qint64 m_totalMinor;
    qint64 m_paidMinor;
    qint64 m_refundedMinor;
    qint64 m_creditedMinor;
    QString m_documentStatus;
    qint64 m_revision;
    qint64 m_schedulePlanRevision;
    bool m_recordPaymentAllowed;
    bool m_refundPaymentAllowed;
    bool m_voidInvoiceAllowed;
    bool m_issueInvoiceAllowed;
    QString m_documentType;
    QList<InvoiceInstallmentState> m_installments;
    QList<InvoicePaymentAllocationState> m_allocations;
};

} // namespace ledgra
