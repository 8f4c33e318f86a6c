/*
 * Serves a session snapshot that the test sets, both on request through snapshot() and as a stream
 * through changes(). Both read the same stored value, and setSnapshot() updates it before
 * emitting, so a listener that asks again gets the new one.
 */
#pragma once

#include "core/persistence/ledgra_session_probe.h"

#include <QObject>

namespace ledgra::test {

// A session probe whose snapshot the test sets; counts how often it was asked.
class FakeSessionProbe final : public QObject, public LedgraSessionProbe {
    Q_OBJECT
public:
    static LedgraSessionSnapshot signedIn(const QString &userId = QStringLiteral("8d6f3c1a-5b2e-4c7d-9a0f-1e2d3c4b5a69")) {
        const Instant now = Instant::fromSecondsSinceEpoch(1'800'000'000);
        // Expiry lies one hour after a fixed "now", so the result does not depend on the machine's
        // clock.
        return LedgraSessionSnapshot::evaluate(now.plus(std::chrono::hours(1)), now, userId);
    }

    explicit FakeSessionProbe(LedgraSessionSnapshot current = signedIn()) : m_current(std::move(current)) {}

    void setSnapshot(const LedgraSessionSnapshot &snapshot) {
        m_current = snapshot;
        emit changed(snapshot);
    }
    int snapshotCalls() const { return m_snapshotCalls; }

    QCoro::Task<LedgraSessionSnapshot> snapshot() override {
        ++m_snapshotCalls;
        // Returns an explicit copy so that m_current stays intact for later calls.
        co_return LedgraSessionSnapshot(m_current);
    }

    QMetaObject::Connection changes(QObject *context, Listener listener) override {
        auto connection = connect(this, &FakeSessionProbe::changed, context, listener);
        // The current state is delivered at once, before the caller has the connection. Connecting
        // first means that a change made from inside this call also reaches the listener.
        listener(m_current);
        return connection;
    }

signals:
    void changed(const ledgra::LedgraSessionSnapshot &snapshot);

private:
    LedgraSessionSnapshot m_current;
    int m_snapshotCalls = 0;
};

} // namespace ledgra::test
