#pragma once

#include "core/domain/entity_id.h"

#include <qcoro/qcorotask.h>

namespace ledgra {

// Whether the signed-in member may see purchase costs, margins and other
// private financial figures of a workspace.
class PrivateFinancialAccessRepository {
public:
    virtual ~PrivateFinancialAccessRepository();
    virtual QCoro::Task<bool> canViewPrivateFinancials(WorkspaceId workspaceId) = 0;
};

} // namespace ledgra
