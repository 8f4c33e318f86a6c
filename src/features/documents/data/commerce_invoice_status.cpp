/*
 * Reads the purchase invoice figures out of a JSON reply, tolerating everything inside it but not
 * a wrong outer shape. fromReply sends each flag through flag and each counter through count,
 * which finds the group and leaves the number to clampedCount. needsChecking then works on the
 * stored counters alone.
 */
#include "features/documents/data/commerce_invoice_status.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace ledgra {

namespace {

// The type is tested before the value is taken, so 1 or "true" gives false instead of a conversion
// error.
bool flag(const Json &status, const char *key) {
    const auto it = status.find(key);
    return it != status.end() && it->is_boolean() && it->get<bool>();
}

// A double beyond the 64-bit range cast to an integer is undefined, so the
// value is clamped before it is cut toward zero.
qint64 clampedCount(const Json &value) {
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    // The unsigned test comes first because is_number_integer also accepts unsigned values, and
    // one above the signed maximum must be capped, not reinterpreted as negative.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number > std::uint64_t(top) ? top : qint64(number);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (!value.is_number_float()) {
        return 0;
    }
    const double number = value.get<double>();
    // NaN fails both range comparisons below and would otherwise reach the cast.
    if (std::isnan(number)) {
        return 0;
    }
    // 2^63 is exact as a double; anything at or above it is out of range.
    if (number >= 9223372036854775808.0) {
        return top;
    }
    if (number <= -9223372036854775808.0) {
        return bottom;
    }
    // Cuts toward zero: 3.9 gives 3 and -3.9 gives -3.
    return qint64(std::trunc(number));
}

} // namespace

std::optional<CommerceInvoiceStatus> CommerceInvoiceStatus::fromReply(const Json &reply) {
    if (reply.is_null()) {
        return std::nullopt;
    }
    if (!reply.is_object()) {
        throw FormatException(QStringLiteral("Suivi des achats invalide"));
    }
    CommerceInvoiceStatus status;
    status.enabled = flag(reply, "enabled");
    status.emailEnabled = flag(reply, "email_enabled");
    status.whatsappReady = flag(reply, "whatsapp_ready");
    status.complete = count(reply, "jobs", "complete");
    status.pendingCustomer = count(reply, "jobs", "pending_customer");
    status.pendingPayment = count(reply, "jobs", "pending_payment");
    status.failedJobs = count(reply, "jobs", "failed");
    status.emailAccepted = count(reply, "email", "accepted");
    status.emailFailed = count(reply, "email", "failed");
    status.emailUncertain = count(reply, "email", "uncertain");
    return status;
}

qint64 CommerceInvoiceStatus::count(const Json &status, const char *group, const char *key) {
    const auto groupAt = status.find(group);
    // A group that is not an object is dropped here, before a key is looked up in it.
    if (groupAt == status.end() || !groupAt->is_object()) {
        return 0;
    }
    const auto valueAt = groupAt->find(key);
    return valueAt == groupAt->end() ? 0 : clampedCount(*valueAt);
}

bool CommerceInvoiceStatus::needsChecking() const {
    // Each counter may be clamped to the 64-bit maximum, so adding two of them in qint64 could
    // overflow; the sum is made in 128 bits.
    return Int128(failedJobs) + Int128(emailFailed) + Int128(emailUncertain) > 0;
}

} // namespace ledgra
