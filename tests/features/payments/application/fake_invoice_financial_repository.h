#pragma once

#include "core/async/shared_result.h"
#include "features/payments/application/invoice_financial_recovery.h"
#include "features/payments/application/invoice_financial_repository.h"

#include <QList>

#include <exception>
#include <optional>
#include <variant>

namespace ledgra::payments_testing {

// The repository and the journal's recovery as the controller sees them,
// scripted by the test. A failed send leaves the journal holding the call or
// not, as the test says; every call is recorded.
class FakeFinancialRepository final : public InvoiceFinancialRepository, public InvoiceFinancialRecovery {
public:
    using ReadOutcome = std::variant<InvoiceFinancialState, std::exception_ptr>;

    struct SendOutcome {
        std::exception_ptr failure; // none: accepted
        bool journalHolds = false;  // after a failure
    };

    explicit FakeFinancialRepository(InvoiceFinancialState standing) : standingState(std::move(standing)) {}

    // Reads answer from `reads` in order, then with `standingState`.
    InvoiceFinancialState standingState;
    QList<ReadOutcome> reads;
    int readCount = 0;

    // Sends take the next outcome (accepted when none is left). While
    // `holdSends` is set they wait until the test settles `held`.
    QList<SendOutcome> sends;
    bool holdSends = false;
    QList<SharedResult<void>> held;

    QList<RecordConfirmedPaymentCommand> payments;
    QList<RefundPaymentCommand> refunds;
    QList<VoidInvoiceCommand> voids;
    QList<FullCreditNoteCommand> credits;
    QList<ReplacePaymentScheduleCommand> schedules;
    qsizetype sendCount() const {
        return payments.size() + refunds.size() + voids.size() + credits.size() + schedules.size();
    }

    // The journal: what hasPending answers (or raises), and what a journal
    // retry does: nothing sent when nothing is held, else the next send outcome.
    bool journalHolds = false;
    std::exception_ptr hasPendingFailure;
    int hasPendingCount = 0;
    int retryCount = 0;

    QCoro::Task<InvoiceFinancialState> read(WorkspaceId, InvoiceId) override {
        ++readCount;
        if (!reads.isEmpty()) {
            const ReadOutcome next = reads.takeFirst();
            if (const auto *failure = std::get_if<std::exception_ptr>(&next)) {
                std::rethrow_exception(*failure);
            }
            InvoiceFinancialState answer = std::get<InvoiceFinancialState>(next);
            co_return answer;
        }
        // A copy: co_return of a member would move out of it.
        InvoiceFinancialState answer = standingState;
        co_return answer;
    }

    QCoro::Task<void> recordPayment(RecordConfirmedPaymentCommand command) override {
        payments.append(command);
        QCoro::Task<void> sent = send();
        co_await std::move(sent);
    }
    QCoro::Task<void> refundPayment(RefundPaymentCommand command) override {
        refunds.append(command);
        QCoro::Task<void> sent = send();
        co_await std::move(sent);
    }
    QCoro::Task<void> voidInvoice(VoidInvoiceCommand command) override {
        voids.append(command);
        QCoro::Task<void> sent = send();
        co_await std::move(sent);
    }
    QCoro::Task<void> issueFullCredit(FullCreditNoteCommand command) override {
        credits.append(command);
        QCoro::Task<void> sent = send();
        co_await std::move(sent);
    }
    QCoro::Task<void> replaceSchedule(ReplacePaymentScheduleCommand command) override {
        schedules.append(command);
        QCoro::Task<void> sent = send();
        co_await std::move(sent);
    }

    QCoro::Task<bool> hasPending(WorkspaceId, InvoiceId) override {
        ++hasPendingCount;
        if (hasPendingFailure) {
            std::rethrow_exception(hasPendingFailure);
        }
        const bool holds = journalHolds;
        co_return holds;
    }

    QCoro::Task<bool> retryPending(WorkspaceId, InvoiceId) override {
        ++retryCount;
        if (!journalHolds) {
            co_return false;
        }
        QCoro::Task<void> sent = send();
        co_await std::move(sent);
        co_return true;
    }

private:
    QCoro::Task<void> send() {
        if (holdSends) {
            SharedResult<void> gate;
            held.append(gate);
            QCoro::Task<void> opened = gate.task();
            co_await std::move(opened);
        }
        const SendOutcome outcome = sends.isEmpty() ? SendOutcome{} : sends.takeFirst();
        journalHolds = outcome.failure && outcome.journalHolds;
        if (outcome.failure) {
            std::rethrow_exception(outcome.failure);
        }
    }
};

} // namespace ledgra::payments_testing
