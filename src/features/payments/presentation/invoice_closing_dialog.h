#pragma once

#include "features/payments/presentation/financial_money_dialog.h"

class QCheckBox;

namespace ledgra {

class FinancialChoiceField;

// What the void and full-credit dialogs share: texts to read, then a reason
// and a confirmation box; the confirm button acts once both are given.
class InvoiceClosingDialog : public FinancialMoneyDialog {
    Q_OBJECT
public:
    FinancialChoiceField *reasonField() const { return m_reason; }
    QCheckBox *confirmationBox() const { return m_confirmed; }

protected:
    using FinancialMoneyDialog::FinancialMoneyDialog;

    // The reason dropdown ("<prefix>Reason") and the box ("<prefix>Confirmed").
    void addReasonAndConfirmation(const QString &prefix, const QString &confirmation);
    // The chosen reason code; call only once readyToConfirm() holds.
    QString reasonCode() const;

    bool readyToConfirm() const override;
    void applyLock(bool locked) override;

private:
    FinancialChoiceField *m_reason = nullptr;
    QCheckBox *m_confirmed = nullptr;
};

// Voids an issued invoice that carries no money: it stays in the history with
// its PDF, its balance is cancelled, and it cannot be brought back.
class InvoiceVoidDialog final : public InvoiceClosingDialog {
    Q_OBJECT
public:
    InvoiceVoidDialog(InvoiceFinancialController *controller, QWidget *anchor);

protected:
    QCoro::Task<bool> startOperation(InvoiceFinancialController &controller) override;
};

// Issues a credit note for the whole invoice once nothing is collected net.
class InvoiceFullCreditDialog final : public InvoiceClosingDialog {
    Q_OBJECT
public:
    InvoiceFullCreditDialog(InvoiceFinancialController *controller, QWidget *anchor);

protected:
    QCoro::Task<bool> startOperation(InvoiceFinancialController &controller) override;
};

} // namespace ledgra
