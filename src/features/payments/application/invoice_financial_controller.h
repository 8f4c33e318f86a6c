#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/entity_id.h"
#include "core/domain/instant.h"
#include "core/domain/secure_random.h"
#include "core/persistence/ledgra_transaction_commands.h"
#include "features/payments/application/invoice_financial_recovery.h"
#include "features/payments/application/invoice_financial_repository.h"
#include "features/payments/domain/invoice_financial_state.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

// The financial panel of one issued invoice: loads its state, runs one money
// operation at a time, checks each request before anything leaves the
// program, gives each request its own idempotency key, and holds a request
// whose outcome is unknown so that exactly the same one can be sent again.
// Every outcome is one French sentence in `message()`.
//
// A request that fails its checks raises FormatException with the reason
// before anything is sent; nothing changes and nobody is notified. A held
// request stays held exactly while the pending journal still holds its call.
// After `dispose()` nothing notifies and no answer is applied.
class InvoiceFinancialController : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKeyPrefix = "ledgra-ui:";
    static constexpr int kKeyBytes = 16;

    InvoiceFinancialController(std::shared_ptr<InvoiceFinancialRepository> repository,
                               std::shared_ptr<InvoiceFinancialRecovery> recovery, WorkspaceId workspaceId,
                               InvoiceId invoiceId, SecureRandomSource &random, QObject *parent = nullptr);
    ~InvoiceFinancialController() override;

    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const InvoiceId &invoiceId() const noexcept { return m_invoiceId; }
    // The last state read; none before a successful read and after an
    // operation whose re-read failed.
    const std::optional<InvoiceFinancialState> &state() const noexcept { return m_state; }
    bool busy() const noexcept { return m_busy; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    // A request awaits confirmation: only the retry is offered.
    bool hasPendingAction() const noexcept { return m_pendingAction != nullptr; }
    // Not busy, nothing held, a state loaded (and not disposed).
    bool canStartAction() const noexcept;
    bool isDisposed() const noexcept { return m_disposed; }

    // Reads the state; ignored while busy. A call the journal still holds for
    // this invoice becomes the held request (unless one is held already).
    QCoro::Task<void> load();

    // Each gives true once the backend accepted the request and false when it
    // did not complete (`message()` says why). `receivedAt`/`occurredAt` are
    // instants; `scheduleId` is the instalment the payment settles.
    QCoro::Task<bool> recordPayment(qint64 amountMinor, PaymentMethod method, Instant receivedAt,
                                    std::optional<PaymentScheduleId> scheduleId);
    QCoro::Task<bool> refund(QString allocationId, qint64 amountMinor, Instant occurredAt, QString reasonCode);
    QCoro::Task<bool> voidInvoice(QString reasonCode);
    QCoro::Task<bool> issueFullCredit(QString reasonCode);
    QCoro::Task<bool> replaceSchedule(QList<PaymentScheduleInstallmentInput> installments);

    // Sends the held request once more, the very same one (same command, key
    // and instants). False when nothing is held, while busy, or when the
    // request did not complete.
    QCoro::Task<bool> retryPending();

    // Marks the controller disposed and drops its listeners; answers that
    // arrive later are not applied.
    void dispose();

    // "ledgra-ui:" and 16 secure random bytes as 32 lower-case hex digits.
    static QString newKey(SecureRandomSource &random);

signals:
    void changed();

private:
    // Runs the request once: true when it was sent and accepted, false when a
    // journal retry found nothing to send.
    using Request = std::function<QCoro::Task<bool>()>;

    const InvoiceFinancialState &ready() const;
    QCoro::Task<bool> perform(std::shared_ptr<const Request> held);
    void notify();

    std::shared_ptr<InvoiceFinancialRepository> m_repository;
    std::shared_ptr<InvoiceFinancialRecovery> m_recovery;
    WorkspaceId m_workspaceId;
    InvoiceId m_invoiceId;
    SecureRandomSource &m_random;
    std::optional<InvoiceFinancialState> m_state;
    bool m_busy = false;
    std::optional<QString> m_message;
    std::shared_ptr<const Request> m_pendingAction;
    bool m_disposed = false;
    AliveGuard m_alive;
};

} // namespace ledgra
