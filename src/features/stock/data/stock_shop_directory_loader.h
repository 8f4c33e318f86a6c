#pragma once

#include "core/domain/clock.h"
#include "features/catalog/domain/shop_store_identity.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/application/stock_load_attempt.h"
#include "features/stock/data/stock_retail_session_transport.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace ledgra {

// The directory answers of the stock schema, read strictly.
class StockShopDirectoryRows {
public:
    StockShopDirectoryRows() = delete;

    static constexpr qsizetype kMaxShopsPerWorkspace = 2000;

    // The rows of a read_stock_shops_v1 answer for the workspace.
    static std::vector<Json> read(const Json &answer, const QString &workspaceId);
    // Every row well formed, no shop twice ("source:lower-case store id").
    static void validate(const std::vector<Json> &rows);
    // A validated row as a shop option, its identity the one read for its
    // key, else one made from the row with a logo only when it is a public one.
    static StockStoreOption option(const QString &workspaceId, const Json &row, const ShopStoreDirectory &identities);
};

// The shops' public identities (logos) of workspaces, read within their own
// short budget: a failure there only leaves logos out.
class StockShopIdentityReader {
public:
    static constexpr std::chrono::milliseconds kBudget{2000};

    StockShopIdentityReader(StockRetailSessionTransport &transport, std::shared_ptr<StockLoadAttempt> attempt,
                            LedgraClock &clock = systemClock(), std::chrono::milliseconds budget = kBudget);

    // Workspace id to its directory (shop key to identity). Two workspaces at
    // a time; once the budget is spent or a call failed, what was read so far.
    QCoro::Task<QHash<QString, ShopStoreDirectory>> readAll(QList<QString> workspaceIds);

private:
    StockRetailSessionTransport &m_transport;
    std::shared_ptr<StockLoadAttempt> m_attempt;
    LedgraClock &m_clock;
    std::chrono::milliseconds m_budget;
};

// The budgets of a directory load that runs alone, and of its identity reading.
struct StockShopDirectoryBudgets {
    std::chrono::milliseconds directory{28000};
    std::chrono::milliseconds identities = StockShopIdentityReader::kBudget;
};

// The stock schema's shops of workspaces as the stock screens' shop options.
// Shops that can be bound and are not yet are bound on the way (a write); a
// workspace whose directory the member may not read offers no shop, and a
// binding that must wait leaves its shop unbound. Anything else fails the
// whole load, volumes beyond their limits included.
class StockShopDirectoryLoader {
public:
    using Budgets = StockShopDirectoryBudgets;

    // Without a session check, the transport's own verifySession.
    explicit StockShopDirectoryLoader(StockRetailSessionTransport &transport,
                                      std::function<QCoro::Task<void>()> sessionCheck = {},
                                      LedgraClock &clock = systemClock(), Budgets budgets = {});

    // With an attempt, the load runs under it and adds no budget; without,
    // under an attempt of its own.
    QCoro::Task<QList<StockStoreOption>> load(QList<StockWorkspaceOption> workspaces,
                                              std::shared_ptr<StockLoadAttempt> attempt = nullptr);

private:
    StockRetailSessionTransport &m_transport;
    std::function<QCoro::Task<void>()> m_sessionCheck;
    LedgraClock &m_clock;
    Budgets m_budgets;
};

} // namespace ledgra
