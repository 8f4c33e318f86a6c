#pragma once

#include "core/json/canonical_json.h"

namespace ledgra {

class InvoiceDraft;

// The operating terms that issuing sends and draft documents print: the
// terms' JSON with the next amount always computed, the declared advance and
// remainder and, for training, the number of payments.
Json invoiceOperatingTerms(const InvoiceDraft &draft);

} // namespace ledgra
