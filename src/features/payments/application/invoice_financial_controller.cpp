/*
 * Runs the payment, refund, void, credit and schedule actions of one invoice, one at a time. An
 * action checks its input against the last state read, builds a command with a fresh key and gives
 * it to perform() as a request that can be run again. After a success the state is read anew;
 * after a failed send the recovery journal decides whether the request stays held for
 * retryPending(), and while one is held no new action starts. load() also picks up a call the
 * journal still holds. Listeners learn of each step through changed().
 */
#include "features/payments/application/invoice_financial_controller.h"

#include "core/async/resume_in.h"
#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

using Repository = std::shared_ptr<InvoiceFinancialRepository>;
using Recovery = std::shared_ptr<InvoiceFinancialRecovery>;

const QString kWaiting = u"Une opération attend encore confirmation."_s;
const QString kRecorded = u"Opération enregistrée."_s;
// The two longer texts are for a request that went through while the following read of the state
// failed, which leaves no balance to show.
const QString kRecordedUnread = u"Opération enregistrée. Actualisez pour relire le solde."_s;
const QString kNothingSent = u"Aucune opération en attente : rien n’a été renvoyé."_s;
const QString kNothingSentUnread = u"Aucune opération en attente : rien n’a été renvoyé. Actualisez pour relire le solde."_s;
const QString kUnavailable = u"Données financières indisponibles. Réessayez."_s;
const QString kUnconfirmed =
    u"Résultat non confirmé. Réessayez la même opération pour vérifier son enregistrement sans doublon."_s;
const QString kUnconfirmedOrRefused =
    u"Résultat non confirmé ou données refusées. Vérifiez la même opération avant toute nouvelle saisie."_s;

// The action methods call this before perform(), so a refusal leaves no request held and sends
// nothing. It surfaces as an exception to whoever awaits the action.
[[noreturn]] void refuse(const QString &message) {
    throw FormatException(message);
}

bool isReasonCode(const QString &code) {
    // Accepts 3 to 64 characters, beginning with a capital letter: "LATE_2" passes, "AB" is too
    // short and "late" is refused. The anchors cover the whole string, so even a trailing line
    // break fails.
    static const QRegularExpression pattern(u"\\A[A-Z][A-Z0-9_]{2,63}\\z"_s);
    return pattern.match(code).hasMatch();
}

// A send, as a free coroutine holding what it uses: a held request outlives
// the call that made it and may outlive the controller.
template <typename Command>
using SendOf = QCoro::Task<void> (InvoiceFinancialRepository::*)(Command);

template <typename Command>
QCoro::Task<bool> send(Repository repository, SendOf<Command> operation, Command command) {
    QCoro::Task<void> sent = ((*repository).*operation)(std::move(command));
    co_await std::move(sent);
    // True stands for a send that ended without an exception; perform() reads it to choose between
    // "recorded" and "nothing sent".
    co_return true;
}

// The request that sends this command, each time it runs.
template <typename Command>
std::shared_ptr<const std::function<QCoro::Task<bool>()>> requestOf(Repository repository,
                                                                     SendOf<Command> operation, Command command) {
    return std::make_shared<const std::function<QCoro::Task<bool>()>>(
        [repository = std::move(repository), operation, command] { return send(repository, operation, command); });
}

// Resends what the journal holds for this invoice, for a call whose command this controller does
// not have. A false result is shown by perform() as nothing having been sent.
QCoro::Task<bool> retryJournalled(Recovery recovery, WorkspaceId workspaceId, InvoiceId invoiceId) {
    QCoro::Task<bool> retried = recovery->retryPending(std::move(workspaceId), std::move(invoiceId));
    co_return co_await std::move(retried);
}

// What the user reads when a sent request's outcome is not known and the
// journal still holds its call.
QString heldMessage(const RepositoryException &failure) {
    switch (failure.kind()) {
    case RepositoryException::Kind::unavailable:
        return kUnconfirmed;
    case RepositoryException::Kind::validationFailure:
        return kUnconfirmedOrRefused;
    // These kinds carry a message of their own, which is shown as it is.
    case RepositoryException::Kind::notFound:
    case RepositoryException::Kind::scopeViolation:
    case RepositoryException::Kind::writeConflict:
        break;
    }
    return failure.message();
}

} // namespace

