#pragma once

#include <QWidget>

class QLabel;

namespace ledgra {

class InvoiceDraftController;
class LedgraActionButton;
class LedgraAmountField;

// "Remise": the discount typed or set by a shortcut, and the amounts of the
// draft. A refused discount is told under the field, which shows the draft's
// discount again once the user leaves it.
class InvoiceSummaryCard final : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceSummaryCard(InvoiceDraftController *controller, QWidget *parent = nullptr);

    void setCanChangePrice(bool canChangePrice);
    void sync();
    LedgraAmountField *discountField() const { return m_discount; }

private:
    void setDiscount(qint64 amount, bool typed);
    QLabel *row(const QString &objectName, const QString &label, bool emphasised);

    InvoiceDraftController *m_controller;
    bool m_canChangePrice = true;
    LedgraAmountField *m_discount = nullptr;
    QWidget *m_shortcuts = nullptr;
    QLabel *m_subtotal = nullptr;
    QWidget *m_shippingRow = nullptr;
    QLabel *m_shipping = nullptr;
    QLabel *m_applied = nullptr;
    QLabel *m_rate = nullptr;
    QLabel *m_total = nullptr;
    QWidget *m_dollarsRow = nullptr;
    QLabel *m_dollars = nullptr;
    LedgraActionButton *m_check = nullptr;
};

} // namespace ledgra
