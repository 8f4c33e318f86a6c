/*
 * Holds the values of four requests: record a payment, refund one, void an invoice and replace its
 * payment schedule. A command is filled by its constructor and read through const accessors, and
 * LedgraRpcParameterCodec turns it into the arguments of the function that kFunction names. There
 * are no setters, so a change means building another command or assigning a whole one. References
 * returned by accessors hold as long as the command lives. Equality compares all the fields, the
 * idempotency key included.
 */
#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/instant.h"
#include "core/domain/money.h"
#include "core/json/canonical_json.h"

#include <QList>
#include <QString>

#include <optional>

namespace ledgra {

// Money commands on an issued invoice. They only carry values; every check
// runs in LedgraRpcParameterCodec before anything is sent.

enum class PaymentMethod { cash, bankTransfer, card, mobileMoney, cheque, other };

// "cash", "bank_transfer", "card", "mobile_money", "cheque", "other".
QString paymentMethodWireValue(PaymentMethod method);
// The label on screens and payment statements: "Espèces", "Virement", "Carte",
// "Mobile Money", "Chèque", "Autre".
QString paymentMethodLabel(PaymentMethod method);

// One part of a payment, set against an invoice. To pass the codec it must use the payment's
// currency and be at least 1 minor unit, and the parts must add up to the payment, such as 6000 +
// 4000 for 10000.
struct ConfirmedPaymentAllocationInput {
    InvoiceId invoiceId;
    // May be empty; the codec then sends a null schedule_id.
    std::optional<PaymentScheduleId> scheduleId;
    Money amount;

    friend bool operator==(const ConfirmedPaymentAllocationInput &, const ConfirmedPaymentAllocationInput &) = default;
};

// A payment received for a store, with its split into allocations. An empty split can be
// constructed, but the codec refuses it.
class RecordConfirmedPaymentCommand {
public:
    // The name without a schema, which RemoteFunction takes as a separate text.
    static constexpr const char *kFunction = "record_confirmed_payment_v1";

    // Arguments are taken by value and moved in, so passing temporaries avoids copies. A zero
    // amount or a blank key is accepted here and surfaces when the codec runs.
    RecordConfirmedPaymentCommand(WorkspaceId workspaceId, StoreId storeId, Money amount, PaymentMethod method,
                                  Instant receivedAt, QString idempotencyKey,
                                  QList<ConfirmedPaymentAllocationInput> allocations)
        : m_workspaceId(std::move(workspaceId)), m_storeId(std::move(storeId)), m_amount(std::move(amount)),
          m_method(method), m_receivedAt(receivedAt), m_idempotencyKey(std::move(idempotencyKey)),
          m_allocations(std::move(allocations)) {}

    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const StoreId &storeId() const noexcept { return m_storeId; }
    const Money &amount() const noexcept { return m_amount; }
    PaymentMethod method() const noexcept { return m_method; }
    Instant receivedAt() const noexcept { return m_receivedAt; }
    const QString &idempotencyKey() const noexcept { return m_idempotencyKey; }
    const QList<ConfirmedPaymentAllocationInput> &allocations() const noexcept { return m_allocations; }

    friend bool operator==(const RecordConfirmedPaymentCommand &, const RecordConfirmedPaymentCommand &) = default;

private:
    WorkspaceId m_workspaceId;
    StoreId m_storeId;
    Money m_amount;
    PaymentMethod m_method;
    Instant m_receivedAt;
    // Kept as given; the codec trims it. Two commands whose keys differ by outer spaces are
    // therefore unequal here, yet are sent with the same key.
    QString m_idempotencyKey;
    QList<ConfirmedPaymentAllocationInput> m_allocations;
};

// One part of a refund, naming an allocation of the payment rather than an invoice. The parts must
// share the refund's currency and add up to its amount exactly.
struct RefundAllocationInput {
    // Plain text rather than a typed id; the codec checks that it is a UUID and sends it in lower
    // case.
    QString paymentAllocationId;
    Money amount;

    friend bool operator==(const RefundAllocationInput &, const RefundAllocationInput &) = default;
};

// A refund of one payment, which the codec accepts with 1 to 50 allocations.
class RefundPaymentCommand {
public:
    static constexpr const char *kFunction = "refund_payment_v1";

    RefundPaymentCommand(WorkspaceId workspaceId, PaymentId paymentId, Money amount,
                         QList<RefundAllocationInput> allocations, qint64 expectedPaymentRevision, QString reasonCode,
                         QString idempotencyKey, Instant occurredAt)
        : m_workspaceId(std::move(workspaceId)), m_paymentId(std::move(paymentId)), m_amount(std::move(amount)),
          m_allocations(std::move(allocations)), m_expectedPaymentRevision(expectedPaymentRevision),
          m_reasonCode(std::move(reasonCode)), m_idempotencyKey(std::move(idempotencyKey)), m_occurredAt(occurredAt) {}

    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const PaymentId &paymentId() const noexcept { return m_paymentId; }
    const Money &amount() const noexcept { return m_amount; }
    const QList<RefundAllocationInput> &allocations() const noexcept { return m_allocations; }
    qint64 expectedPaymentRevision() const noexcept { return m_expectedPaymentRevision; }
    const QString &reasonCode() const noexcept { return m_reasonCode; }
    const QString &idempotencyKey() const noexcept { return m_idempotencyKey; }
    Instant occurredAt() const noexcept { return m_occurredAt; }

