/*
 * Builds the argument objects of four money functions from their commands, using
 * LedgraRemoteValueCodec for single values and checks of its own for rules that span several.
 * Where a command has a list, its entries are converted in one pass that also follows their sum or
 * their date order. A failed check throws, so the caller gets a complete map or none. Confirmed
 * payments send amounts as integers in minor units; refunds and schedules send decimal text, and
 * these two therefore check the currency's digit count first.
 */
#include "core/persistence/ledgra_rpc_parameter_codec.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"

namespace ledgra {

namespace {

using Codec = LedgraRemoteValueCodec;

[[noreturn]] void fail(const char *message) {
    throw FormatException(QString::fromUtf8(message));
}

Json text(const QString &value) {
    return qStringToJson(value);
}

Json uuid(const EntityId &id, const char *label) {
    return text(Codec::uuid(id.value(), QString::fromUtf8(label)));
}

// The key is trimmed, must not be blank and may take at most 200 UTF-8 bytes, the default limit of
// requiredText.
Json idempotencyKey(const QString &key) {
    return text(Codec::requiredText(key, QStringLiteral("idempotencyKey")));
}

void requireCurrency(const Money &amount, const Currency &expected) {
    if (!(amount.currency() == expected)) {
        fail("Devise incohérente");
    }
}

// Digits of the one currency table (GNF has none).
void requireScale(const Currency &currency) {
    // Codec::decimal places the point by the currency's own digit count, so a GNF currency built
    // with two digits would send 1500 units as "15.00" instead of "1500".
    if (currency.fractionDigits() != displayFractionDigits(currency.code())) {
        fail("Précision de devise incohérente");
    }
}

} // namespace

Json LedgraRpcParameterCodec::confirmedPayment(const RecordConfirmedPaymentCommand &command) {
    const Json workspaceId = uuid(command.workspaceId(), "workspaceId");
    const Json storeId = uuid(command.storeId(), "storeId");
    const qint64 amount = Codec::minorUnits(command.amount(), true);
    // The sum check below would refuse an empty list too, since the amount is at least 1; this
    // gives the more precise message.
    if (command.allocations().isEmpty()) {
        fail("Allocations de paiement absentes");
    }
    Json allocations = Json::array();
    // Each part lies within ±(2^53−1); the wide sum cannot overflow.
    Int128 allocated = 0;
    for (const ConfirmedPaymentAllocationInput &allocation : command.allocations()) {
        // Minor units of different currencies cannot be added, so the currency is compared before
        // the part enters the sum.
        requireCurrency(allocation.amount, command.amount().currency());
        const qint64 part = Codec::minorUnits(allocation.amount, true);
        allocated += part;
        // Without a schedule id the entry carries an explicit null, so the key is present either
        // way.
        allocations.push_back({
            {"invoice_id", uuid(allocation.invoiceId, "invoiceId")},
            {"schedule_id", allocation.scheduleId ? uuid(*allocation.scheduleId, "scheduleId") : Json()},
            {"amount_minor", part},
        });
    }
    // A payment of 10000 split into 6000 and 4000 passes; 6000 and 3000, or 6000 and 5000, fail.
    if (allocated != amount) {
        fail("Paiement non entièrement alloué");
    }
    return {
        {"p_workspace_id", workspaceId},
        {"p_store_id", storeId},
        {"p_amount_minor", amount},
        {"p_currency_code", text(command.amount().currency().code())},
        {"p_method", text(paymentMethodWireValue(command.method()))},
        {"p_received_at", text(Codec::timestamp(command.receivedAt()))},
        {"p_idempotency_key", idempotencyKey(command.idempotencyKey())},
        {"p_allocations", allocations},
        {"p_provider", nullptr},
        {"p_external_reference", nullptr},
        {"p_notes", nullptr},
    };
}

Json LedgraRpcParameterCodec::refundPayment(const RefundPaymentCommand &command) {
    const Json workspaceId = uuid(command.workspaceId(), "workspaceId");
    const Json paymentId = uuid(command.paymentId(), "paymentId");
    const Currency &currency = command.amount().currency();
    requireScale(currency);
    const qint64 amount = Codec::minorUnits(command.amount(), true);
    if (command.allocations().isEmpty() || command.allocations().size() > kMaxRefundAllocations) {
        fail("Allocations de remboursement invalides");
    }
    Json allocations = Json::array();
    Int128 allocated = 0;
    for (const RefundAllocationInput &allocation : command.allocations()) {
        requireCurrency(allocation.amount, currency);
        // The sum uses integer minor units although the entry is sent as decimal text, so the
        // comparison with the refund amount stays exact.
        allocated += Codec::minorUnits(allocation.amount, true);
        allocations.push_back({
            {"payment_allocation_id",
             text(Codec::uuid(allocation.paymentAllocationId, QStringLiteral("paymentAllocationId")))},
            {"amount", text(Codec::decimal(allocation.amount, true))},
        });
    }
    if (allocated != amount) {
        fail("Remboursement non entièrement alloué");
    }
    return {
        {"p_workspace_id", workspaceId},
        {"p_payment_id", paymentId},
        {"p_amount", text(Codec::decimal(command.amount(), true))},
        {"p_currency_code", text(currency.code())},
        {"p_allocations", allocations},
        {"p_expected_payment_revision", Codec::revision(command.expectedPaymentRevision(), QStringLiteral("revision"))},
        {"p_reason_code", text(Codec::reasonCode(command.reasonCode()))},
        {"p_idempotency_key", idempotencyKey(command.idempotencyKey())},
        {"p_occurred_at", text(Codec::timestamp(command.occurredAt()))},
    };
}

// There are no amounts to reconcile, so the checks run while the map is built, from the first
// entry to the last. The revision must be at least 1, and the time goes out as null because the
// command carries none.
Json LedgraRpcParameterCodec::voidInvoice(const VoidInvoiceCommand &command) {
    return {
        {"p_workspace_id", uuid(command.workspaceId(), "workspaceId")},
        {"p_invoice_id", uuid(command.invoiceId(), "invoiceId")},
        {"p_expected_revision", Codec::revision(command.expectedRevision(), QStringLiteral("expectedRevision"))},
        {"p_reason_code", text(Codec::reasonCode(command.reasonCode()))},
        {"p_idempotency_key", idempotencyKey(command.idempotencyKey())},
        {"p_occurred_at", nullptr},
    };
}

// No total is compared here, since the command carries none. An expected revision of 0 is
// accepted, unlike in the refund and void maps.
Json LedgraRpcParameterCodec::paymentSchedule(const ReplacePaymentScheduleCommand &command) {
    const Json workspaceId = uuid(command.workspaceId(), "workspaceId");
    const Json invoiceId = uuid(command.invoiceId(), "invoiceId");
    requireScale(command.currency());
    if (command.installments().isEmpty() || command.installments().size() > kMaxInstallments) {
        fail("Nombre de tranches invalide");
    }
    Json installments = Json::array();
    std::optional<Instant> previousDue;
    for (const PaymentScheduleInstallmentInput &installment : command.installments()) {
        requireCurrency(installment.amount, command.currency());
        const QString amount = Codec::decimal(installment.amount, true);
        // Each due date must be strictly later than the one before, so two installments at the
        // same instant fail. The first has no predecessor and passes with any date.
        if (previousDue && !(installment.dueAt > *previousDue)) {
            fail("Dates des tranches non croissantes");
        }
        previousDue = installment.dueAt;
        installments.push_back({
            {"amount", text(amount)},
            {"due_at", text(Codec::timestamp(installment.dueAt))},
        });
    }
    // The override is never offered: a set flag is refused rather than sent
    // as false behind the caller's back.
    const Json &metadata = command.overrideMetadata();
    // The metadata must be an empty object; null or a list fails as well.
    if (command.overrideLockedTotal() || !metadata.is_object() || !metadata.empty()) {
        fail("Audit override inattendu");
    }
    return {
        {"p_workspace_id", workspaceId},
        {"p_invoice_id", invoiceId},
        {"p_currency_code", text(command.currency().code())},
        {"p_installments", installments},
        {"p_expected_revision", Codec::revision(command.expectedRevision(), QStringLiteral("expectedRevision"), true)},
        {"p_idempotency_key", idempotencyKey(command.idempotencyKey())},
        {"p_override_locked_total", false},
        {"p_override_reason_code", nullptr},
        {"p_override_metadata_safe", Json::object()},
    };
}

} // namespace ledgra
