#pragma once

#include "core/domain/clock.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>

class QToolButton;

namespace ledgra {

class LedgraActionBar;
class LedgraActionButton;
class LedgraPickers;
class LedgraRemoteImages;
class LedgraSelectField;
class StockRetailController;
class StockRetailStoreSelector;

// Whether the row's controls wait: an action is open, or the controller
// loads, writes or runs a tracking run.
bool stockRetailRowBusy(StockRetailController &controller, bool actionOpen);

// The filter row of the retail page: shop, location, product, period, the
// read-only and time-zone marks, the two store actions and the refresh.
// Made again at every change of the page; it keeps nothing of its own.
class StockRetailFilters final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLocationWidth = 200;
    using Run = std::function<void(QCoro::Task<void>)>;
    using ProductFilter = std::function<QWidget *(StockRetailController &controller, bool busy, QWidget *parent)>;

    struct Inputs {
        bool busy = false;
        std::function<void()> onAddLocation;
        std::function<void()> onReceipt;
        LedgraPickers *pickers = nullptr; // none: the period stays as it is
        LedgraRemoteImages *images = nullptr;
        LedgraClock *clock = nullptr; // none: the system's
        ProductFilter productFilter;  // none: no product filter
        Run run;                      // starts the row's work under the page's guard
        QWidget *page = nullptr;      // where pickers and messages open; none: the row
    };

    StockRetailFilters(StockRetailController &controller, Inputs inputs, QWidget *parent = nullptr);

    LedgraActionBar *bar() const { return m_bar; }
    StockRetailStoreSelector *shopField() const { return m_shop; }
    LedgraSelectField *locationField() const { return m_location; }
    LedgraActionButton *periodButton() const { return m_period; }
    LedgraActionButton *addLocationButton() const { return m_addLocation; }
    LedgraActionButton *receiptButton() const { return m_receipt; }
    QToolButton *refreshButton() const { return m_refresh; }

private:
    void pickPeriod();

    StockRetailController &m_controller;
    Inputs m_inputs;
    LedgraActionBar *m_bar = nullptr;
    StockRetailStoreSelector *m_shop = nullptr;
    LedgraSelectField *m_location = nullptr;
    LedgraActionButton *m_period = nullptr;
    LedgraActionButton *m_addLocation = nullptr;
    LedgraActionButton *m_receipt = nullptr;
    QToolButton *m_refresh = nullptr;
};

} // namespace ledgra