InvoiceFinancialController::InvoiceFinancialController(std::shared_ptr<InvoiceFinancialRepository> repository,
                                                       std::shared_ptr<InvoiceFinancialRecovery> recovery,
                                                       WorkspaceId workspaceId, InvoiceId invoiceId,
                                                       SecureRandomSource &random, QObject *parent)
    : QObject(parent), m_repository(std::move(repository)), m_recovery(std::move(recovery)),
      m_workspaceId(std::move(workspaceId)), m_invoiceId(std::move(invoiceId)), m_random(random) {
    // Checked once here, so the methods below use both pointers without testing them.
    if (!m_repository || !m_recovery) {
        throw ArgumentException(u"Dépôt financier manquant."_s, u"repository"_s);
    }
}

InvoiceFinancialController::~InvoiceFinancialController() = default;

bool InvoiceFinancialController::canStartAction() const noexcept {
    // Needs a state as well as an idle controller: after a failed read no action can start until
    // load() brings the figures back.
    return !m_busy && !m_pendingAction && m_state.has_value() && !m_disposed;
}

QString InvoiceFinancialController::newKey(SecureRandomSource &random) {
    // In hexadecimal each random byte gives two characters, so the key has a fixed length. It is
    // made once per user action, not once per attempt.
    return QString::fromLatin1(kKeyPrefix) + QString::fromLatin1(random.bytes(kKeyBytes).toHex());
}

void InvoiceFinancialController::notify() {
    if (!m_disposed) {
        emit changed();
    }
}

void InvoiceFinancialController::dispose() {
    // A second call does nothing. The flag is set first, so that notify() and the entry checks
    // already see the controller as closed.
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    // Every coroutine still out stops at its next resumption.
    m_alive.invalidate();
    disconnect(this, &InvoiceFinancialController::changed, nullptr, nullptr);
}

// The reference points into m_state, which perform() clears after a successful send. Callers must
// take all they need from it, and build their command, before they call perform().
const InvoiceFinancialState &InvoiceFinancialController::ready() const {
    if (!canStartAction()) {
        refuse(kWaiting);
    }
    return *m_state;
}

QCoro::Task<void> InvoiceFinancialController::load() {
    if (m_busy || m_disposed) {
        co_return;
    }
    const ResumeToken alive = m_alive.token();
    // The local shared pointers keep the repository and the recovery alive across the awaits, even
    // if the controller goes away meanwhile.
    const Repository repository = m_repository;
    const Recovery recovery = m_recovery;
    m_busy = true;
    m_message.reset();
    notify();

    bool failed = false;
    try {
        QCoro::Task<bool> asked = recovery->hasPending(m_workspaceId, m_invoiceId);
        // The journal is asked before the state is read, so a waiting call is held even when the
        // read then fails.
        const bool pending = co_await resumeIn(alive, std::move(asked));
        if (pending) {
            // A request held by this controller is that same call: keep it.
            if (!m_pendingAction) {
                // The request captures copies and not this controller, because it may run on after
                // the controller is gone.
                const WorkspaceId workspaceId = m_workspaceId;
                const InvoiceId invoiceId = m_invoiceId;
                m_pendingAction = std::make_shared<const Request>(
                    [recovery, workspaceId, invoiceId] { return retryJournalled(recovery, workspaceId, invoiceId); });
            }
            m_message = InvoiceFinancialRecovery::pendingMessage();
        }
        // The figures are read even when a call is pending: the user sees them, while the held
        // request keeps new actions closed.
        QCoro::Task<InvoiceFinancialState> read = repository->read(m_workspaceId, m_invoiceId);
        InvoiceFinancialState state = co_await resumeIn(alive, std::move(read));
        m_state = std::move(state);
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        failed = true;
    }
    if (failed) {
        // Old figures are dropped rather than left on screen as if current. A held request stays,
        // so it can still be retried.
        m_state.reset();
        m_message = kUnavailable;
    }
    m_busy = false;
    notify();
}

