#pragma once

#include "features/payments/presentation/financial_money_dialog.h"

#include <QList>

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;
class PaymentDateShortcuts;

// Replaces the invoice's payment schedule by 1 to 5 instalments, each an
// amount and a local due date-time with its shortcuts. The lines are made
// once, at opening, from the instalments the invoice has (one empty line
// without any); a line removed lets go of its fields at once. Each line is
// read in order and the first unreadable amount or date stops the submission;
// the controller judges the sum and the order of the dates.
class InvoiceScheduleDialog final : public FinancialMoneyDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 520;
    static constexpr int kMaximumLines = 5;

    struct Line {
        QWidget *row;
        LedgraFieldRow *amount;
        LedgraFieldRow *due;
        PaymentDateShortcuts *shortcuts;
    };

    InvoiceScheduleDialog(InvoiceFinancialController *controller, QWidget *anchor);

    const QList<Line> &lines() const noexcept { return m_lines; }
    LedgraActionButton *addLineButton() const { return m_add; }
    LedgraActionButton *removeLineButton() const { return m_remove; }

protected:
    QCoro::Task<bool> startOperation(InvoiceFinancialController &controller) override;
    void applyLock(bool locked) override;

private:
    void addLine(const QString &amount, const QString &due);
    void removeLastLine();
    void orderKeyboard();

    QString m_currencyCode;
    QWidget *m_linesBox = nullptr;
    QList<Line> m_lines;
    LedgraActionButton *m_add = nullptr;
    LedgraActionButton *m_remove = nullptr;
    bool m_locked = false;
};

} // namespace ledgra
