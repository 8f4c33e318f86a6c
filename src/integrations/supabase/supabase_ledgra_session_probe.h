#pragma once

#include "core/domain/clock.h"
#include "core/persistence/ledgra_session_probe.h"
#include "integrations/supabase/ledgra_backend_client.h"

namespace ledgra {

// Answers "who is signed in, and is the session still good" from the backend
// client's current session.
class SupabaseLedgraSessionProbe final : public LedgraSessionProbe {
public:
    explicit SupabaseLedgraSessionProbe(LedgraBackendClient &client, LedgraClock &clock = systemClock());

    QCoro::Task<LedgraSessionSnapshot> snapshot() override;
    QMetaObject::Connection changes(QObject *context, Listener listener) override;

    static LedgraSessionSnapshot snapshotOf(const std::optional<BackendSession> &session, const Instant &now);

private:
    LedgraBackendClient &m_client;
    LedgraClock &m_clock;
};

} // namespace ledgra
