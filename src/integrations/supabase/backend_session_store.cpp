/*
 * Keeps the session secret either in the OS credential store, through QtKeychain jobs, or in
 * memory. Each keychain operation prepares a job with the service and account, then awaits it
 * through runJob, which turns the job's finished signal into an awaitable result.
 */
#include "integrations/supabase/backend_session_store.h"

#include "core/async/shared_result.h"

#include <qt6keychain/keychain.h>

#include <QPointer>

namespace ledgra {

namespace {

// Runs a prepared job to its end. The job deletes itself later.
QCoro::Task<QKeychain::Job *> runJob(QKeychain::Job *job) {
    // With auto-delete off, the job outlives its finished signal, so that the awaiting code can
    // still read its error and data. deleteLater() below then frees it from the event loop, after
    // that reading is done.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    SharedResult<QKeychain::Job *> done;
    QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job *finished) mutable {
        done.setValue(finished);
    });
    // A job destroyed before it finishes gives null here; without this the awaiting coroutine
    // would never resume.
    QObject::connect(job, &QObject::destroyed, [done]() mutable { done.setValue(nullptr); });
    job->start();
    QKeychain::Job *finished = co_await done;
    if (finished) {
        finished->deleteLater();
    }
    co_return finished;
}

} // namespace

KeychainSessionStore::KeychainSessionStore(QString service, QString account)
    : m_service(std::move(service)), m_account(std::move(account)) {}

QCoro::Task<std::optional<QByteArray>> KeychainSessionStore::load() {
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(m_account);
    QKeychain::Job *finished = co_await runJob(job);
    // A missing entry and a failed read look the same to the caller.
    if (!finished || finished->error() != QKeychain::NoError) {
        co_return std::nullopt;
    }
    co_return static_cast<QKeychain::ReadPasswordJob *>(finished)->binaryData();
}

QCoro::Task<void> KeychainSessionStore::save(QByteArray secret) {
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(m_account);
    job->setBinaryData(secret);
    co_await runJob(job);
}

QCoro::Task<void> KeychainSessionStore::clear() {
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(m_account);
    co_await runJob(job);
}

QCoro::Task<std::optional<QByteArray>> InMemorySessionStore::load() {
    ++m_loads;
    co_return std::optional<QByteArray>(m_secret); // a copy: QCoro 0.8 moves from a returned lvalue
}

QCoro::Task<void> InMemorySessionStore::save(QByteArray secret) {
    m_secret = std::move(secret);
    co_return;
}

QCoro::Task<void> InMemorySessionStore::clear() {
    m_secret.reset();
    co_return;
}

} // namespace ledgra
