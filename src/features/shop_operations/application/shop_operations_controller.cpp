/*
 * Reads a workspace's shops and switches their state, one operation at a time under m_busy.
 * change() stores a request id, sends the request and then runs load(), so the list is read again
 * after a change whether or not it was confirmed. Each repository call is wrapped by keeping(),
 * given a time limit, and awaited through resumeIn() with a token that dispose() invalidates.
 */
#include "features/shop_operations/application/shop_operations_controller.h"

#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/domain/ledgra_errors.h"

namespace ledgra {

namespace {

// Keeps the repository alive until its call has ended, even when a time-out
// let the caller go on (or go away) before.
template <typename T>
QCoro::Task<T> keeping(std::shared_ptr<SupabaseShopOperationsRepository> repository, QCoro::Task<T> task) {
    (void)repository;
    // `repository` is a by-value parameter, so this coroutine's frame holds a share of it across
    // the await.
    if constexpr (std::is_void_v<T>) {
        co_await task;
    } else {
        co_return co_await task;
    }
}

} // namespace

const QString ShopOperationsController::kUnavailableMessage = QStringLiteral(
    "Boutiques non disponibles. Vérifiez votre connexion et vos droits de propriétaire, puis actualisez.");
const QString ShopOperationsController::kUnconfirmedMessage = QStringLiteral(
    "Résultat non confirmé. Actualisez pour relire le reçu ; aucun changement supplémentaire ne sera envoyé.");

// The clock and the random source are kept by reference and must outlive the controller.
ShopOperationsController::ShopOperationsController(QString workspaceId,
                                                   std::shared_ptr<SupabaseShopOperationsRepository> repository,
                                                   LedgraClock &clock, SecureRandomSource &random, QObject *parent)
    : QObject(parent), m_workspaceId(std::move(workspaceId)), m_repository(std::move(repository)), m_clock(clock),
      m_random(random) {}

ShopOperationsController::~ShopOperationsController() = default;

void ShopOperationsController::dispose() {
    m_disposed = true;
    // Abandoned work leaves by exception, past the line that clears m_busy, so isBusy() can stay
    // true after disposal.
    m_alive.invalidate();
}

void ShopOperationsController::notify() {
    if (!m_disposed) {
        emit changed();
    }
}

QCoro::Task<void> ShopOperationsController::load() {
    if (m_busy || m_disposed) {
        co_return;
    }
    // Set before the first co_await, so a call made while this one waits returns at the top.
    m_busy = true;
    m_errorMessage.reset();
    notify();
    const ResumeToken alive = m_alive.token();
    const std::shared_ptr<SupabaseShopOperationsRepository> repository = m_repository;
    bool failed = false;
    try {
        if (m_pendingRequestId) {
            const bool completed = co_await resumeIn(
                alive, withTimeout(keeping(repository, repository->completed(m_workspaceId, *m_pendingRequestId)),
                                   kReceiptLimit, kUnconfirmedMessage, m_clock));
            // A missing receipt is handled like a failed read: the id is kept and the list is not
            // requested.
            if (!completed) {
                throw StateException(kUnconfirmedMessage);
            }
            m_pendingRequestId.reset();
        }
        QList<ShopOperation> shops = co_await resumeIn(
            alive, withTimeout(keeping(repository, repository->list(m_workspaceId)), kListLimit,
                               kUnavailableMessage, m_clock));
        // Replaced only once the whole list has arrived; a failed load leaves the earlier shops in
        // place.
        m_shops = std::move(shops);
    } catch (const ResumeAbandoned &) {
        // Passed on without touching a member, as the controller may no longer exist.
        throw;
    } catch (...) {
        failed = true;
    }
    if (failed) {
        // The id tells the two failures apart. If the receipt was confirmed but the list then
        // failed, the id is already cleared and the "unavailable" message is chosen.
        m_errorMessage = m_pendingRequestId ? kUnconfirmedMessage : kUnavailableMessage;
    }
    m_busy = false;
    notify();
}

// Taken by value because the coroutine still uses it after the caller's argument may have gone.
QCoro::Task<void> ShopOperationsController::change(ShopOperation operation) {
    if (!allowsChanges() || m_disposed || operation.workspaceId != m_workspaceId) {
        co_return;
    }
    m_busy = true;
    const QString requestId = secureRandomUuid(m_random);
    // Stored before sending, so that a time-out or error leaves an id whose receipt can be read.
    m_pendingRequestId = requestId;
    notify();
    const ResumeToken alive = m_alive.token();
    const std::shared_ptr<SupabaseShopOperationsRepository> repository = m_repository;
    bool confirmed = false;
    try {
        co_await resumeIn(alive, withTimeout(keeping(repository, repository->setActive(operation, !operation.active,
                                                                                        requestId)),
                                             kChangeLimit, kUnconfirmedMessage, m_clock));
        confirmed = true;
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        // The outcome is unknown: the receipt tells it at the next load.
    }
    if (confirmed) {
        m_pendingRequestId.reset();
    }
    // Must be cleared before load(), which returns at once while m_busy is set.
    m_busy = false;
    if (m_disposed) {
        co_return;
    }
    co_await load();
}

} // namespace ledgra