// Callers make sure that the controller is idle, through ready() or the check in retryPending().
// The result is true only when the request was really sent and completed. It is false when nothing
// was sent or the send failed, and an exception leaves only when the journal cannot be asked
// afterwards.
QCoro::Task<bool> InvoiceFinancialController::perform(std::shared_ptr<const Request> held) {
    const ResumeToken alive = m_alive.token();
    const Repository repository = m_repository;
    const Recovery recovery = m_recovery;
    // The held request is this very object: a retry runs it again unchanged.
    m_busy = true;
    // Held before the request runs, so that an attempt with an unknown outcome is already there to
    // be retried.
    m_pendingAction = held;
    m_message.reset();
    notify();

    bool sent = false;
    std::exception_ptr failure;
    try {
        // Started inside the try block, so an exception thrown while the request is being created
        // is handled like one from the send itself.
        QCoro::Task<bool> run = (*held)();
        sent = co_await resumeIn(alive, std::move(run));
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        // Kept for later because the language forbids co_await inside a handler, and the journal
        // has to be asked before this failure can be judged.
        failure = std::current_exception();
    }

    if (!failure) {
        // Nothing is shown by guesswork: the state is read again.
        m_pendingAction.reset();
        m_state.reset();
        bool reread = false;
        try {
            QCoro::Task<InvoiceFinancialState> read = repository->read(m_workspaceId, m_invoiceId);
            InvoiceFinancialState state = co_await resumeIn(alive, std::move(read));
            m_state = std::move(state);
            reread = true;
        } catch (const ResumeAbandoned &) {
            throw;
        } catch (...) {
        }
        if (sent) {
            m_message = reread ? kRecorded : kRecordedUnread;
        } else {
            m_message = reread ? kNothingSent : kNothingSentUnread;
        }
        m_busy = false;
        notify();
        co_return sent;
    }

    // Every send failure is a repository kind; anything else happened before
    // the call left (codec, journal rules and size, storage, the other
    // request waiting), so nothing can be pending for it.
    std::optional<QString> heldText; // what the request says while held
    try {
        std::rethrow_exception(failure);
    } catch (const RepositoryException &sendFailure) {
        // Only this exception type leaves a text, and the presence of that text is what sends the
        // failure on to the journal check below.
        heldText = heldMessage(sendFailure);
    } catch (...) {
    }
    if (!heldText) {
        m_pendingAction.reset();
        // The user can correct the input and start again at once, as no request is held and the
        // state is still in place.
        m_message = frenchMessageOf(failure);
        m_busy = false;
        notify();
        co_return false;
    }

    // Held exactly while the journal still holds the call.
    bool pending = false;
    std::exception_ptr askFailure;
    try {
        QCoro::Task<bool> asked = recovery->hasPending(m_workspaceId, m_invoiceId);
        pending = co_await resumeIn(alive, std::move(asked));
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        askFailure = std::current_exception();
    }
    // Whether the call is still waiting is unknown here, so the request stays held and new actions
    // stay closed. The busy flag is lowered before the exception leaves, otherwise retryPending()
    // and load() would refuse to run.
    if (askFailure) {
        m_busy = false;
        notify();
        std::rethrow_exception(askFailure);
    }
    if (pending) {
        // Example: the send ends as unavailable and the journal still has the call. The user reads
        // that the result is unconfirmed, the request stays held, and a retry runs it under the
        // same key.
        m_message = heldText;
    } else {
        // Definitely refused (or settled elsewhere): the backend's own words.
        m_pendingAction.reset();
        m_message = frenchMessageOf(failure);
    }
    m_busy = false;
    notify();
    co_return false;
}

