#pragma once

#include <QWidget>

#include <functional>

namespace ledgra {

class LedgraActionButton;

// The help card of the retail stock page naming the two ways a quantity
// changes: a count ("Base / recomptage") and a receipt ("Ajouter du stock").
// An absent action leaves its button disabled, its tooltip still shown.
class StockQuantityWorkflow final : public QWidget {
    Q_OBJECT
public:
    StockQuantityWorkflow(std::function<void()> count, std::function<void()> receipt, QWidget *parent = nullptr);

    LedgraActionButton *countButton() const { return m_count; }
    LedgraActionButton *receiptButton() const { return m_receipt; }

private:
    LedgraActionButton *m_count;
    LedgraActionButton *m_receipt;
};

} // namespace ledgra
