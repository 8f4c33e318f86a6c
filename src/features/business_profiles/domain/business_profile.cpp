/*
 * Builds a profile with both names passed through requiredOrganizationText in the initialiser
 * list, so a refused name throws before the object exists, and the legal name is the one reported
 * when both are refused.
 */
#include "features/business_profiles/domain/business_profile.h"

#include "features/workspaces/domain/organization_value_checks.h"

namespace ledgra {

BusinessProfile::BusinessProfile(BusinessProfileId id, WorkspaceId workspaceId, const QString &legalName,
                                 const QString &displayName, QString defaultCurrencyCode, bool isActive)
    : m_id(std::move(id)), m_workspaceId(std::move(workspaceId)),
      m_legalName(requiredOrganizationText(legalName, QStringLiteral("legalName"))),
      m_displayName(requiredOrganizationText(displayName, QStringLiteral("displayName"))),
      m_defaultCurrencyCode(std::move(defaultCurrencyCode)), m_isActive(isActive) {}

} // namespace ledgra
