/*
 * Delegates to the shared UUID generator, drawing on the caller's random source.
 */
#include "features/invoices/domain/invoice_operation_id.h"

#include "core/domain/secure_random.h"

namespace ledgra {

QString newInvoiceOperationId(SecureRandomSource &random) {
    return secureRandomUuid(random);
}

} // namespace ledgra
