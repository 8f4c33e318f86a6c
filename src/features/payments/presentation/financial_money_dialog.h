#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/payments/application/invoice_financial_controller.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;

// The frame of the money dialogs of an issued invoice: the title with its
// close button, a scrolling column of content that ends with the error line,
// "Fermer" and the confirm button. It collects input and starts one operation
// of the panel's controller; it never decides anything itself.
//
// Locked while its operation runs (busy) and while the controller holds a
// request awaiting confirmation: the inputs take nothing and only "Fermer"
// acts, and not even that while busy. While busy the confirm button reads
// "Enregistrement…" and Esc, the close button and the window's close do
// nothing. The dialog ends accepted only when its operation succeeded.
//
// Enter confirms, as the confirm button does; on a button it presses that
// button.
class FinancialMoneyDialog : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 440;

    enum class StateUse {
        // Shows nothing while the controller has no state.
        needsState,
        // Reads nothing of the state.
        none,
    };

    FinancialMoneyDialog(const QString &title, const QString &confirmLabel, InvoiceFinancialController *controller,
                         QWidget *anchor, StateUse stateUse = StateUse::needsState, int contentWidth = kContentWidth);
    ~FinancialMoneyDialog() override;

    InvoiceFinancialController *controller() const { return m_controller; }
    bool isLocked() const;
    // The error line's text, empty when none shows.
    QString errorText() const;
    LedgraActionButton *closeButton() const { return m_close; }
    LedgraActionButton *confirmButton() const { return m_confirm; }

    // What the confirm button does; nothing unless it has an action.
    void submit();

    void done(int result) override;

protected:
    // The content column, before the error line.
    QVBoxLayout *content() const { return m_content; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // Beyond the lock: what the confirm button waits for (a box ticked, a
    // reason chosen).
    virtual bool readyToConfirm() const { return true; }
    // Reads and checks the inputs in the dialog's order (a FormatException
    // stops there with its message) and starts the controller's operation.
    virtual QCoro::Task<bool> startOperation(InvoiceFinancialController &controller) = 0;
    // Applies the lock to the inputs.
    virtual void applyLock(bool locked) = 0;

    // Reads the lock and the readiness again; call after an input the
    // readiness reads has changed.
    void refresh();

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // Helpers for the dialogs' inputs.
    LedgraFieldRow *addAmountField(const QString &objectName, const QString &label);
    LedgraFieldRow *addDateField(const QString &objectName, const QString &label);
    QCheckBox *addConfirmationBox(const QString &objectName, const QString &text);
    QLabel *addText(const QString &objectName, const QString &text, bool note = false);

private:
    QCoro::Task<void> run();
    void setWorking(bool working);
    void showError(const QString &text);

    QPointer<InvoiceFinancialController> m_controller;
    StateUse m_stateUse;
    QString m_confirmLabel;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QVBoxLayout *m_content;
    QLabel *m_error;
    LedgraActionButton *m_close;
    LedgraActionButton *m_confirm;
    bool m_working = false;
    bool m_finished = false;
    QPointer<QWidget> m_refocus;
    AliveGuard m_alive;
};

} // namespace ledgra