    friend bool operator==(const RefundPaymentCommand &, const RefundPaymentCommand &) = default;

private:
    WorkspaceId m_workspaceId;
    PaymentId m_paymentId;
    Money m_amount;
    QList<RefundAllocationInput> m_allocations;
    // Must be at least 1 to pass the codec.
    qint64 m_expectedPaymentRevision;
    // Kept as given; the codec trims and upper-cases it before checking its form, so lower-case
    // input is accepted.
    QString m_reasonCode;
    QString m_idempotencyKey;
    Instant m_occurredAt;
};

// Voids one invoice. Unlike a refund it carries no time of its own, and the codec sends
// p_occurred_at as null.
class VoidInvoiceCommand {
public:
    static constexpr const char *kFunction = "void_invoice_v1";

    VoidInvoiceCommand(WorkspaceId workspaceId, InvoiceId invoiceId, qint64 expectedRevision, QString reasonCode,
                       QString idempotencyKey)
        : m_workspaceId(std::move(workspaceId)), m_invoiceId(std::move(invoiceId)),
          m_expectedRevision(expectedRevision), m_reasonCode(std::move(reasonCode)),
          m_idempotencyKey(std::move(idempotencyKey)) {}

    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const InvoiceId &invoiceId() const noexcept { return m_invoiceId; }
    qint64 expectedRevision() const noexcept { return m_expectedRevision; }
    const QString &reasonCode() const noexcept { return m_reasonCode; }
    const QString &idempotencyKey() const noexcept { return m_idempotencyKey; }

    friend bool operator==(const VoidInvoiceCommand &, const VoidInvoiceCommand &) = default;

private:
    WorkspaceId m_workspaceId;
    InvoiceId m_invoiceId;
    qint64 m_expectedRevision;
    QString m_reasonCode;
    QString m_idempotencyKey;
};

// One installment of a schedule. The codec requires a positive amount and due dates that rise
// strictly in list order; it does not sort, so the caller must supply them in order.
struct PaymentScheduleInstallmentInput {
    Money amount;
    Instant dueAt;

    friend bool operator==(const PaymentScheduleInstallmentInput &, const PaymentScheduleInstallmentInput &) = default;
};

// A new schedule for one invoice, accepted by the codec with 1 to 5 installments. The currency is
// a field of its own because there is no total to take it from, and each installment must match
// it.
class ReplacePaymentScheduleCommand {
public:
    static constexpr const char *kFunction = "replace_payment_schedule_v1";

    // The locked-total override is not offered: the flag stays false and the
    // metadata empty, and the codec refuses anything else.
    ReplacePaymentScheduleCommand(WorkspaceId workspaceId, InvoiceId invoiceId, Currency currency,
                                  QList<PaymentScheduleInstallmentInput> installments, qint64 expectedRevision,
                                  QString idempotencyKey, bool overrideLockedTotal = false,
                                  Json overrideMetadata = Json::object())
        : m_workspaceId(std::move(workspaceId)), m_invoiceId(std::move(invoiceId)), m_currency(std::move(currency)),
          m_installments(std::move(installments)), m_expectedRevision(expectedRevision),
          m_idempotencyKey(std::move(idempotencyKey)), m_overrideLockedTotal(overrideLockedTotal),
          m_overrideMetadata(std::move(overrideMetadata)) {}

    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const InvoiceId &invoiceId() const noexcept { return m_invoiceId; }
    const Currency &currency() const noexcept { return m_currency; }
    const QList<PaymentScheduleInstallmentInput> &installments() const noexcept { return m_installments; }
    qint64 expectedRevision() const noexcept { return m_expectedRevision; }
    const QString &idempotencyKey() const noexcept { return m_idempotencyKey; }
    bool overrideLockedTotal() const noexcept { return m_overrideLockedTotal; }
    const Json &overrideMetadata() const noexcept { return m_overrideMetadata; }

    friend bool operator==(const ReplacePaymentScheduleCommand &, const ReplacePaymentScheduleCommand &) = default;

private:
    WorkspaceId m_workspaceId;
    InvoiceId m_invoiceId;
    Currency m_currency;
    QList<PaymentScheduleInstallmentInput> m_installments;
    // Zero passes the codec here, whereas refunds and voids need at least 1.
    qint64 m_expectedRevision;
    QString m_idempotencyKey;
    bool m_overrideLockedTotal;
    // Defaults to an empty object and not to null, because the codec refuses null.
    Json m_overrideMetadata;
};

} // namespace ledgra
