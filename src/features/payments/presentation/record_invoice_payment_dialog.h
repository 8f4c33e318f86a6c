#pragma once

#include "features/payments/presentation/financial_money_dialog.h"

class QCheckBox;
class QLabel;

namespace ledgra {

class FinancialChoiceField;
class LedgraFieldRow;

// Records money received for the invoice: the amount, the receipt's local
// date-time, the method and, when the invoice has a plan, the instalment it
// settles; confirmed by ticking that the money was received. The method is
// examined first, then the amount, then the date; the controller judges the
// rest (the balance, the instalment).
class RecordInvoicePaymentDialog final : public FinancialMoneyDialog {
    Q_OBJECT
public:
    RecordInvoicePaymentDialog(InvoiceFinancialController *controller, QWidget *anchor);

    LedgraFieldRow *amountField() const { return m_amount; }
    LedgraFieldRow *dateField() const { return m_date; }
    FinancialChoiceField *methodField() const { return m_method; }
    // None when the invoice has no instalment.
    FinancialChoiceField *installmentField() const { return m_installment; }
    QCheckBox *confirmationBox() const { return m_confirmed; }

protected:
    bool readyToConfirm() const override;
    QCoro::Task<bool> startOperation(InvoiceFinancialController &controller) override;
    void applyLock(bool locked) override;

private:
    void showBalance();

    QLabel *m_balance = nullptr;
    LedgraFieldRow *m_amount = nullptr;
    LedgraFieldRow *m_date = nullptr;
    FinancialChoiceField *m_method = nullptr;
    FinancialChoiceField *m_installment = nullptr;
    QCheckBox *m_confirmed = nullptr;
};

} // namespace ledgra
