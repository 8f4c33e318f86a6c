#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/secure_random.h"
#include "features/stock/application/stock_page_selection.h"
#include "features/stock/domain/stock_retail_values.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class LedgraActionBar;
class LedgraActionButton;
class LedgraCard;
class StockRetailController;

struct StockRetailSettingsActions {
    // The page's store actions: products (asks for the shop first in the
    // all-shops view) and salesLocation.
    std::function<void()> openProducts = {};
    std::function<void()> chooseSalesLocation = {};
    // Opens the products dialog over the controller, modal, for one shop.
    std::function<void(QWidget *parent)> productsDialog = {};
    // Where operation ids come from (the system's secure source when none).
    std::shared_ptr<SecureRandomSource> random = nullptr;
};

// The retail page's block about a shop's sales location: which location
// supplies what invoices sell, a way to make the selected location that one,
// and the tracked products. Made anew for every shop; it keeps no state of its
// own and follows its controller's notifications. Nothing shows while the
// controller has no context.
class StockRetailSettings final : public QWidget {
    Q_OBJECT
public:
    using Actions = StockRetailSettingsActions;

    StockRetailSettings(StockRetailController &controller, Actions actions, QWidget *parent = nullptr);
    ~StockRetailSettings() override;

    // The page's controller after a replacement.
    void setController(StockRetailController &controller);
    // The page's store action is open.
    void setBusy(bool busy);

    // Whether the selected location may become the sales location, busy aside:
    // a location of the context that is not virtual and not already the one.
    static bool canUseForSales(const StockRetailContext &context, const std::optional<StockPageSelection> &selection);

    bool settingsBusy() const;

    LedgraCard *card() const { return m_card; }
    QLabel *statusLabel() const { return m_status; }
    LedgraActionButton *chooseButton() const { return m_choose; }
    LedgraActionButton *useButton() const { return m_use; }
    LedgraActionButton *productsButton() const { return m_products; }
    QLabel *selectHint() const { return m_selectHint; }
    QLabel *missingCodes() const { return m_missingCodes; }

private:
    QCoro::Task<void> useSelectedLocation();
    void openProducts();
    void refresh();

    QPointer<StockRetailController> m_controller;
    Actions m_actions;
    bool m_busy = false;

    LedgraCard *m_card;
    QLabel *m_status;
    LedgraActionBar *m_bar;
    LedgraActionButton *m_choose;
    LedgraActionButton *m_use;
    LedgraActionButton *m_products;
    QLabel *m_selectHint;
    QLabel *m_missingCodes;
    AliveGuard m_alive;
};

} // namespace ledgra
