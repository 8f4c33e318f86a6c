/*
 * Describes a membership as a plain value that offers no setters. Changes go through the with...
 * methods, which return a new object, so callers must keep the result and may chain several calls.
 */
#pragma once

#include "core/domain/entity_id.h"
#include "features/workspaces/domain/workspace_role.h"

#include <optional>

namespace ledgra {

// One membership of a user in a workspace. With a store id the member is
// restricted to that one shop.
class WorkspaceMemberAssignment {
public:
    WorkspaceMemberAssignment(WorkspaceMemberId id, WorkspaceId workspaceId, WorkspaceRole role,
                              std::optional<StoreId> storeId, bool isActive)
        : m_id(std::move(id)), m_workspaceId(std::move(workspaceId)), m_role(role), m_storeId(std::move(storeId)),
          m_isActive(isActive) {}

    const WorkspaceMemberId &id() const noexcept { return m_id; }
    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    WorkspaceRole role() const noexcept { return m_role; }
    const std::optional<StoreId> &storeId() const noexcept { return m_storeId; }
    bool isActive() const noexcept { return m_isActive; }

    WorkspaceMemberAssignment withRole(WorkspaceRole role) const;
    WorkspaceMemberAssignment withStoreId(std::optional<StoreId> storeId) const;
    // Role and store id are kept, so deactivating and later reactivating gives back an equal
    // assignment.
    WorkspaceMemberAssignment withActive(bool isActive) const;

    // Compares all five fields: two assignments with the same id but different roles are not
    // equal.
    friend bool operator==(const WorkspaceMemberAssignment &, const WorkspaceMemberAssignment &) = default;

private:
    WorkspaceMemberId m_id;
    WorkspaceId m_workspaceId;
    WorkspaceRole m_role;
    // Empty means that the member is not tied to a single shop.
    std::optional<StoreId> m_storeId;
    bool m_isActive;
};

} // namespace ledgra
