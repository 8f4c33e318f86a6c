#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/entity_id.h"
#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_card.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class InvoiceFinancialController;
class InvoiceFinancialRecovery;
class InvoiceFinancialRepository;
class InvoiceFinancialState;
class InvoicePaymentAllocationState;
class KeyedSlot;
class LedgraActionButton;
class LedgraDialog;
class LedgraStatusLine;
class LedgraThinBar;

// The money of one issued invoice: its totals, instalments, payments and
// refunds, and the five money operations through their dialogs, with a
// refresh and, while an earlier request awaits confirmation, only the retry
// of that same request. Everything it shows and allows is read from the one
// controller it owns for its workspace, invoice and repository; it rebuilds on
// every change of that controller.
//
// `onFinancialChanged` runs after a dialog ended in success and after a retry
// that succeeded (the detail page reloads what depends on the money).
class InvoiceFinancialPanel final : public LedgraCard {
    Q_OBJECT
public:
    struct Inputs {
        std::shared_ptr<InvoiceFinancialRepository> repository;
        std::shared_ptr<InvoiceFinancialRecovery> recovery;
        WorkspaceId workspaceId;
        InvoiceId invoiceId;
        // The run's source of idempotency keys; none: the panel's own.
        std::shared_ptr<SecureRandomSource> random;
    };

    InvoiceFinancialPanel(Inputs inputs, std::function<void()> onFinancialChanged, QWidget *parent = nullptr);
    ~InvoiceFinancialPanel() override;

    // Another workspace, invoice or repository: the controller is let go (a
    // dialog open on it closes) and a new one loads at once. The same values
    // change nothing.
    void setInputs(Inputs inputs);

    InvoiceFinancialController *controller() const { return m_controller; }
    // The dialog open now, if any.
    LedgraDialog *openDialog() const { return m_dialog; }

    LedgraActionButton *refreshButton() const { return m_refresh; }
    LedgraActionButton *retryButton() const { return m_retry; }
    LedgraStatusLine *messageLine() const { return m_message; }
    LedgraThinBar *loadingBar() const { return m_loading; }
    // The four operations; none while no state is shown or for a credit note.
    LedgraActionButton *recordPaymentButton() const { return m_recordPayment; }
    LedgraActionButton *scheduleButton() const { return m_schedule; }
    LedgraActionButton *voidButton() const { return m_void; }
    LedgraActionButton *fullCreditButton() const { return m_fullCredit; }
    // "Rembourser" of each allocation shown, by allocation id.
    const QHash<QString, LedgraActionButton *> &refundButtons() const { return m_refundButtons; }
    // The content under the header; none without a state.
    QWidget *content() const;

private:
    void start();
    void stop();
    void refresh();
    void rebuildContent(const InvoiceFinancialState &state);
    QWidget *buildContent(const InvoiceFinancialState &state, QWidget *parent);
    void applyActions();
    void openRefund(const QString &allocationId);
    void open(LedgraDialog *dialog);
    QCoro::Task<void> awaitDialog(QPointer<LedgraDialog> dialog);
    QCoro::Task<void> retry();
    void showFailure(const QString &message);

    Inputs m_inputs;
    std::function<void()> m_onFinancialChanged;
    SystemSecureRandom m_random;
    InvoiceFinancialController *m_controller = nullptr;
    QPointer<LedgraDialog> m_dialog;

    LedgraActionButton *m_refresh = nullptr;
    LedgraThinBar *m_loading = nullptr;
    LedgraStatusLine *m_message = nullptr;
    LedgraActionButton *m_retry = nullptr;
    KeyedSlot *m_content = nullptr;
    std::optional<QString> m_failure;
    int m_builds = 0;
    std::unique_ptr<InvoiceFinancialState> m_shown;

    LedgraActionButton *m_recordPayment = nullptr;
    LedgraActionButton *m_schedule = nullptr;
    LedgraActionButton *m_void = nullptr;
    LedgraActionButton *m_fullCredit = nullptr;
    QHash<QString, LedgraActionButton *> m_refundButtons;

    AliveGuard m_alive;
};

} // namespace ledgra
