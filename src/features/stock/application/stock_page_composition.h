#pragma once

#include "features/stock/application/stock_context_catalog.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace ledgra {

class SupabaseStockRetailRepository;

enum class StockPageRuntimeMode { localPrototype, remoteReadOnly, remoteWritable };

// The services of the stock screens. The start-up gate reads the mode, the
// retail repository and the catalog's workspaces; the shell narrows the
// catalog to the selected workspace and keeps the rest.
struct StockPageComposition {
    StockContextCatalog catalog;
    StockPageRuntimeMode mode = StockPageRuntimeMode::localPrototype;
    std::shared_ptr<SupabaseStockRetailRepository> retailRepository;

    bool hasRetailRepository() const noexcept { return retailRepository != nullptr; }

    // The demonstration composition of the local runtime mode.
    static StockPageComposition localReadOnly();
};

class StockPageCompositionLoader {
public:
    virtual ~StockPageCompositionLoader();
    virtual QCoro::Task<StockPageComposition> load() = 0;
};

// Stands in until the backend loader lands: the local composition.
class LocalStockPageCompositionLoader final : public StockPageCompositionLoader {
public:
    QCoro::Task<StockPageComposition> load() override;
};

} // namespace ledgra
