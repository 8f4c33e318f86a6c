#pragma once

#include "features/payments/domain/invoice_financial_state.h"
#include "features/payments/presentation/financial_money_dialog.h"

class QCheckBox;

namespace ledgra {

class FinancialChoiceField;
class LedgraFieldRow;

// Records money given back on one payment allocation: the amount, the local
// date-time and the reason, confirmed by ticking that the funds were given
// back. The reason is examined first, then the amount, then the date; the
// controller judges the refundable amount and the date against the receipt.
class InvoiceRefundDialog final : public FinancialMoneyDialog {
    Q_OBJECT
public:
    InvoiceRefundDialog(InvoiceFinancialController *controller, InvoicePaymentAllocationState allocation,
                        QWidget *anchor);

    const InvoicePaymentAllocationState &allocation() const noexcept { return m_allocation; }
    LedgraFieldRow *amountField() const { return m_amount; }
    LedgraFieldRow *dateField() const { return m_date; }
    FinancialChoiceField *reasonField() const { return m_reason; }
    QCheckBox *confirmationBox() const { return m_confirmed; }

protected:
    bool readyToConfirm() const override;
    QCoro::Task<bool> startOperation(InvoiceFinancialController &controller) override;
    void applyLock(bool locked) override;

private:
    InvoicePaymentAllocationState m_allocation;
    LedgraFieldRow *m_amount = nullptr;
    LedgraFieldRow *m_date = nullptr;
    FinancialChoiceField *m_reason = nullptr;
    QCheckBox *m_confirmed = nullptr;
};

} // namespace ledgra
