#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace ledgra {

// Where the backend client keeps its session between runs: one opaque secret.
// Failures are swallowed by design: a store that cannot keep the session leaves
// the user to sign in again; nothing is ever written in the clear elsewhere.
class BackendSessionStore {
public:
    virtual ~BackendSessionStore() = default;
    // The stored secret; none when absent or unreadable.
    virtual QCoro::Task<std::optional<QByteArray>> load() = 0;
    virtual QCoro::Task<void> save(QByteArray secret) = 0;
    virtual QCoro::Task<void> clear() = 0;
};

// The OS credential store through QtKeychain, without its clear-text fallback.
class KeychainSessionStore final : public BackendSessionStore {
public:
    // `account` tells sessions of different backends apart.
    KeychainSessionStore(QString service, QString account);

    QCoro::Task<std::optional<QByteArray>> load() override;
    QCoro::Task<void> save(QByteArray secret) override;
    QCoro::Task<void> clear() override;

private:
    QString m_service;
    QString m_account;
};

// Keeps the secret in memory, for tests and for runs that must not persist.
class InMemorySessionStore final : public BackendSessionStore {
public:
    QCoro::Task<std::optional<QByteArray>> load() override;
    QCoro::Task<void> save(QByteArray secret) override;
    QCoro::Task<void> clear() override;

    const std::optional<QByteArray> &stored() const noexcept { return m_secret; }
    void setStored(std::optional<QByteArray> secret) { m_secret = std::move(secret); }
    int loadCount() const noexcept { return m_loads; }

private:
    std::optional<QByteArray> m_secret;
    int m_loads = 0;
};

} // namespace ledgra
