/*
 * Implements the organisation read interface on top of a remote transport. Each public override
 * passes the transport and copies of its arguments to a private static coroutine, which does the
 * validation, the call and the decoding.
 */
#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/workspaces/domain/organization_read_repository.h"

namespace ledgra {

// Reads workspaces (cursor pages of a remote function) and brands and shops
// (keyset pages of table reads), decoding every row strictly. Meant to run
// over the read-only transport.
class SupabaseOrganizationReadRepository final : public OrganizationReadRepository {
public:
    // Inclusive: 100 is accepted, while 101 fails before any remote call is made.
    static constexpr int kMaxWorkspacePage = 100;
    // The select asks for one row more than the page, so a full page requests 201 rows.
    static constexpr int kMaxKeysetPage = 200;

    explicit SupabaseOrganizationReadRepository(LedgraRemoteTransport &transport);

    QCoro::Task<RepositoryPage<Workspace>> listWorkspaces(RepositoryPageRequest request) override;
    QCoro::Task<RepositoryPage<BusinessProfile>> listBusinessProfiles(WorkspaceId workspaceId,
                                                                      RepositoryPageRequest request) override;
    QCoro::Task<RepositoryPage<Store>> listStores(WorkspaceId workspaceId, BusinessProfileId businessProfileId,
                                                  RepositoryPageRequest request) override;

private:
    // Parameters other than the transport are taken by value, so the coroutine frame owns them
    // while it is suspended.
    static QCoro::Task<RepositoryPage<Workspace>> readWorkspaces(LedgraRemoteTransport &transport,
                                                                 RepositoryPageRequest request);
    static QCoro::Task<RepositoryPage<BusinessProfile>> readBusinessProfiles(LedgraRemoteTransport &transport,
                                                                             WorkspaceId workspaceId,
                                                                             RepositoryPageRequest request);
    static QCoro::Task<RepositoryPage<Store>> readStores(LedgraRemoteTransport &transport, WorkspaceId workspaceId,
                                                         BusinessProfileId businessProfileId,
                                                         RepositoryPageRequest request);

    // Borrowed, not owned: it must outlive the repository and also the tasks still running.
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
