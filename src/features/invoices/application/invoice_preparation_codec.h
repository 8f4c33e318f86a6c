#pragma once

#include "features/invoices/domain/invoice_draft.h"

namespace ledgra {

// Saved preparations of drafts.
class InvoicePreparationCodec {
public:
    InvoicePreparationCodec() = delete;

    // Manual drafts and form submissions only: shop-order and historical
    // drafts are never saved as preparations.
    static bool supports(const InvoiceDraft &draft);
};

} // namespace ledgra
