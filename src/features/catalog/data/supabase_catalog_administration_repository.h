#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/financial_privacy/domain/private_financial_access_repository.h"

namespace ledgra {

// The catalog administration over the backend. Nothing is read at
// construction. With enrichment, catalog rows carry their public product
// sources.
class SupabaseCatalogAdministrationRepository final : public PrivateFinancialAccessRepository {
public:
    SupabaseCatalogAdministrationRepository(LedgraRemoteTransport &transport, bool enrichWithPublicSources);

    bool enrichesWithPublicSources() const noexcept { return m_enrich; }

    // owner_financial_access_v1: the reply must be a truth value, else
    // FormatException "Droit financier indisponible."; transport failures pass
    // unchanged.
    QCoro::Task<bool> canViewPrivateFinancials(WorkspaceId workspaceId) override;

private:
    LedgraRemoteTransport &m_transport;
    bool m_enrich;
};

} // namespace ledgra