QCoro::Task<bool> InvoiceFinancialController::retryPending() {
    // Without a held request there is nothing to repeat, and the answer is false with no message
    // changed.
    if (m_busy || !m_pendingAction || m_disposed) {
        co_return false;
    }
    // A copy of the pointer, so the request lives on in perform() while that method reassigns and
    // clears the member.
    std::shared_ptr<const Request> held = m_pendingAction;
    QCoro::Task<bool> performed = perform(std::move(held));
    co_return co_await std::move(performed);
}

QCoro::Task<bool> InvoiceFinancialController::recordPayment(qint64 amountMinor, PaymentMethod method,
                                                            Instant receivedAt,
                                                            std::optional<PaymentScheduleId> scheduleId) {
    const InvoiceFinancialState &state = ready();
    if (!state.recordPaymentAllowed() || !state.isIssued()) {
        refuse(u"Encaissement non autorisé."_s);
    }
    // Amounts are in minor units: with a balance of 5000, values from 1 to 5000 pass, while 0 and
    // 5001 are refused.
    if (amountMinor < 1 || amountMinor > state.balanceMinor()) {
        refuse(u"Le montant dépasse le solde de la facture."_s);
    }
    // An invoice with installments needs one to be named. Without a schedule id nothing matches,
    // so the count stays 0 and the payment is refused.
    if (!state.installments().isEmpty()) {
        const InvoiceInstallmentState *chosen = nullptr;
        int matches = 0;
        for (const InvoiceInstallmentState &installment : state.installments()) {
            if (scheduleId && installment.id() == *scheduleId) {
                chosen = &installment;
                ++matches;
            }
        }
        // The count is tested first, which keeps the null pointer from being read when nothing
        // matched. An installment of 4000 with 1500 already allocated takes at most 2500, even if
        // the invoice balance is higher.
        if (matches != 1 || amountMinor > chosen->amountMinor() - chosen->allocatedMinor() ||
            !chosen->acceptsPayment()) {
            refuse(u"Sélectionnez une tranche avec ce solde."_s);
        }
    } else if (scheduleId) {
        refuse(u"Tranche absente de cette facture."_s);
    }
    const Money amount(amountMinor, state.currency());
    // The whole amount goes to this invoice in a single allocation, so the payment and its
    // allocation always agree.
    const RecordConfirmedPaymentCommand command(m_workspaceId, state.storeId(), amount, method, receivedAt,
                                                newKey(m_random),
                                                {ConfirmedPaymentAllocationInput{m_invoiceId, scheduleId, amount}});
    QCoro::Task<bool> performed =
        perform(requestOf(m_repository, &InvoiceFinancialRepository::recordPayment, command));
    co_return co_await std::move(performed);
}

QCoro::Task<bool> InvoiceFinancialController::refund(QString allocationId, qint64 amountMinor, Instant occurredAt,
                                                     QString reasonCode) {
    const InvoiceFinancialState &state = ready();
    // The allocation is looked up in the current state by its id, and an id that is unknown or
    // found twice is refused.
    const InvoicePaymentAllocationState *allocation = nullptr;
    int matches = 0;
    for (const InvoicePaymentAllocationState &candidate : state.allocations()) {
        if (candidate.id() == allocationId) {
            allocation = &candidate;
            ++matches;
        }
    }
    // Must come before the amount check, which reads through the allocation pointer.
    if (!state.refundPaymentAllowed() || matches != 1) {
        refuse(u"Remboursement non autorisé."_s);
    }
    // The limit is what this allocation can still give back, not the invoice total. A refund at
    // the very instant of receipt is accepted, an earlier one is not.
    if (amountMinor < 1 || amountMinor > allocation->refundableMinor() || occurredAt < allocation->receivedAt()) {
        refuse(u"Montant ou date de remboursement invalide."_s);
    }
    if (!isReasonCode(reasonCode)) {
        refuse(u"Le code motif est obligatoire."_s);
    }
    const Money amount(amountMinor, state.currency());
    // Carries the payment revision from the state that was checked, so the command names the
    // version of the payment the user was looking at.
    const RefundPaymentCommand command(m_workspaceId, allocation->paymentId(), amount,
                                       {RefundAllocationInput{allocation->id(), amount}},
                                       allocation->paymentRevision(), reasonCode, newKey(m_random), occurredAt);
    QCoro::Task<bool> performed =
        perform(requestOf(m_repository, &InvoiceFinancialRepository::refundPayment, command));
    co_return co_await std::move(performed);
}

