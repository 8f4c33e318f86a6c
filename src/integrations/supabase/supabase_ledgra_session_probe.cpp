/*
 * Turns the backend client's current session into a session snapshot, either once on request or on
 * each auth state change. Both paths go through `snapshotOf`, which judges expiry against the
 * injected clock.
 */
#include "integrations/supabase/supabase_ledgra_session_probe.h"

namespace ledgra {

SupabaseLedgraSessionProbe::SupabaseLedgraSessionProbe(LedgraBackendClient &client, LedgraClock &clock)
    : m_client(client), m_clock(clock) {}

LedgraSessionSnapshot SupabaseLedgraSessionProbe::snapshotOf(const std::optional<BackendSession> &session,
                                                             const Instant &now) {
    if (!session) {
        return LedgraSessionSnapshot();
    }
    std::optional<Instant> expiry;
    if (session->expiresAt) {
        expiry = Instant::fromSecondsSinceEpoch(*session->expiresAt);
    }
    return LedgraSessionSnapshot::evaluate(expiry, now, session->userId);
}

QCoro::Task<LedgraSessionSnapshot> SupabaseLedgraSessionProbe::snapshot() {
    co_return snapshotOf(m_client.currentSession(), m_clock.now());
}

QMetaObject::Connection SupabaseLedgraSessionProbe::changes(QObject *context, Listener listener) {
    // The callback holds the clock's address instead of `this`, so it does not need the probe to
    // stay alive, but the clock must outlive the connection.
    LedgraClock *clock = &m_clock;
    return m_client.subscribeAuthState(context, [clock, listener = std::move(listener)](const BackendAuthState &state) {
        listener(snapshotOf(state.session, clock->now()));
    });
}

} // namespace ledgra
