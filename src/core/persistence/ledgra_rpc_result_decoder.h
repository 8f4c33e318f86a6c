#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_transaction_results.h"

namespace ledgra {

class LedgraRpcResultDecoder {
public:
    LedgraRpcResultDecoder() = delete;

    // The reply of the issue functions; FormatException for any departure.
    static IssueInvoiceResult issueInvoice(const Json &reply);
};

} // namespace ledgra
