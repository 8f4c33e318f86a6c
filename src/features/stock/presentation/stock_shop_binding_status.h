#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/presentation/stock_shop_operations_button.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class LedgraActionButton;
class LedgraThinBar;
class SupabaseStockRetailRepository;

// The block at the top of the retail page about the shops' stock binding:
// it hosts the shop version watch, counts the shops whose binding is not
// confirmed and retries the binding of the shop directory. Retries are
// numbered; a new catalog or repository object (or a later retry) makes an
// answer under way stale, and it is then dropped without a word.
class StockShopBindingStatus final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRetryTimeout{30000};
    static const QString kStillUnbound;
    static const QString kNotConfirmed;

    using Catalog = StockShopOperationsButton::Catalog;
    using CatalogChanged = StockShopOperationsButton::CatalogChanged;

    StockShopBindingStatus(Catalog catalog, std::shared_ptr<SupabaseStockRetailRepository> repository,
                           CatalogChanged onCatalogChanged, LedgraClock &clock = systemClock(),
                           QWidget *parent = nullptr);
    ~StockShopBindingStatus() override;

    // The page's sources; another object of either ends a retry under way
    // and clears the message.
    void setSources(Catalog catalog, std::shared_ptr<SupabaseStockRetailRepository> repository);
    // The controller writes or its tracking run is busy.
    void setBusy(bool busy);

    // The shop options of the directory without a bound store id; options
    // that carry no shop never count.
    static int unboundCount(const StockContextCatalog &catalog);

    QCoro::Task<void> retry();

    const Catalog &catalog() const noexcept { return m_catalog; }
    bool busy() const noexcept { return m_busy; }
    bool retrying() const noexcept { return m_retrying; }
    quint64 generation() const noexcept { return m_generation; }
    const std::optional<QString> &message() const noexcept { return m_message; }

    StockShopOperationsButton *watch() const { return m_watch; }
    QWidget *bindingBlock() const { return m_block; }
    QLabel *textLabel() const { return m_text; }
    LedgraThinBar *progressBar() const { return m_progress; }
    LedgraActionButton *retryButton() const { return m_retry; }

private:
    bool isCurrent(quint64 generation) const;
    void refresh();

    Catalog m_catalog;
    std::shared_ptr<SupabaseStockRetailRepository> m_repository;
    CatalogChanged m_onCatalogChanged;
    LedgraClock &m_clock;
    bool m_busy = false;
    bool m_retrying = false;
    quint64 m_generation = 0;
    std::optional<QString> m_message;

    StockShopOperationsButton *m_watch;
    QWidget *m_block;
    QLabel *m_text;
    LedgraThinBar *m_progress;
    LedgraActionButton *m_retry;
    AliveGuard m_alive;
};

} // namespace ledgra
