#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/catalog/application/catalog_creation_currency_repository.h"

namespace ledgra {

class SupabaseCatalogCreationCurrencyRepository final : public CatalogCreationCurrencyRepository {
public:
    explicit SupabaseCatalogCreationCurrencyRepository(LedgraRemoteTransport &transport) : m_transport(transport) {}

    // catalog_creation_currency_v1, a fresh read: the reply must echo the
    // workspace and say whether the owner's country has a currency.
    QCoro::Task<std::optional<QString>> catalogCreationCurrency(WorkspaceId workspaceId) override;

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
