/*
 * Gives the abstract storage its virtual destructor, defined out of line.
 */
#include "features/payments/data/financial_journal_storage.h"

namespace ledgra {

FinancialJournalStorage::~FinancialJournalStorage() = default;

} // namespace ledgra
