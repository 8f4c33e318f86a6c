// The money of issued invoices: the six tables the financial panel reads beside
// the invoices themselves, the shop permission check, and the five money
// functions (payment, refund, void, full credit note, payment schedule), each
// idempotent per key.
//
// Refusals come in the database's shapes: a business rule broken by a stale
// screen is a check violation (23514, "Données refusées"), a stale revision a
// P0001 "…_revision_conflict", a missing row a P0001 "…_not_found", a
// malformed argument 22023. Every handler checks everything before it changes
// anything, so a refusal leaves the state as it was.
#include "handlers/sample_areas.h"

#include "core/domain/clock.h"
#include "core/domain/exact_integer.h"
#include "core/domain/instant.h"
#include "core/domain/money.h"
#include "sample_registry.h"
#include "sample_state.h"

#include <QRegularExpression>

#include <algorithm>

namespace ledgra::sample {

namespace {

// Keeps the money of invoices as whole minor units in lists of JSON rows held by SampleState. An
// allocation ties part of a payment to an invoice and possibly to one instalment, and a refund
// allocation takes part of that allocation back. The invoice row stores its paid, refunded and
// credited totals, while what an instalment has received is computed from the rows by allocatedTo,
// netOf and refundedFrom, and settleSchedules writes the outcome into its status. Handlers check
// arguments, rights, revision and amounts in turn, then write rows and raise revisions. Pointers
// into a list hold only until that list grows.
const QString kInvoices = QString::fromLatin1(kInvoicesRelation);
const QString kPayments = QStringLiteral("ledgra.payments");
const QString kAllocations = QStringLiteral("ledgra.payment_allocations");
const QString kRefunds = QStringLiteral("ledgra.payment_refunds");
const QString kRefundAllocations = QStringLiteral("ledgra.payment_refund_allocations");
const QString kSchedules = QStringLiteral("ledgra.payment_schedules");
const QString kPlans = QStringLiteral("ledgra.payment_schedule_plans");

// Throws, like the three helpers below. The noreturn mark lets callers go on after the check as if
// the condition held, for example by dereferencing a pointer they have just tested.
[[noreturn]] void refuse(const char *token) {
    throw SampleError::rest(400, QStringLiteral("23514"), QString::fromLatin1(token));
}
[[noreturn]] void missing(const char *token) {
    throw SampleError::rest(400, QStringLiteral("P0001"), QString::fromLatin1(token));
}
// The only one of these helpers that answers 409; a missing row shares its P0001 code but comes
// with 400, so the status and the token tell them apart.
[[noreturn]] void conflict(const char *token) {
    throw SampleError::rest(409, QStringLiteral("P0001"), QString::fromLatin1(token));
}
[[noreturn]] void invalid(const char *name) {
    throw SampleError::invalidParameter(QStringLiteral("invalid %1").arg(QLatin1String(name)));
}

// A column that is absent reads the same as one that holds null.
QString text(const Json &row, const char *column) {
    return valueText(row.value(column, Json()));
}
// An absent, null or non-integer column counts as 0, so totals can be summed without testing each
// column first.
qint64 number(const Json &row, const char *column) {
    const Json value = row.value(column, Json());
    return value.is_number_integer() ? value.get<qint64>() : 0;
}

// The row of the relation with that id in the workspace, or null.
Json *findRow(SampleState &state, const QString &relation, const QString &id, const QString &workspaceId) {
    for (Json &row : state.rows(relation)) {
        if (text(row, "id") == id && text(row, "workspace_id") == workspaceId) {
            return &row;
        }
    }
    return nullptr;
}

// Returns pointers into the live list, in row order, so callers can edit the rows through them.
// Appending to or erasing from the same relation may leave them dangling.
QList<Json *> rowsWhere(SampleState &state, const QString &relation, const char *column, const QString &value) {
    QList<Json *> found;
    for (Json &row : state.rows(relation)) {
        if (text(row, column) == value) {
            found.append(&row);
        }
    }
    return found;
}

// The caller's right in the workspace, and for a member kept to one shop, that shop.
void requireRight(const SampleCall &call, const QString &workspaceId, const QString &storeId,
                  const QString &permission) {
    // The right comes from the role and the shop from the membership; both must pass. A null
    // store_id means that the member is not kept to one shop.
    call.requirePermission(workspaceId, permission);
    const Json shop = call.membership(workspaceId).value("store_id", Json());
    if (!shop.is_null() && valueText(shop) != storeId) {
        throw SampleError::permissionDenied();
    }
}

// The result refers to the stored row, so assignments through it change the state at once. The
// workspace is part of the lookup: an invoice of another workspace counts as not found.
Json &invoiceOf(SampleCall &call, const QString &workspaceId, const QString &invoiceId) {
    Json *invoice = findRow(call.state, kInvoices, invoiceId, workspaceId);
    if (!invoice) {
        missing("ledgra_invoice_not_found");
    }
    return *invoice;
}

// Credit notes share the invoices relation and also carry the status issued, so the status alone
// is not enough.
bool isIssuedInvoice(const Json &invoice) {
    return text(invoice, "document_status") == u"issued" && text(invoice, "document_type") == u"invoice";
}

// Refunds open the balance again. With a total of 10000, paid 10000 and refunded 4000, the balance
// is 10000 + 4000 - 0 - 10000 = 4000. A full credit of an unpaid invoice brings it to 0.
qint64 balanceOf(const Json &invoice) {
    return number(invoice, "total_minor") + number(invoice, "refunded_minor") - number(invoice, "credited_minor") -
           number(invoice, "paid_minor");
}

// The caller sends the revision it last saw, and any difference, older or newer, is a conflict.
// The minimum is 1 for stored rows and 0 where the row may not exist yet.
void checkRevision(const Json &arguments, const char *name, qint64 current, qint64 minimum, const char *token) {
    if (integerArgument(arguments, name, minimum, kMaxExactInteger) != current) {
        conflict(token);
    }
}

void checkReason(const Json &arguments) {
    // Three to 64 characters, starting with a capital letter. The \A and \z anchors cover the
    // whole text; a $ would also accept a trailing line break.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Z][A-Z0-9_]{2,63}\\z"));
    if (!pattern.match(textArgument(arguments, "p_reason_code")).hasMatch()) {
        invalid("p_reason_code");
    }
}

// Absent or unreadable times are refused and not replaced by the present moment.
Instant instantArgument(const Json &arguments, const char *name) {
    const std::optional<Instant> instant = Instant::parseIso8601(textArgument(arguments, name));
    if (!instant) {
        invalid(name);
    }
    return *instant;
}

// A decimal text with exactly the currency's fraction digits, as minor units.
qint64 decimalMinor(const Json &value, const QString &currencyCode, const char *name) {
    if (!value.is_string()) {
        invalid(name);
    }
    // The pattern depends on the currency. With two fraction digits "12.50" passes while "12.5"
    // and "12" are refused; with none, "1250" passes and "1250.0" is refused. Signs, spaces and
    // separators never match.
    const int digits = displayFractionDigits(currencyCode);
    const QRegularExpression pattern(digits == 0 ? QStringLiteral("\\A[0-9]{1,16}\\z")
                                                 : QStringLiteral("\\A[0-9]{1,16}\\.[0-9]{%1}\\z").arg(digits));
    const QString text = QString::fromStdString(value.get<std::string>());
    if (!pattern.match(text).hasMatch()) {
        invalid(name);
    }
    // Removing the point turns "12.50" into 1250 without any floating-point rounding. Sixteen
    // whole digits plus the fraction can exceed 64 bits, so the text is read as 128 bits and then
    // narrowed with a check.
    const std::optional<Int128> units = int128FromDecimal(QString(text).remove(u'.'));
    const std::optional<qint64> exact = units ? exactFromInt128(*units) : std::nullopt;
    // Zero matches the pattern, as in "0.00", and is refused only here.
    if (!exact || *exact < 1) {
        invalid(name);
    }
    return *exact;
}

// What the refunds of an allocation took back, confirmed ones only.
qint64 refundedFrom(SampleState &state, const QString &allocationId) {
    qint64 refunded = 0;
    for (const Json *part : rowsWhere(state, kRefundAllocations, "payment_allocation_id", allocationId)) {
        // The status lives on the refund and not on its parts, so each part leads back to its
        // refund. A part whose refund row is absent adds nothing, which is why a refund must be
        // stored before its parts are counted.
        for (const Json *refund : rowsWhere(state, kRefunds, "id", text(*part, "refund_id"))) {
            if (text(*refund, "status") == u"confirmed") {
                refunded += number(*part, "amount_minor");
            }
        }
    }
    return refunded;
}

// What an allocation still brings: its unrefunded part, for a payment that counts.
qint64 netOf(SampleState &state, const Json &allocation) {
    const QString workspace = text(allocation, "workspace_id");
    const Json *payment = findRow(state, kPayments, text(allocation, "payment_id"), workspace);
    const QString status = payment ? text(*payment, "status") : QString();
    // Refunded payments still count because their refunds are subtracted below. A payment of 5000
    // refunded in full gives 5000 - 5000 = 0 by that subtraction, not by its status. A missing
    // payment has an empty status and brings 0.
    if (status != u"confirmed" && status != u"refunded") {
        return 0;
    }
    return number(allocation, "amount_minor") - refundedFrom(state, text(allocation, "id"));
}

// Computed from the rows at each call, so it reflects a payment or refund as soon as its rows are
// appended.
qint64 allocatedTo(SampleState &state, const QString &scheduleId) {
    qint64 allocated = 0;
    for (const Json *allocation : rowsWhere(state, kAllocations, "schedule_id", scheduleId)) {
        allocated += netOf(state, *allocation);
    }
    return allocated;
}

// A paid instalment that a refund reopened is planned again, and the reverse.
void settleSchedules(SampleState &state, const QString &invoiceId) {
    // Call it after the allocation or refund rows are stored, as the status is derived from them.
    for (Json *schedule : rowsWhere(state, kSchedules, "invoice_id", invoiceId)) {
        const QString status = text(*schedule, "status");
        // Other statuses, such as cancelled, are final here: money moving later does not revive
        // the instalment.
        if (status != u"planned" && status != u"due" && status != u"paid") {
            continue;
        }
        // An instalment of 4000 that received 4000 is paid; after a refund of 500 it has 3500 and
        // becomes planned, even if it was due before it was paid. A partly paid one that was
        // planned or due keeps its status.
        const bool paid = allocatedTo(state, text(*schedule, "id")) >= number(*schedule, "amount_minor");
        if (paid) {
            (*schedule)["status"] = "paid";
        } else if (status == u"paid") {
            (*schedule)["status"] = "planned";
        }
    }
}

// Paid instalments keep their status, so the record of what was settled survives a void or a
// credit.
void cancelOpenSchedules(SampleState &state, const QString &invoiceId) {
    for (Json *schedule : rowsWhere(state, kSchedules, "invoice_id", invoiceId)) {
        if (text(*schedule, "status") == u"planned" || text(*schedule, "status") == u"due") {
            (*schedule)["status"] = "cancelled";
        }
    }
}

// Every change to a row that carries a revision must pass through here, or a stale screen would
// pass checkRevision.
void bump(Json &row) {
    row["revision"] = number(row, "revision") + 1;
}

std::string iso(const Instant &instant) {
    return instant.toIso8601().toStdString();
}

// has_permission_v1: whether the caller holds the right on the shop. The
// program asks in snake case ("record_payment"); the roles keep camel case.
Json hasPermission(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString storeId = uuidArgument(arguments, "p_store_id");
    const QString permission = textArgument(arguments, "p_permission");
    // Lower-case words joined by single underscores. Leading, trailing or doubled underscores,
    // digits and capitals are refused, so the conversion below has one clear result for each
    // accepted name.
    static const QRegularExpression snake(QStringLiteral("\\A[a-z]+(?:_[a-z]+)*\\z"));
    if (!snake.match(permission).hasMatch()) {
        invalid("p_permission");
    }
    // Uses activeMembership and not membership because a caller outside the workspace is a normal
    // case here, answered with false.
    const Json *member = call.state.activeMembership(call.signedInUser().id, workspaceId);
    if (!member) {
        return false;
    }
    const Json shop = member->value("store_id", Json());
    // Same shop rule as requireRight, but answered with false where that one throws.
    if (!shop.is_null() && valueText(shop) != storeId) {
        return false;
    }
    // An underscore is dropped and raises the next letter: "record_payment" becomes
    // "recordPayment", and a name without underscores stays as it is.
    QString camel;
    bool upper = false;
    for (const QChar c : permission) {
        if (c == u'_') {
            upper = true;
            continue;
        }
        camel += upper ? c.toUpper() : c;
        upper = false;
    }
    return call.state.roleAllows(valueText(member->value("role", Json())), camel);
}

// Splits one receipt over one or more invoices of the same shop and currency. A first loop
// validates each part against running totals, and only when the whole list holds does a second
// loop store the allocations and update the invoices.
Json recordPayment(SampleCall &call, const Json &arguments) {
    static const QStringList methods{QStringLiteral("cash"),         QStringLiteral("bank_transfer"),
                                     QStringLiteral("card"),         QStringLiteral("mobile_money"),
                                     QStringLiteral("cheque"),       QStringLiteral("other")};
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString storeId = uuidArgument(arguments, "p_store_id");
    // The shop comes from the caller here, so it is only believed once each invoice below has been
    // found to belong to it.
    requireRight(call, workspaceId, storeId, QStringLiteral("recordPayment"));
    const qint64 amount = integerArgument(arguments, "p_amount_minor", 1, kMaxExactInteger);
    const QString currency = textArgument(arguments, "p_currency_code");
    const QString method = textArgument(arguments, "p_method");
    if (!methods.contains(method)) {
        invalid("p_method");
    }
    const Instant receivedAt = instantArgument(arguments, "p_received_at");
    // Read only for the argument check; the values are not kept in the payment row.
    for (const char *field : {"p_provider", "p_external_reference", "p_notes"}) {
        textArgument(arguments, field, true);
    }
    const Json allocations = arguments.value("p_allocations", Json());
    if (!allocations.is_array() || allocations.empty()) {
        invalid("p_allocations");
    }

    // What the first loop established for the second. The pointer stays usable because nothing is
    // appended to the invoices in between.
    struct Part {
        Json *invoice;
        std::optional<QString> scheduleId;
        qint64 amount;
    };
    QList<Part> parts;
    qint64 sum = 0;
    // Running totals per invoice and per instalment, because a request may name the same one
    // twice. Against a balance of 1000, parts of 600 and 600 each fit alone, but the second brings
    // the total to 1200 and is refused.
    QHash<QString, qint64> perInvoice;
    QHash<QString, qint64> perSchedule;
    for (const Json &allocation : allocations) {
        if (!allocation.is_object()) {
            invalid("p_allocations");
        }
        const QString invoiceId = uuidArgument(allocation, "invoice_id");
        const std::optional<QString> scheduleId = optionalUuidArgument(allocation, "schedule_id");
        const qint64 part = integerArgument(allocation, "amount_minor", 1, kMaxExactInteger);
        Json &invoice = invoiceOf(call, workspaceId, invoiceId);
        if (text(invoice, "store_id") != storeId || text(invoice, "currency_code") != currency) {
            refuse("ledgra_payment_scope_mismatch");
        }
        if (!isIssuedInvoice(invoice)) {
            refuse("ledgra_invoice_not_payable");
        }
        perInvoice[invoiceId] += part;
        if (perInvoice[invoiceId] > balanceOf(invoice)) {
            refuse("ledgra_payment_exceeds_balance");
        }
        // The lookup is limited to this invoice's own instalments, so an id that belongs to
        // another invoice is not found.
        const QList<Json *> schedules = rowsWhere(call.state, kSchedules, "invoice_id", invoiceId);
        if (scheduleId) {
            const auto found = std::find_if(schedules.begin(), schedules.end(),
                                            [&](const Json *s) { return text(*s, "id") == *scheduleId; });
            if (found == schedules.end()) {
                missing("ledgra_schedule_not_found");
            }
            const QString status = text(**found, "status");
            // The part is added before the test, so the limit is compared with everything this
            // request asks of the instalment. If it is 4000 with 1500 already received, the
            // request may bring 2500 at most.
            perSchedule[*scheduleId] += part;
            if ((status != u"planned" && status != u"due") ||
                perSchedule[*scheduleId] > number(**found, "amount_minor") - allocatedTo(call.state, *scheduleId)) {
                refuse("ledgra_schedule_not_payable");
            }
        } else if (std::any_of(schedules.begin(), schedules.end(), [](const Json *s) {
                       return text(*s, "status") == u"planned" || text(*s, "status") == u"due";
                   })) {
            // While an instalment is open, money must name the one it pays, otherwise the schedule
            // would show less than the invoice received. Without open instalments the part may go
            // to the invoice directly.
            refuse("ledgra_schedule_required");
        }
        sum += part;
        parts.append({&invoice, scheduleId, part});
    }
    // The declared amount must be allocated to the last unit; neither a remainder nor an excess is
    // accepted.
    if (sum != amount) {
        invalid("p_allocations");
    }

    // All checks are done; from here on the state changes. The payment comes before its
    // allocations because netOf looks up its status when the instalments are settled.
    const QString paymentId = newUuid();
    call.state.rows(kPayments).append(Json{{"id", paymentId.toStdString()},
                                           {"workspace_id", workspaceId.toStdString()},
                                           {"store_id", storeId.toStdString()},
                                           {"amount_minor", amount},
                                           {"currency_code", currency.toStdString()},
                                           {"method", method.toStdString()},
                                           {"status", "confirmed"},
                                           {"revision", 1},
                                           {"received_at", iso(receivedAt)}});
    Json reply{{"payment_id", paymentId.toStdString()}, {"was_replayed", false}};
    for (const Part &part : parts) {
        const QString invoiceId = text(*part.invoice, "id");
        call.state.rows(kAllocations).append(
            Json{{"id", newUuid().toStdString()},
                 {"workspace_id", workspaceId.toStdString()},
                 {"payment_id", paymentId.toStdString()},
                 {"invoice_id", invoiceId.toStdString()},
                 {"schedule_id", part.scheduleId ? Json(part.scheduleId->toStdString()) : Json()},
                 {"amount_minor", part.amount}});
        // Found again: the append above may have moved the rows.
        Json &invoice = invoiceOf(call, workspaceId, invoiceId);
        invoice["paid_minor"] = number(invoice, "paid_minor") + part.amount;
        bump(invoice);
        settleSchedules(call.state, invoiceId);
        // Each part overwrites this, so the reply carries the revision of the last part's invoice.
        // Two parts on one invoice raise its revision twice, from 3 to 5 for example, and the
        // reply then holds 5.
        reply["invoice_revision"] = number(invoice, "revision");
    }
    call.console(QStringLiteral("Encaissement de %1 %2 enregistré.").arg(amount).arg(currency));
    return reply;
}

// Returns money from chosen allocations of one payment. The amounts arrive as decimal texts,
// unlike those of recordPayment, and become minor units before any comparison.
Json refundPayment(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString paymentId = uuidArgument(arguments, "p_payment_id");
    // Looked up before the right is checked, since the shop to check against is written on the
    // payment.
    Json *payment = findRow(call.state, kPayments, paymentId, workspaceId);
    if (!payment) {
        // Called only for its check, so that a caller without a membership meets that refusal
        // before the not-found answer.
        call.membership(workspaceId);
        missing("ledgra_payment_not_found");
    }
    requireRight(call, workspaceId, text(*payment, "store_id"), QStringLiteral("refundPayment"));
    const QString currency = textArgument(arguments, "p_currency_code");
    if (currency != text(*payment, "currency_code")) {
        refuse("ledgra_refund_currency_mismatch");
    }
    // The currency was matched with the payment just above, so its number of fraction digits is
    // the right one for reading the amount.
    const qint64 amount = decimalMinor(arguments.value("p_amount", Json()), currency, "p_amount");
    checkRevision(arguments, "p_expected_payment_revision", number(*payment, "revision"), 1,
                  "ledgra_payment_revision_conflict");
    checkReason(arguments);
    const Instant occurredAt = instantArgument(arguments, "p_occurred_at");
    // A partly refunded payment stays confirmed and can be refunded again; one that is fully
    // refunded has left that status and stops here.
    if (text(*payment, "status") != u"confirmed") {
        refuse("ledgra_payment_not_refundable");
    }
    // A refund at the very moment of receipt is accepted; only an earlier one is refused.
    if (occurredAt < Instant::parseIso8601(text(*payment, "received_at")).value_or(Instant())) {
        refuse("ledgra_refund_before_receipt");
    }
    const Json allocations = arguments.value("p_allocations", Json());
    if (!allocations.is_array() || allocations.empty() || allocations.size() > 50) {
        invalid("p_allocations");
    }
    struct Part {
        QString allocationId;
        QString invoiceId;
        qint64 amount;
    };
    QList<Part> parts;
    qint64 sum = 0;
    // Adds up the parts per allocation within this request. For an allocation of 1000 with 300
    // refunded earlier, 700 remain: two parts of 400 fail on the second, at 800.
    QHash<QString, qint64> taken;
    for (const Json &allocation : allocations) {
        if (!allocation.is_object()) {
            invalid("p_allocations");
        }
        const QString allocationId = uuidArgument(allocation, "payment_allocation_id");
        const Json *row = findRow(call.state, kAllocations, allocationId, workspaceId);
        // An allocation of another payment is reported as missing too, so a refund cannot draw on
        // money that a different payment brought.
        if (!row || text(*row, "payment_id") != paymentId) {
            missing("ledgra_payment_allocation_not_found");
        }
        const qint64 part = decimalMinor(allocation.value("amount", Json()), currency, "amount");
        taken[allocationId] += part;
        if (taken[allocationId] > number(*row, "amount_minor") - refundedFrom(call.state, allocationId)) {
            refuse("ledgra_refund_exceeds_allocation");
        }
        sum += part;
        parts.append({allocationId, text(*row, "invoice_id"), part});
    }
    if (sum != amount) {
        invalid("p_allocations");
    }

    const QString refundId = newUuid();
    // Stored as confirmed and before its parts, because refundedFrom counts a part only through a
    // confirmed refund row.
    call.state.rows(kRefunds).append(Json{{"id", refundId.toStdString()},
                                          {"workspace_id", workspaceId.toStdString()},
                                          {"payment_id", paymentId.toStdString()},
                                          {"amount_minor", amount},
                                          {"status", "confirmed"},
                                          {"reason_code", textArgument(arguments, "p_reason_code").toStdString()},
                                          {"refunded_at", iso(occurredAt)}});
    for (const Part &part : parts) {
        call.state.rows(kRefundAllocations).append(Json{{"id", newUuid().toStdString()},
                                                        {"workspace_id", workspaceId.toStdString()},
                                                        {"refund_id", refundId.toStdString()},
                                                        {"payment_allocation_id", part.allocationId.toStdString()},
                                                        {"amount_minor", part.amount}});
        Json &invoice = invoiceOf(call, workspaceId, part.invoiceId);
        // The paid total is left alone; balanceOf adds the refund back instead. issueFullCredit
        // relies on both totals being kept apart.
        invoice["refunded_minor"] = number(invoice, "refunded_minor") + part.amount;
        bump(invoice);
    }
    payment = findRow(call.state, kPayments, paymentId, workspaceId);
    // Counted again from the rows, so it covers earlier refunds and the one just stored. For a
    // payment of 1000 with 600 refunded before, 400 more reaches 1000 and turns it to refunded;
    // 300 more leaves it confirmed.
    qint64 refunded = 0;
    for (const Json *allocation : rowsWhere(call.state, kAllocations, "payment_id", paymentId)) {
        refunded += refundedFrom(call.state, text(*allocation, "id"));
    }
    if (refunded >= number(*payment, "amount_minor")) {
        (*payment)["status"] = "refunded";
    }
    bump(*payment);
    // Runs after the refund parts are stored, so the instalments see the reduced amounts. An
    // invoice named by several parts is settled more than once, which gives the same result.
    for (const Part &part : parts) {
        settleSchedules(call.state, part.invoiceId);
    }
    call.console(QStringLiteral("Remboursement de %1 %2 enregistré.").arg(amount).arg(currency));
    return Json{{"refund_id", refundId.toStdString()},
                {"payment_revision", number(*payment, "revision")},
                {"was_replayed", false}};
}

// Withdraws an issued invoice that no money or credit has touched. The row stays and changes
// status, after which isIssuedInvoice turns it away from payments, credits and schedules.
Json voidInvoice(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString invoiceId = uuidArgument(arguments, "p_invoice_id");
    // The result is unused: the membership check comes before the lookup, which would otherwise
    // answer first.
    call.membership(workspaceId);
    Json &invoice = invoiceOf(call, workspaceId, invoiceId);
    requireRight(call, workspaceId, text(invoice, "store_id"), QStringLiteral("voidInvoice"));
    checkRevision(arguments, "p_expected_revision", number(invoice, "revision"), 1,
                  "ledgra_invoice_revision_conflict");
    checkReason(arguments);
    // The argument is part of the call's signature, but a value is refused; it must be null or
    // absent.
    if (!arguments.value("p_occurred_at", Json()).is_null()) {
        invalid("p_occurred_at");
    }
    // All three totals must be zero, not just the balance. An invoice paid 5000 and refunded 5000
    // owes its full total again, yet it has a payment history and can only be cancelled through a
    // credit note.
    if (!isIssuedInvoice(invoice) || number(invoice, "paid_minor") != 0 || number(invoice, "refunded_minor") != 0 ||
        number(invoice, "credited_minor") != 0) {
        refuse("ledgra_invoice_not_voidable");
    }
    invoice["document_status"] = "voided";
    bump(invoice);
    cancelOpenSchedules(call.state, invoiceId);
    call.console(QStringLiteral("Facture %1 annulée.").arg(text(invoice, "invoice_number")));
    return Json{{"invoice_id", invoiceId.toStdString()},
                {"invoice_revision", number(invoice, "revision")},
                {"was_replayed", false}};
}

// Cancels an invoice by a second document: a credit note copied from it, with the invoice's
// credited total set to the full amount. The invoice itself stays issued.
Json issueFullCredit(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString invoiceId = uuidArgument(arguments, "p_invoice_id");
    call.membership(workspaceId);
    Json &invoice = invoiceOf(call, workspaceId, invoiceId);
    // Both rights are needed, since the call issues a document and also takes an invoice out of
    // effect.
    requireRight(call, workspaceId, text(invoice, "store_id"), QStringLiteral("issueInvoice"));
    requireRight(call, workspaceId, text(invoice, "store_id"), QStringLiteral("voidInvoice"));
    checkRevision(arguments, "p_expected_revision", number(invoice, "revision"), 1,
                  "ledgra_invoice_revision_conflict");
    checkReason(arguments);
    // Paid equal to refunded means that no money is held, which covers both an invoice never paid
    // and one paid back in full. Crediting 10000 then leaves a balance of 10000 + 5000 - 10000 -
    // 5000 = 0. A credit already made blocks a second one.
    if (!isIssuedInvoice(invoice) || number(invoice, "total_minor") <= 0 || number(invoice, "credited_minor") != 0 ||
        number(invoice, "paid_minor") != number(invoice, "refunded_minor")) {
        refuse("ledgra_invoice_not_creditable");
    }
    const QString creditId = newUuid();
    // A full copy, so shop, currency, total and other columns carry over; what must differ is
    // overwritten below. It is taken before the invoice changes, so it does not inherit the
    // credited total or the new revision.
    Json credit = invoice;
    credit["id"] = creditId.toStdString();
    credit["invoice_number"] = "AV-" + text(invoice, "invoice_number").toStdString();
    credit["document_type"] = "credit_note";
    credit["paid_minor"] = 0;
    credit["refunded_minor"] = 0;
    credit["credited_minor"] = 0;
    credit["revision"] = 1;
    credit["issued_at"] = iso(call.clock.now());
    invoice["credited_minor"] = number(invoice, "total_minor");
    bump(invoice);
    // Read before the credit note is appended: that append goes to the list which holds the
    // invoice and may leave the reference dangling.
    const qint64 revision = number(invoice, "revision");
    cancelOpenSchedules(call.state, invoiceId);
    call.state.rows(kInvoices).append(credit);
    call.console(QStringLiteral("Avoir intégral %1 émis.").arg(valueText(credit.at("invoice_number"))));
    return Json{{"credit_note_id", creditId.toStdString()}, {"invoice_revision", revision}, {"was_replayed", false}};
}

// Replaces the whole instalment plan of an invoice. Existing allocations are first fitted into the
// new instalments in memory; only then are the old rows removed, the new ones written and the plan
// revision raised.
Json replaceSchedule(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString invoiceId = uuidArgument(arguments, "p_invoice_id");
    call.membership(workspaceId);
    Json &invoice = invoiceOf(call, workspaceId, invoiceId);
    requireRight(call, workspaceId, text(invoice, "store_id"), QStringLiteral("recordPayment"));
    const QList<Json *> plans = rowsWhere(call.state, kPlans, "invoice_id", invoiceId);
    // An invoice without a plan has revision 0, so the caller must send 0 to create the first one.
    // Two screens that both do so cannot both succeed: the second finds revision 1.
    checkRevision(arguments, "p_expected_revision", plans.isEmpty() ? 0 : number(*plans.first(), "revision"), 0,
                  "ledgra_schedule_revision_conflict");
    const QString currency = textArgument(arguments, "p_currency_code");
    if (currency != text(invoice, "currency_code")) {
        refuse("ledgra_schedule_currency_mismatch");
    }
    const Json metadata = arguments.value("p_override_metadata_safe", Json());
    // The override arguments are accepted only in their neutral form: false, a null or absent
    // reason and an empty object. Leaving out the flag or the metadata object is refused as well.
    if (arguments.value("p_override_locked_total", Json()) != Json(false) ||
        !arguments.value("p_override_reason_code", Json()).is_null() || !metadata.is_object() || !metadata.empty()) {
        invalid("p_override_locked_total");
    }
    if (!isIssuedInvoice(invoice)) {
        refuse("ledgra_invoice_not_schedulable");
    }
    const Json installments = arguments.value("p_installments", Json());
    if (!installments.is_array() || installments.empty() || installments.size() > 5) {
        invalid("p_installments");
    }
    // A new instalment before it becomes a row. Its id is drawn when it is built and kept by the
    // copy into the list, so allocations can be pointed at it before the row exists. The assigned
    // field holds the net money placed in it so far.
    struct Planned {
        qint64 amount;
        Instant dueAt;
        qint64 assigned = 0;
        QString id = newUuid();
    };
    QList<Planned> planned;
    qint64 sum = 0;
    for (const Json &installment : installments) {
        if (!installment.is_object()) {
            invalid("p_installments");
        }
        const Planned next{decimalMinor(installment.value("amount", Json()), currency, "amount"),
                           instantArgument(installment, "due_at")};
        // Due times must strictly increase, so equal ones are refused. The list order thus gives
        // the instalment numbers.
        if (!planned.isEmpty() && !(planned.constLast().dueAt < next.dueAt)) {
            invalid("p_installments");
        }
        sum += next.amount;
        planned.append(next);
    }
    // The plan covers what the invoice asks for after credits, whether paid or not. Each
    // instalment is at least 1, so an invoice credited in full, where the difference is 0, can
    // have no plan.
    if (sum != number(invoice, "total_minor") - number(invoice, "credited_minor")) {
        refuse("ledgra_schedule_total_mismatch");
    }
    // The payments already allocated stay, each in the first new instalment it fits.
    QList<std::pair<Json *, qint64>> allocations;
    for (Json *allocation : rowsWhere(call.state, kAllocations, "invoice_id", invoiceId)) {
        if (allocation->value("schedule_id", Json()).is_null()) {
            // Money paid straight to the invoice belongs to no instalment, and one such allocation
            // is enough to keep a plan from being set.
            refuse("ledgra_schedule_locked");
        }
        // The net amount is used, so a refunded part takes no room. An allocation refunded in full
        // has net 0 and goes to the first instalment.
        allocations.append({allocation, netOf(call.state, *allocation)});
    }
    QList<std::pair<Json *, QString>> moves;
    for (const auto &[allocation, net] : allocations) {
        // An allocation is never split. With new instalments of 4000 and 6000 and allocations of
        // 3000 and 4500, the first takes 3000 and has 1000 left, so 4500 goes to the second. A
        // single allocation of 7000 would fit neither and be refused.
        const auto fits = std::find_if(planned.begin(), planned.end(),
                                       [net = net](const Planned &p) { return p.amount - p.assigned >= net; });
        if (fits == planned.end()) {
            refuse("ledgra_schedule_allocations_do_not_fit");
        }
        fits->assigned += net;
        moves.append({allocation, fits->id});
    }

    // The pointers collected earlier are still valid, as no allocation has been added or removed
    // since.
    for (const auto &[allocation, scheduleId] : moves) {
        (*allocation)["schedule_id"] = scheduleId.toStdString();
    }
    QList<Json> &schedules = call.state.rows(kSchedules);
    // Paid and cancelled instalments go too. The numbering restarts at 1, and a leftover row would
    // clash with the unique pair of invoice and number.
    schedules.erase(std::remove_if(schedules.begin(), schedules.end(),
                                   [&](const Json &row) { return text(row, "invoice_id") == invoiceId; }),
                    schedules.end());
    for (qsizetype i = 0; i < planned.size(); ++i) {
        const Planned &p = planned.at(i);
        schedules.append(Json{{"id", p.id.toStdString()},
                              {"workspace_id", workspaceId.toStdString()},
                              {"invoice_id", invoiceId.toStdString()},
                              {"installment_number", i + 1},
                              {"amount_minor", p.amount},
                              {"currency_code", currency.toStdString()},
                              {"due_at", iso(p.dueAt)},
                              {"status", p.assigned >= p.amount ? "paid" : "planned"}});
    }
    // Answers a first plan; for an existing one the raised revision replaces it. The plan row
    // outlives its instalments, which is what lets checkRevision notice a replacement.
    qint64 revision = 1;
    if (plans.isEmpty()) {
        call.state.rows(kPlans).append(Json{{"id", newUuid().toStdString()},
                                            {"workspace_id", workspaceId.toStdString()},
                                            {"invoice_id", invoiceId.toStdString()},
                                            {"revision", 1}});
    } else {
        bump(*plans.first());
        revision = number(*plans.first(), "revision");
    }
    call.console(QStringLiteral("Échéancier de %1 tranche(s) enregistré.").arg(planned.size()));
    return Json{{"plan_revision", revision}, {"was_replayed", false}};
}

// Scopes each table to the workspace. Tables that need a shop column or unique keys set them on
// the returned value before adding it.
SampleTable table(const char *name, QStringList columns) {
    SampleTable table{QStringLiteral("ledgra"), QString::fromLatin1(name), std::move(columns)};
    table.workspaceColumn = QStringLiteral("workspace_id");
    return table;
}

} // namespace

void registerPaymentsArea(SampleRegistry &registry) {
    // ledgra.invoices itself belongs to the invoices area, which issues them.

    SampleTable payments = table("payments", {QStringLiteral("id"), QStringLiteral("workspace_id"),
                                              QStringLiteral("store_id"), QStringLiteral("amount_minor"),
                                              QStringLiteral("currency_code"), QStringLiteral("method"),
                                              QStringLiteral("status"), QStringLiteral("revision"),
                                              QStringLiteral("received_at")});
    // The only table here with a shop column; the others carry no store_id and reach the shop
    // through their payment or invoice.
    payments.storeColumn = QStringLiteral("store_id");
    registry.addTable(payments);

    registry.addTable(table("payment_allocations",
                            {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("payment_id"),
                             QStringLiteral("invoice_id"), QStringLiteral("schedule_id"),
                             QStringLiteral("amount_minor")}));
    registry.addTable(table("payment_refunds",
                            {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("payment_id"),
                             QStringLiteral("amount_minor"), QStringLiteral("status"), QStringLiteral("reason_code"),
                             QStringLiteral("refunded_at")}));
    registry.addTable(table("payment_refund_allocations",
                            {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("refund_id"),
                             QStringLiteral("payment_allocation_id"), QStringLiteral("amount_minor")}));
    SampleTable schedules =
        table("payment_schedules", {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("invoice_id"),
                                    QStringLiteral("installment_number"), QStringLiteral("amount_minor"),
                                    QStringLiteral("currency_code"), QStringLiteral("due_at"),
                                    QStringLiteral("status")});
    schedules.uniqueKeys = {{QStringLiteral("invoice_id"), QStringLiteral("installment_number")}};
    registry.addTable(schedules);
    SampleTable plans = table("payment_schedule_plans", {QStringLiteral("id"), QStringLiteral("workspace_id"),
                                                         QStringLiteral("invoice_id"), QStringLiteral("revision")});
    // One plan row per invoice, which replaceSchedule counts on when it takes the first row found.
    plans.uniqueKeys = {{QStringLiteral("invoice_id")}};
    registry.addTable(plans);

    // Used twice in each money call: among the accepted arguments and as the last field, which
    // names the idempotency key. The handlers do not read it themselves and always answer
    // was_replayed false.
    const QString key = QStringLiteral("p_idempotency_key");
    const QString ledgra = QStringLiteral("ledgra");
    // Only reads, so it is registered without a key.
    registry.addRpc({ledgra, QStringLiteral("has_permission_v1"),
                     {QStringLiteral("p_workspace_id"), QStringLiteral("p_store_id"), QStringLiteral("p_permission")},
                     hasPermission, {}});
    registry.addRpc({ledgra, QStringLiteral("record_confirmed_payment_v1"),
                     {QStringLiteral("p_workspace_id"), QStringLiteral("p_store_id"), QStringLiteral("p_amount_minor"),
                      QStringLiteral("p_currency_code"), QStringLiteral("p_method"), QStringLiteral("p_received_at"),
                      key, QStringLiteral("p_allocations"), QStringLiteral("p_provider"),
                      QStringLiteral("p_external_reference"), QStringLiteral("p_notes")},
                     recordPayment, key});
    registry.addRpc({ledgra, QStringLiteral("refund_payment_v1"),
                     {QStringLiteral("p_workspace_id"), QStringLiteral("p_payment_id"), QStringLiteral("p_amount"),
                      QStringLiteral("p_currency_code"), QStringLiteral("p_allocations"),
                      QStringLiteral("p_expected_payment_revision"), QStringLiteral("p_reason_code"), key,
                      QStringLiteral("p_occurred_at")},
                     refundPayment, key});
    registry.addRpc({ledgra, QStringLiteral("void_invoice_v1"),
                     {QStringLiteral("p_workspace_id"), QStringLiteral("p_invoice_id"),
                      QStringLiteral("p_expected_revision"), QStringLiteral("p_reason_code"), key,
                      QStringLiteral("p_occurred_at")},
                     voidInvoice, key});
    // Unlike void_invoice_v1 it takes no p_occurred_at; the issue time of the credit note comes
    // from the call's clock.
    registry.addRpc({ledgra, QStringLiteral("issue_full_credit_note_v1"),
                     {QStringLiteral("p_workspace_id"), QStringLiteral("p_invoice_id"),
                      QStringLiteral("p_expected_revision"), QStringLiteral("p_reason_code"), key},
                     issueFullCredit, key});
    registry.addRpc({ledgra, QStringLiteral("replace_payment_schedule_v1"),
                     {QStringLiteral("p_workspace_id"), QStringLiteral("p_invoice_id"),
                      QStringLiteral("p_currency_code"), QStringLiteral("p_installments"),
                      QStringLiteral("p_expected_revision"), key, QStringLiteral("p_override_locked_total"),
                      QStringLiteral("p_override_reason_code"), QStringLiteral("p_override_metadata_safe")},
                     replaceSchedule, key});
}

} // namespace ledgra::sample
