#pragma once

#include "core/domain/entity_id.h"

#include <QString>

namespace ledgra {

// The decoded reply of the create-and-issue functions.
struct IssueInvoiceResult {
    InvoiceId invoiceId;
    QString invoiceNumber; // as the backend wrote it, untrimmed

    friend bool operator==(const IssueInvoiceResult &, const IssueInvoiceResult &) = default;
};

} // namespace ledgra
