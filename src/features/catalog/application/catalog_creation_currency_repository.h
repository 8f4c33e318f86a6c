#pragma once

#include "core/domain/entity_id.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace ledgra {

// The currency that new articles of a workspace start with: the one of the
// owner's country, when that country has one configured.
class CatalogCreationCurrencyRepository {
public:
    virtual ~CatalogCreationCurrencyRepository() = default;
    virtual QCoro::Task<std::optional<QString>> catalogCreationCurrency(WorkspaceId workspaceId) = 0;
};

} // namespace ledgra
