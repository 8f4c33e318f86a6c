#pragma once

#include "features/stock/application/stock_context_catalog.h"
#include "features/stock/presentation/stock_glass_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace ledgra {

class LedgraRemoteImages;

// Whether a store action may work on the option: a shop of this program, or
// a platform shop bound to one.
bool stockStoreOptionIsBound(const StockStoreOption &option);
// The bound options in catalog order, each workspace, id and shop key once.
QList<StockStoreOption> stockActionStoreCandidates(const StockContextCatalog &catalog);

// Asks which shop a store action of the all-shops view concerns: one row per
// bound shop with its logo, name, workspace and kind. Closing chooses nothing.
class StockActionStorePicker final : public StockGlassDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;

    StockActionStorePicker(const StockContextCatalog &catalog, QWidget *anchor, LedgraRemoteImages *images = nullptr);

    const QList<StockStoreOption> &candidates() const noexcept { return m_candidates; }
    const std::optional<StockStoreOption> &chosen() const noexcept { return m_chosen; }
    void choose(int index);

private:
    QList<StockStoreOption> m_candidates;
    std::optional<StockStoreOption> m_chosen;
};

// Shows the picker over the page; the option chosen, or none.
QCoro::Task<std::optional<StockStoreOption>> pickStockActionStore(QWidget *page, const StockContextCatalog &catalog);
QCoro::Task<std::optional<StockStoreOption>> pickStockActionStore(QWidget *page, const StockContextCatalog &catalog,
                                                                   LedgraRemoteImages *images);

} // namespace ledgra
