#include "features/payments/application/invoice_financial_recovery.h"
#include "features/payments/application/invoice_financial_repository.h"

namespace ledgra {

InvoiceFinancialRepository::~InvoiceFinancialRepository() = default;
InvoiceFinancialRecovery::~InvoiceFinancialRecovery() = default;

} // namespace ledgra
