/*
 * Builds a store after checking its name and code, keeping the checked name but not the code.
 */
#include "features/stores/domain/store.h"

#include "features/workspaces/domain/organization_value_checks.h"

namespace ledgra {

Store::Store(StoreId id, WorkspaceId workspaceId, BusinessProfileId businessProfileId, const QString &code,
             const QString &name, bool isActive)
    : m_id(std::move(id)), m_workspaceId(std::move(workspaceId)), m_businessProfileId(std::move(businessProfileId)),
      m_name(requiredOrganizationText(name, QStringLiteral("name"))), m_isActive(isActive) {
    // Runs after the member initialisers, so if both texts are blank the error concerns the name.
    requiredOrganizationText(code, QStringLiteral("code"));
}

} // namespace ledgra
