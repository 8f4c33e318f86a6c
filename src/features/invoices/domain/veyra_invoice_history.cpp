#include "features/invoices/domain/veyra_invoice_history.h"

namespace ledgra {

bool VeyraInvoiceVersion::hasUnverifiedAmounts() const {
    const QLatin1String unverified("unverified");
    return financialQualityBefore == unverified || financialQualityAfter == unverified || !paidDelta ||
           !remainingDelta;
}

} // namespace ledgra
