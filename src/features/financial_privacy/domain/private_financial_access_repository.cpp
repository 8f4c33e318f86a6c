/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "features/financial_privacy/domain/private_financial_access_repository.h"

namespace ledgra {

PrivateFinancialAccessRepository::~PrivateFinancialAccessRepository() = default;

} // namespace ledgra
