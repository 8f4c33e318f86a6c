#include "features/catalog/data/supabase_catalog_administration_repository.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"

namespace ledgra {

SupabaseCatalogAdministrationRepository::SupabaseCatalogAdministrationRepository(LedgraRemoteTransport &transport,
                                                                                 bool enrichWithPublicSources)
    : m_transport(transport), m_enrich(enrichWithPublicSources) {}

QCoro::Task<bool> SupabaseCatalogAdministrationRepository::canViewPrivateFinancials(WorkspaceId workspaceId) {
    const QString id = LedgraRemoteValueCodec::uuid(workspaceId.value(), QStringLiteral("workspace"));
    Json parameters = Json::object();
    parameters["p_workspace_id"] = id.toStdString();
    const RemoteFunction function{QStringLiteral("ledgra"), QStringLiteral("owner_financial_access_v1")};
    const Json reply = co_await m_transport.rpc(function, std::move(parameters));
    if (!reply.is_boolean()) {
        throw FormatException(QStringLiteral("Droit financier indisponible."));
    }
    co_return reply.get<bool>();
}

} // namespace ledgra
