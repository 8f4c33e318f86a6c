#pragma once

#include "core/domain/clock.h"
#include "features/stock/application/stock_access_policy.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/application/stock_page_loader.h"

#include <memory>

namespace ledgra {

// Fixed demonstration data of the local prototype, after a short wait, so
// that the page shows its loading state as it would over the network.
class SyntheticStockPageLoader final : public StockPageLoader {
public:
    static constexpr std::chrono::milliseconds kDelay{20};

    explicit SyntheticStockPageLoader(LedgraClock &clock = systemClock()) : m_clock(clock) {}
    QCoro::Task<StockPageData> load(StockPageSelection selection) override;

private:
    LedgraClock &m_clock;
};

// What the local prototype's stock page offers: two demonstration
// workspaces, their shops and locations, and access computed with the real
// policy rules (the fitness workspace reads only).
struct SyntheticStockPageComposition {
    std::shared_ptr<const StockContextCatalog> catalog;
    std::shared_ptr<StockPageLoader> loader;
    StockPolicyFor policyFor;

    static SyntheticStockPageComposition local(LedgraClock &clock = systemClock());
    static StockAccessPolicy access(const QString &workspaceId, const QString &storeId);
};

} // namespace ledgra
