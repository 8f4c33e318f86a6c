#pragma once

#include "features/customers/domain/customer_administration_repository.h"

namespace ledgra {

// Stateless; reads would go through the transport's cached
// list_customers_admin_v1 once a screen needs them.
class SupabaseCustomerAdministrationRepository final : public CustomerAdministrationRepository {
};

} // namespace ledgra
