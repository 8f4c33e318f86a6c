/*
 * Settles one permission in three steps: the owner rule, the member's overrides, then the role
 * table.
 */
#include "features/workspaces/domain/workspace_permission_override.h"

namespace ledgra {

bool EffectivePermissionEvaluator::allows(const QList<WorkspacePermissionOverride> &overrides,
                                          WorkspacePermission permission, WorkspaceRole role) noexcept {
    if (role == WorkspaceRole::owner) {
        return true;
    }
    bool granted = false;
    for (const WorkspacePermissionOverride &entry : overrides) {
        if (!entry.concerns(permission)) {
            continue;
        }
        // A refusal ends the search wherever it stands in the list. A grant only sets the flag,
        // because a refusal may still follow.
        if (entry.effect() == WorkspacePermissionOverride::Effect::refuse) {
            return false;
        }
        granted = true;
    }
    return granted || WorkspaceRolePermissions::allows(role, permission);
}

} // namespace ledgra
