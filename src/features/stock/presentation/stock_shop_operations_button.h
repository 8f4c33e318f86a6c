#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "features/stock/application/stock_context_catalog.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class SupabaseStockRetailRepository;

// Keeps the retail page's shops current while it is open: every 30 s it reads
// the workspace's shops version (cheap, never cached) and, when it moved,
// re-reads and re-binds the shop directory and hands the new catalog to its
// owner. It draws nothing but one warning line after a failed check.
//
// Catalog and repository are compared by identity: a check that straddles a
// change of either drops its result, and the version is only remembered once
// its catalog was handed over, so the next check tries again.
class StockShopOperationsButton final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPeriod{30000};
    static constexpr std::chrono::milliseconds kVersionTimeout{15000};
    static constexpr std::chrono::milliseconds kRefreshTimeout{30000};
    static const QString kUnverified;

    using Catalog = std::shared_ptr<const StockContextCatalog>;
    using CatalogChanged = std::function<void(Catalog catalog)>;

    StockShopOperationsButton(Catalog catalog, std::shared_ptr<SupabaseStockRetailRepository> repository,
                              CatalogChanged onCatalogChanged, LedgraClock &clock = systemClock(),
                              QWidget *parent = nullptr);
    ~StockShopOperationsButton() override;

    // The host's current sources; the watch state (its last version) stays.
    void setSources(Catalog catalog, std::shared_ptr<SupabaseStockRetailRepository> repository);
    void setPaused(bool paused);

    const Catalog &catalog() const noexcept { return m_catalog; }
    bool paused() const noexcept { return m_paused; }
    bool polling() const noexcept { return m_polling; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    const std::optional<QString> &lastVersion() const noexcept { return m_lastVersion; }
    QLabel *messageLabel() const { return m_label; }

private:
    void check();
    bool watching() const;
    void arm();
    QCoro::Task<void> run();
    void refresh();

    Catalog m_catalog;
    std::shared_ptr<SupabaseStockRetailRepository> m_repository;
    CatalogChanged m_onCatalogChanged;
    LedgraClock &m_clock;
    bool m_paused = false;
    bool m_polling = false;
    std::optional<QString> m_message;
    std::optional<QString> m_lastVersion;
    std::unique_ptr<ScheduledCall> m_timer;
    std::unique_ptr<ScheduledCall> m_spent;
    QLabel *m_label;
    AliveGuard m_alive;
};

} // namespace ledgra
