#pragma once

#include "features/workspaces/domain/workspace_role.h"

#include <QList>

namespace ledgra {

// A per-member exception to the role table for one permission.
class WorkspacePermissionOverride {
public:
    enum class Effect { grant, refuse };

    static WorkspacePermissionOverride grant(WorkspacePermission permission) {
        return WorkspacePermissionOverride(permission, Effect::grant);
    }
    static WorkspacePermissionOverride refuse(WorkspacePermission permission) {
        return WorkspacePermissionOverride(permission, Effect::refuse);
    }

    WorkspacePermission permission() const noexcept { return m_permission; }
    Effect effect() const noexcept { return m_effect; }
    bool concerns(WorkspacePermission permission) const noexcept { return m_permission == permission; }

    friend bool operator==(const WorkspacePermissionOverride &, const WorkspacePermissionOverride &) = default;

private:
    WorkspacePermissionOverride(WorkspacePermission permission, Effect effect)
        : m_permission(permission), m_effect(effect) {}

    WorkspacePermission m_permission;
    Effect m_effect;
};

// Whether a member may do one thing: the owner always; otherwise a refusal
// among the member's overrides wins over a grant, and without either the role
// table decides.
struct EffectivePermissionEvaluator {
    static bool allows(const QList<WorkspacePermissionOverride> &overrides, WorkspacePermission permission,
                       WorkspaceRole role) noexcept;
};

} // namespace ledgra
