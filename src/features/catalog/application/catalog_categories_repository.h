/*
 * Interface for reading a workspace's categories, saving one and putting one on a batch of
 * articles, with size limits kept next to the calls.
 */
#pragma once

#include "core/domain/entity_id.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/catalog/domain/catalog_category.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace ledgra {

// The categories of a workspace and their bulk assignment to articles.
class CatalogCategoriesRepository {
public:
    // The interface only declares these limits; its pure virtual methods cannot enforce them.
    static constexpr qsizetype kMaxCategories = 1000;
    static constexpr qsizetype kMaxAssignedRecords = 100;
    static constexpr qsizetype kMaxNameLength = 100;

    virtual ~CatalogCategoriesRepository() = default;

    // In reply order.
    virtual QCoro::Task<std::vector<CatalogCategory>> listCategories(WorkspaceId workspaceId) = 0;
    virtual QCoro::Task<CatalogCategory> saveCategory(std::optional<qint64> expectedRevision, QString categoryId,
                                                      bool isActive, QString name, WorkspaceId workspaceId) = 0;
    // Takes whole records, so an implementation has each article's revision as well as its item.
    virtual QCoro::Task<void> assignCategory(BusinessProfileId businessProfileId, std::optional<QString> categoryId,
                                             std::vector<CatalogRecord> records, WorkspaceId workspaceId) = 0;
};

} // namespace ledgra
