#pragma once

#include "core/domain/clock.h"
#include "core/persistence/ledgra_read_cache.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/remote_rest_failure.h"
#include "integrations/supabase/ledgra_backend_client.h"

#include <chrono>

namespace ledgra {

// A backend REST refusal as the transport hands it on: the client's own
// failure, readable by the repository error mapper too.
class SupabaseRestFailure final : public BackendRestException, public RemoteRestFailure {
public:
    explicit SupabaseRestFailure(const BackendRestException &error);
    SupabaseRestFailure(int httpStatus, QString code, QString backendMessage);

    QString restCode() const override { return code(); }
    QString restMessage() const override { return backendMessage(); }
    QString restDetails() const override { return details().value_or(QString()); }
    QString restHint() const override { return hint().value_or(QString()); }
};

// The transport over the backend client. Reads of the cached functions go
// through the client's one read cache while a session holds; every other
// remote call moves the write generation.
class SupabaseLedgraTransport final : public LedgraRemoteTransport {
public:
    static constexpr std::chrono::seconds kSelectDeadline{20};

    explicit SupabaseLedgraTransport(LedgraBackendClient &client, LedgraClock &clock = systemClock());

    QCoro::Task<RemoteRows> select(RemoteSelectRequest request) override;
    QCoro::Task<Json> rpc(RemoteFunction function, Json parameters) override;

    // The read cache shared by every transport over this client.
    LedgraReadCache &readCache();

private:
    LedgraBackendClient &m_client;
    LedgraClock &m_clock;
};

} // namespace ledgra
