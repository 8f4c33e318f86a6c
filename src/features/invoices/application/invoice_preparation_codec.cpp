#include "features/invoices/application/invoice_preparation_codec.h"

namespace ledgra {

bool InvoicePreparationCodec::supports(const InvoiceDraft &draft) {
    return !draft.sourceReference() || draft.sourceReference()->startsWith(QLatin1String("quorel:"));
}

} // namespace ledgra
