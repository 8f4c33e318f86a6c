#pragma once

#include "core/domain/clock.h"
#include "features/stock/application/stock_access_policy.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/application/stock_page_action.h"
#include "features/stock/application/stock_page_controller.h"
#include "features/stock/application/stock_page_loader.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <memory>

namespace ledgra {

class SupabaseStockRetailRepository;

enum class StockPageRuntimeMode { localPrototype, remoteReadOnly, remoteWritable };

// The wiring of the stock destination. Immutable. The catalog and the retail
// repository are shared objects: copies of a composition hold the same ones,
// so later screens may tell a new catalog from an unchanged one by identity.
class StockPageComposition {
public:
    // Nothing to offer: an empty catalog, no loader, the unavailable policy.
    StockPageComposition();
    StockPageComposition(std::shared_ptr<const StockContextCatalog> catalog, std::shared_ptr<StockPageLoader> loader,
                         StockPolicyFor policyFor, StockPageRuntimeMode runtimeMode,
                         std::shared_ptr<SupabaseStockRetailRepository> retailRepository = nullptr);
    // The same with a new catalog object.
    StockPageComposition(StockContextCatalog catalog, std::shared_ptr<StockPageLoader> loader,
                         StockPolicyFor policyFor, StockPageRuntimeMode runtimeMode,
                         std::shared_ptr<SupabaseStockRetailRepository> retailRepository = nullptr);

    const StockContextCatalog &catalog() const noexcept { return *m_catalog; }
    const std::shared_ptr<const StockContextCatalog> &sharedCatalog() const noexcept { return m_catalog; }
    const std::shared_ptr<StockPageLoader> &loader() const noexcept { return m_loader; }
    const StockPolicyFor &policyFor() const noexcept { return m_policyFor; }
    StockAccessPolicy policyFor(const QString &workspaceId, const QString &storeId) const;
    const DisabledStockPageActionHandler &actionHandler() const noexcept { return m_actionHandler; }
    StockPageRuntimeMode runtimeMode() const noexcept { return m_runtimeMode; }
    const std::shared_ptr<SupabaseStockRetailRepository> &retailRepository() const noexcept {
        return m_retailRepository;
    }
    bool hasRetailRepository() const noexcept { return m_retailRepository != nullptr; }

    // A new controller over the catalog, loader and policy; its page owns it.
    std::unique_ptr<StockPageController> createController(QObject *parent = nullptr) const;

    // The demonstration composition of the local runtime mode; its loader
    // waits on `clock`.
    static StockPageComposition localReadOnly(LedgraClock &clock = systemClock());

private:
    std::shared_ptr<const StockContextCatalog> m_catalog;
    std::shared_ptr<StockPageLoader> m_loader;
    StockPolicyFor m_policyFor;
    DisabledStockPageActionHandler m_actionHandler;
    StockPageRuntimeMode m_runtimeMode;
    std::shared_ptr<SupabaseStockRetailRepository> m_retailRepository;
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
