#pragma once

#include "core/json/canonical_json.h"

#include <QtGlobal>

#include <optional>

namespace ledgra {

// The figures of a workspace's automatic purchase invoices, as far as the card
// shows them. Flags hold only when the reply says exactly true; a counter is
// its number cut toward zero (clamped into 64 bits first), and a missing or
// malformed group or counter counts 0.
struct CommerceInvoiceStatus {
    bool enabled = false;
    bool emailEnabled = false;
    bool whatsappReady = false;
    qint64 complete = 0;
    qint64 pendingCustomer = 0;
    qint64 pendingPayment = 0;
    qint64 failedJobs = 0;
    qint64 emailAccepted = 0;
    qint64 emailFailed = 0;
    qint64 emailUncertain = 0;

    // None for a null reply; FormatException for any other non-object.
    static std::optional<CommerceInvoiceStatus> fromReply(const Json &reply);
    static qint64 count(const Json &status, const char *group, const char *key);
    bool needsChecking() const;

    friend bool operator==(const CommerceInvoiceStatus &, const CommerceInvoiceStatus &) = default;
};

} // namespace ledgra
