/*
 * Produces changed memberships by copying the whole object and replacing one field, which leaves
 * the original untouched.
 */
#include "features/workspaces/domain/workspace_member_assignment.h"

namespace ledgra {

WorkspaceMemberAssignment WorkspaceMemberAssignment::withRole(WorkspaceRole role) const {
    WorkspaceMemberAssignment copy = *this;
    copy.m_role = role;
    return copy;
}

// Passing std::nullopt lifts the restriction to one shop; the role and the active flag are kept.
WorkspaceMemberAssignment WorkspaceMemberAssignment::withStoreId(std::optional<StoreId> storeId) const {
    WorkspaceMemberAssignment copy = *this;
    copy.m_storeId = std::move(storeId);
    return copy;
}

WorkspaceMemberAssignment WorkspaceMemberAssignment::withActive(bool isActive) const {
    WorkspaceMemberAssignment copy = *this;
    copy.m_isActive = isActive;
    return copy;
}

} // namespace ledgra
