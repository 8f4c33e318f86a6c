/*
 * Declares the category operations of a workspace catalog (list, save, assign to records) as
 * coroutines over a remote transport, with row decoding exposed as a static function that needs no
 * instance.
 */
#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/catalog/application/catalog_categories_repository.h"

namespace ledgra {

class SupabaseCatalogCategoriesRepository final : public CatalogCategoriesRepository {
public:
    explicit SupabaseCatalogCategoriesRepository(LedgraRemoteTransport &transport) : m_transport(transport) {}

    QCoro::Task<std::vector<CatalogCategory>> listCategories(WorkspaceId workspaceId) override;
    QCoro::Task<CatalogCategory> saveCategory(std::optional<qint64> expectedRevision, QString categoryId, bool isActive,
                                              QString name, WorkspaceId workspaceId) override;
    QCoro::Task<void> assignCategory(BusinessProfileId businessProfileId, std::optional<QString> categoryId,
                                     std::vector<CatalogRecord> records, WorkspaceId workspaceId) override;

    // One category row of the workspace (its lower-case id text).
    static CatalogCategory decodeCategory(const Json &row, const QString &workspaceId);

private:
    // Held by reference and not owned: the transport must outlive this object and every coroutine
    // still using it.
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
