#pragma once

#include "core/async/alive_guard.h"
#include "features/stock/domain/stock_retail_values.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace ledgra {

class LedgraActionButton;
class LedgraBusySpinner;
class StockRetailController;

// "Suivre tous les articles" over the whole shop, whatever the table's search,
// with the count of eligible products and of failed ones; the progress of a
// run over all products while it goes.
class StockProductsTrackingBar final : public QWidget {
    Q_OBJECT
public:
    StockProductsTrackingBar(StockRetailController &controller, std::function<void(QString)> onFailure,
                             QWidget *parent = nullptr);

    // Active, untracked products with a non-blank code.
    static QList<StockRetailProduct> eligible(const QList<StockRetailProduct> &products);

    void refresh();

    LedgraActionButton *button() const { return m_button; }
    QLabel *eligibleLabel() const { return m_eligible; }
    QLabel *failedLabel() const { return m_failed; }

private:
    StockRetailController &m_controller;
    std::function<void(QString)> m_onFailure;
    LedgraActionButton *m_button;
    LedgraBusySpinner *m_ring;
    QLabel *m_eligible;
    QLabel *m_failed;
    AliveGuard m_alive;
};

} // namespace ledgra
