#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/application/stock_page_selection.h"
#include "features/stock/application/stock_product_tracking_actions.h"
#include "features/stock/application/stock_retail_intents.h"
#include "features/stock/domain/stock_retail_values.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

class SupabaseStockRetailRepository;

// What the retail stock page looks at: a shop or all shops of a workspace,
// a location, a period, a product and an inventory base. The select
// operations are ignored while a write or a tracking run is in progress.
class StockRetailSelection : public QObject {
    Q_OBJECT
public:
    const std::optional<StockPageSelection> &selection() const noexcept { return m_selection; }
    const std::optional<StockRetailContext> &context() const noexcept { return m_context; }
    const std::optional<QDate> &from() const noexcept { return m_from; }
    const std::optional<QDate> &to() const noexcept { return m_to; }
    bool allStores() const noexcept { return m_allStores; }
    const std::optional<QString> &productId() const noexcept { return m_productId; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    const std::optional<QString> &success() const noexcept { return m_success; }
    const std::optional<StockInventoryReference> &reference() const noexcept { return m_reference; }

    virtual bool saving() const = 0;
    virtual QCoro::Task<void> reload() = 0;

    // The first shop of the catalog; "Aucune boutique disponible." without one.
    QCoro::Task<void> initialize();
    QCoro::Task<void> selectStore(QString workspaceId, QString storeId, std::optional<QString> shopKey);
    QCoro::Task<void> selectAllStores();
    QCoro::Task<void> selectLocation(std::optional<QString> locationId);
    // At most 365 days, both ends included.
    QCoro::Task<void> selectPeriod(QDate from, QDate to);
    QCoro::Task<void> selectProduct(std::optional<QString> productId);
    // FormatException when the base's product or location is not in the
    // loaded context.
    QCoro::Task<void> selectReference(StockInventoryReference reference);
    // Looks at `selection` with the period, all-shops view, product and base
    // of `previous`, without loading: a replacement keeps what the user saw.
    void adoptView(const StockRetailSelection &previous, StockPageSelection selection);

signals:
    void changed();

protected:
    explicit StockRetailSelection(StockContextCatalog catalog, QObject *parent = nullptr);
    virtual void notify() = 0;

    StockContextCatalog m_catalog;
    std::optional<StockPageSelection> m_selection;
    std::optional<StockRetailContext> m_context;
    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
    bool m_allStores = false;
    std::optional<QString> m_productId;
    std::optional<QString> m_error;
    std::optional<QString> m_success;
    std::optional<StockInventoryReference> m_reference;
};

// The state holder of the retail stock page and its dialogs: loads the
// selection within one budget, pages the journal, and runs every write
// through one path that writes, reloads and verifies by re-reading before
// it shows success. Nothing is ever written again on its own.
class StockRetailController final : public StockRetailSelection {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLoadBudget{20000};
    static constexpr std::chrono::milliseconds kWriteBudget{20000};

    using Operation =
        std::function<QCoro::Task<void>(SupabaseStockRetailRepository &repository, const StockPageSelection &selection)>;
    using Verification = std::function<bool(const StockRetailContext &context)>;

    StockRetailController(StockContextCatalog catalog, std::shared_ptr<SupabaseStockRetailRepository> repository,
                          std::shared_ptr<StockSalesLocationCommands> salesCommands = nullptr,
                          LedgraClock &clock = systemClock(),
                          std::shared_ptr<SecureRandomSource> random = std::make_shared<SystemSecureRandom>(),
                          QObject *parent = nullptr);
    ~StockRetailController() override;

    const StockContextCatalog &catalog() const noexcept { return m_catalog; }
    const std::shared_ptr<SupabaseStockRetailRepository> &repository() const noexcept { return m_repository; }
    const std::optional<StockRetailHistory> &history() const noexcept { return m_history; }
    bool loading() const noexcept { return m_loading; }
    bool loadingMore() const noexcept { return m_loadingMore; }
    bool writing() const noexcept { return m_writing; }
    StockProductTrackingActions &tracking() noexcept { return *m_tracking; }
    const std::shared_ptr<StockSalesLocationCommands> &salesCommands() const noexcept { return m_salesCommands; }
    bool disposed() const noexcept { return m_disposed; }

    bool saving() const override;
    bool canManage() const;
    bool canViewSummary() const;
    QList<StockRetailSummary> filteredSummary() const;

    // Never fails: failures become `error`.
    QCoro::Task<void> reload() override;
    QCoro::Task<void> loadMore();
    // Fails (after setting `error`) when the write could not be confirmed.
    QCoro::Task<void> mutate(Operation operation, std::optional<QString> success = std::nullopt,
                             Verification verify = {});
    QCoro::Task<void> trackProduct(StockRetailProduct product);
    QCoro::Task<void> trackAllProducts();
    QCoro::Task<void> saveSalesLocation(QString locationId, QString operationId);
    void dispose();

protected:
    void notify() override;

private:
    struct Ticket {
        quint64 generation;
        StockPageSelection selection;
    };
    bool current(const Ticket &ticket) const;
    void clearPrivateHistory();
    QCoro::Task<void> track(QList<QString> productIds, bool all);

    std::shared_ptr<SupabaseStockRetailRepository> m_repository;
    LedgraClock &m_clock;
    std::optional<StockRetailHistory> m_history;
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_writing = false;
    std::unique_ptr<StockProductTrackingActions> m_tracking;
    std::shared_ptr<StockSalesLocationCommands> m_salesCommands;
    quint64 m_generation = 0;
    bool m_disposed = false;
    AliveGuard m_alive;
};

} // namespace ledgra
