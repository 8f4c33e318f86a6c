// The status of a workspace's automatic purchase invoices: a null reply is no
// status, any other non-object a FormatException; every counter of an
// accepted reply is what a second read gives, and a flag holds only where the
// reply says exactly true.
#include "features/documents/data/commerce_invoice_status.h"

#include "fuzz_support.h"

#include <optional>

using namespace ledgra;

namespace {

bool exactlyTrue(const Json &reply, const char *key) {
    const auto it = reply.find(key);
    return it != reply.end() && *it == Json(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> value = tryParseJson(fuzz::bytesOf(data, size));
    if (!value) {
        return 0;
    }
    std::optional<CommerceInvoiceStatus> status;
    if (!fuzz::accepts<FormatException>([&] { status = CommerceInvoiceStatus::fromReply(*value); })) {
        fuzz::require(!value->is_object() && !value->is_null(), "only a non-object is refused");
        return 0;
    }
    fuzz::require(status.has_value() == !value->is_null(), "null alone gives no status");
    if (!status) {
        return 0;
    }
    fuzz::require(status->enabled == exactlyTrue(*value, "enabled") &&
                      status->emailEnabled == exactlyTrue(*value, "email_enabled") &&
                      status->whatsappReady == exactlyTrue(*value, "whatsapp_ready"),
                  "a flag holds only when exactly true");
    fuzz::require(status->emailFailed == CommerceInvoiceStatus::count(*value, "email", "failed"),
                  "a counter reads the same twice");
    status->needsChecking();
    return 0;
}
