#pragma once

#include "core/domain/clock.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/meta_tracking/domain/workspace_pixel_repository.h"

#include <functional>
#include <memory>

namespace ledgra {

class LedgraBackendClient;

// The pixel configuration over the backend client. Each call goes through a
// transport of its own over the client, so every call shares the client's one
// read cache; the key hand-off calls the client's edge function directly.
// Failures of the transport and the client pass unchanged: the screens turn
// them into their own texts.
class SupabaseWorkspacePixelRepository final : public WorkspacePixelRepository {
public:
    using TransportFactory = std::function<std::shared_ptr<LedgraRemoteTransport>()>;

    static inline const QString kConnectionFunction = QStringLiteral("ledgra-meta-connection");

    explicit SupabaseWorkspacePixelRepository(LedgraBackendClient &client, LedgraClock &clock = systemClock());
    // The transports of read and save come from `transports` (tests).
    SupabaseWorkspacePixelRepository(LedgraBackendClient &client, TransportFactory transports);

    QCoro::Task<WorkspacePixelConfiguration> read(QString workspaceId) override;
    QCoro::Task<WorkspacePixelConfiguration> save(WorkspacePixelConfiguration configuration,
                                                  QStringList adAccountIds, QString businessId, QString datasetId,
                                                  bool enabled) override;
    QCoro::Task<WorkspacePixelConfiguration> connectCapi(WorkspacePixelConfiguration configuration,
                                                         QString key) override;

private:
    LedgraBackendClient &m_client;
    TransportFactory m_transports;
};

} // namespace ledgra
