/*
 * Gives the two payment interfaces their out-of-line destructors and holds the fixed French
 * sentence shown while an unconfirmed call awaits its answer.
 */
#include "features/payments/application/invoice_financial_recovery.h"
#include "features/payments/application/invoice_financial_repository.h"

namespace ledgra {

InvoiceFinancialRepository::~InvoiceFinancialRepository() = default;
InvoiceFinancialRecovery::~InvoiceFinancialRecovery() = default;

QString InvoiceFinancialRecovery::pendingMessage() {
    return QStringLiteral("Une opération précédente attend confirmation. Vérifiez-la avant toute nouvelle saisie.");
}

} // namespace ledgra
