/*
 * Reads and changes a workspace's pixel configuration on the backend, turning each reply into a
 * WorkspacePixelConfiguration. read() and save() make a fresh transport per call and send named
 * parameters to a database function; connectCapi() calls an edge function through the client and
 * therefore clears the read cache itself. Both changing calls send the revision of the
 * configuration they were given.
 */
#include "features/meta_tracking/data/supabase_workspace_pixel_repository.h"

#include "core/persistence/ledgra_read_cache.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

namespace ledgra {

namespace {

const RemoteFunction kRead{QStringLiteral("public"), QStringLiteral("ledgra_pixel_read_v1")};
const RemoteFunction kSave{QStringLiteral("public"), QStringLiteral("ledgra_pixel_save_v2")};

// Our own copy of the key is overwritten once it has been put into the body,
// so the frame of this call keeps nothing of it while the request runs.
void overwrite(QString &secret) {
    // Filled before clearing, because clear() alone only lets go of the buffer without overwriting
    // it.
    secret.fill(QChar(u'\0'));
    secret.clear();
}

} // namespace

SupabaseWorkspacePixelRepository::SupabaseWorkspacePixelRepository(LedgraBackendClient &client, LedgraClock &clock)
    : m_client(client), m_transports([&client, &clock] {
          // The factory keeps references to client and clock and uses them at each call, so both
          // must outlive this repository.
          return std::make_shared<SupabaseLedgraTransport>(client, clock);
      }) {}

SupabaseWorkspacePixelRepository::SupabaseWorkspacePixelRepository(LedgraBackendClient &client,
                                                                   TransportFactory transports)
    : m_client(client), m_transports(std::move(transports)) {}

QCoro::Task<WorkspacePixelConfiguration> SupabaseWorkspacePixelRepository::read(QString workspaceId) {
    // Held in the coroutine's frame, which keeps the transport alive until the reply has arrived.
    const std::shared_ptr<LedgraRemoteTransport> transport = m_transports();
    Json parameters = Json::object();
    parameters["p_workspace_id"] = qStringToJson(workspaceId);
    const Json reply = co_await transport->rpc(kRead, std::move(parameters));
    co_return WorkspacePixelConfiguration::fromJson(reply, workspaceId);
}

QCoro::Task<WorkspacePixelConfiguration> SupabaseWorkspacePixelRepository::save(
    WorkspacePixelConfiguration configuration, QStringList adAccountIds, QString businessId, QString datasetId,
    bool enabled) {
    // Before anything else: a refused list sends nothing and writes nothing.
    const QStringList accounts = WorkspacePixelConfiguration::validateAdAccountIds(adAccountIds);
    const std::shared_ptr<LedgraRemoteTransport> transport = m_transports();
    Json accountList = Json::array();
    for (const QString &account : accounts) {
        accountList.push_back(qStringToJson(account));
    }
    Json parameters = Json::object();
    parameters["p_workspace_id"] = qStringToJson(configuration.workspaceId());
    parameters["p_dataset_id"] = qStringToJson(datasetId);
    parameters["p_ad_account_ids"] = std::move(accountList);
    parameters["p_business_id"] = qStringToJson(businessId);
    parameters["p_enabled"] = enabled;
    // Taken from the caller's configuration, so pass the one last read or returned, not an older
    // copy.
    parameters["p_expected_revision"] = configuration.revision();
    const Json reply = co_await transport->rpc(kSave, std::move(parameters));
    co_return WorkspacePixelConfiguration::fromJson(reply, configuration.workspaceId());
}

QCoro::Task<WorkspacePixelConfiguration> SupabaseWorkspacePixelRepository::connectCapi(
    WorkspacePixelConfiguration configuration, QString key) {
    const QString workspaceId = configuration.workspaceId();
    Json body = Json::object();
    body["workspace_id"] = qStringToJson(workspaceId);
    body["expected_revision"] = configuration.revision();
    body["access_token"] = qStringToJson(key);
    overwrite(key);

    // Cleared before the call so that reads made meanwhile do not get an old entry, and again
    // after it to drop what such reads may have stored.
    LedgraReadCache::invalidateAll();
    std::exception_ptr failure;
    BackendFunctionReply reply;
    try {
        // Named: a temporary inside co_await is what GCC 12 mishandles.
        QCoro::Task<BackendFunctionReply> call = m_client.invokeFunction(kConnectionFunction, std::move(body));
        reply = co_await std::move(call);
    } catch (...) {
        // Kept instead of thrown at once, so the second clearing also runs when the call fails.
        failure = std::current_exception();
    }
    // The backend may have changed the configuration either way.
    LedgraReadCache::invalidateAll();
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Only 200 counts as confirmed; a 204, for example, throws here, after the cache has been
    // cleared.
    if (reply.status != 200) {
        throw FormatException(QStringLiteral("Connexion CAPI non confirmée."));
    }
    co_return WorkspacePixelConfiguration::fromJson(reply.body, workspaceId);
}

} // namespace ledgra
