#pragma once

#include "core/persistence/repository_page.h"
#include "features/business_profiles/domain/business_profile.h"
#include "features/stores/domain/store.h"
#include "features/workspaces/domain/workspace.h"

#include <qcoro/qcorotask.h>

namespace ledgra {

// The organisation of the signed-in user, page by page. Failures are
// RepositoryException kinds.
class OrganizationReadRepository {
public:
    virtual ~OrganizationReadRepository() = default;

    // Page limit 1..100; the cursor is the last workspace id of the previous page.
    virtual QCoro::Task<RepositoryPage<Workspace>> listWorkspaces(RepositoryPageRequest request) = 0;
    // Page limit 1..200; the cursor is the last id of the previous page.
    virtual QCoro::Task<RepositoryPage<BusinessProfile>> listBusinessProfiles(WorkspaceId workspaceId,
                                                                              RepositoryPageRequest request) = 0;
    virtual QCoro::Task<RepositoryPage<Store>> listStores(WorkspaceId workspaceId,
                                                          BusinessProfileId businessProfileId,
                                                          RepositoryPageRequest request) = 0;
};

} // namespace ledgra
