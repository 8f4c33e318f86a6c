/*
 * Bundles what the stock page needs, namely a catalog, a loader, a policy function, a runtime mode
 * and a retail repository, and makes page controllers from it. The constructors lead to a single
 * one that fills the fields, and the local variant takes its parts from the synthetic source.
 */
#include "features/stock/application/stock_page_composition.h"

#include "features/stock/application/synthetic_stock_page_source.h"

namespace ledgra {

StockPageComposition::StockPageComposition()
    : StockPageComposition(std::make_shared<const StockContextCatalog>(), nullptr, nullptr,
                           StockPageRuntimeMode::localPrototype) {}

// A null catalog is replaced by an empty one, so controllers are given a catalog they can read.
// The loader, the policy function and the repository are kept as given, even when empty.
StockPageComposition::StockPageComposition(std::shared_ptr<const StockContextCatalog> catalog,
                                           std::shared_ptr<StockPageLoader> loader, StockPolicyFor policyFor,
                                           StockPageRuntimeMode runtimeMode,
                                           std::shared_ptr<SupabaseStockRetailRepository> retailRepository)
    : m_catalog(catalog ? std::move(catalog) : std::make_shared<const StockContextCatalog>()),
      m_loader(std::move(loader)), m_policyFor(std::move(policyFor)), m_runtimeMode(runtimeMode),
      m_retailRepository(std::move(retailRepository)) {}

StockPageComposition::StockPageComposition(StockContextCatalog catalog, std::shared_ptr<StockPageLoader> loader,
                                           StockPolicyFor policyFor, StockPageRuntimeMode runtimeMode,
                                           std::shared_ptr<SupabaseStockRetailRepository> retailRepository)
    : StockPageComposition(std::make_shared<const StockContextCatalog>(std::move(catalog)), std::move(loader),
                           std::move(policyFor), runtimeMode, std::move(retailRepository)) {}

StockAccessPolicy StockPageComposition::policyFor(const QString &workspaceId, const QString &storeId) const {
    // Calling an empty std::function would throw std::bad_function_call; without a policy function
    // the answer is a refusal instead.
    return m_policyFor ? m_policyFor(workspaceId, storeId) : StockAccessPolicy::unavailable();
}

std::unique_ptr<StockPageController> StockPageComposition::createController(QObject *parent) const {
    // Controllers made here share this composition's catalog and loader. They receive the policy
    // function itself, even if empty, without the fallback of policyFor.
    return std::make_unique<StockPageController>(m_catalog, m_loader, m_policyFor, parent);
}

StockPageComposition StockPageComposition::localReadOnly(LedgraClock &clock) {
    SyntheticStockPageComposition local = SyntheticStockPageComposition::local(clock);
    return StockPageComposition(std::move(local.catalog), std::move(local.loader), std::move(local.policyFor),
                                StockPageRuntimeMode::localPrototype);
}

StockPageCompositionLoader::~StockPageCompositionLoader() = default;

QCoro::Task<StockPageComposition> LocalStockPageCompositionLoader::load() {
    // Nothing is awaited here; co_return is what makes this a coroutine and delivers the
    // composition through the task.
    co_return StockPageComposition::localReadOnly();
}

} // namespace ledgra