QCoro::Task<bool> InvoiceFinancialController::voidInvoice(QString reasonCode) {
    const InvoiceFinancialState &state = ready();
    // Whether the invoice may be voided is taken from the state as read; this method adds only the
    // check of the reason code.
    if (!state.canVoid()) {
        refuse(u"Annulation non autorisée. Utilisez un avoir si nécessaire."_s);
    }
    if (!isReasonCode(reasonCode)) {
        refuse(u"Le code motif est obligatoire."_s);
    }
    const VoidInvoiceCommand command(m_workspaceId, m_invoiceId, state.revision(), reasonCode, newKey(m_random));
    QCoro::Task<bool> performed =
        perform(requestOf(m_repository, &InvoiceFinancialRepository::voidInvoice, command));
    co_return co_await std::move(performed);
}

QCoro::Task<bool> InvoiceFinancialController::issueFullCredit(QString reasonCode) {
    const InvoiceFinancialState &state = ready();
    if (!state.canFullCredit() || !isReasonCode(reasonCode)) {
        refuse(u"Avoir intégral non autorisé : remboursez le net encaissé auparavant."_s);
    }
    // The command holds no amount, as the credit is for the whole invoice; it names the invoice
    // revision that the decision was based on.
    const FullCreditNoteCommand command(m_workspaceId, m_invoiceId, state.revision(), reasonCode, newKey(m_random));
    QCoro::Task<bool> performed =
        perform(requestOf(m_repository, &InvoiceFinancialRepository::issueFullCredit, command));
    co_return co_await std::move(performed);
}

QCoro::Task<bool> InvoiceFinancialController::replaceSchedule(QList<PaymentScheduleInstallmentInput> installments) {
    const InvoiceFinancialState &state = ready();
    if (!state.canReplaceSchedule()) {
        refuse(u"Remplacement des tranches non autorisé."_s);
    }
    // In 128 bits: the amounts are the caller's and may be anything.
    Int128 sum = 0;
    // From one to five installments are accepted, so an empty list is refused here rather than
    // passing as a sum of zero.
    bool fits = !installments.isEmpty() && installments.size() <= 5;
    for (const PaymentScheduleInstallmentInput &installment : installments) {
        // Each installment must use the invoice's currency and be above zero, so a negative amount
        // cannot offset another to reach the right sum.
        fits = fits && installment.amount.currency() == state.currency() && installment.amount.minorUnits() > 0;
        sum += installment.amount.minorUnits();
    }
    // The target is the total less what has been credited: for 10000 with 2500 credited,
    // installments of 3000 and 4500 pass because they make 7500.
    if (!fits || sum != Int128(state.totalMinor()) - Int128(state.creditedMinor())) {
        refuse(u"Les tranches doivent totaliser la facture."_s);
    }
    // Starts at the second entry and compares each with the one before it. Due dates must rise
    // strictly, so two equal dates are refused; a single installment needs no comparison.
    for (qsizetype i = 1; i < installments.size(); ++i) {
        if (!(installments.at(i - 1).dueAt < installments.at(i).dueAt)) {
            refuse(u"Les échéances doivent être croissantes."_s);
        }
    }
    // This command carries the revision of the schedule plan, where voiding and crediting carry
    // that of the invoice.
    const ReplacePaymentScheduleCommand command(m_workspaceId, m_invoiceId, state.currency(), installments,
                                                state.schedulePlanRevision(), newKey(m_random));
    QCoro::Task<bool> performed =
        perform(requestOf(m_repository, &InvoiceFinancialRepository::replaceSchedule, command));
    co_return co_await std::move(performed);
}

} // namespace ledgra
