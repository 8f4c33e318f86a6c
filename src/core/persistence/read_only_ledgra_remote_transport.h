#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/ledgra_session_probe.h"

namespace ledgra {

// Lets through only a fixed list of table reads and remote functions (each
// with its exact set of parameter keys), and only while a valid session
// exists. Refusals are raised before anything is sent or the session is asked.
class ReadOnlyLedgraRemoteTransport final : public LedgraRemoteTransport {
public:
    ReadOnlyLedgraRemoteTransport(LedgraRemoteTransport &inner, LedgraSessionProbe &probe);

    QCoro::Task<RemoteRows> select(RemoteSelectRequest request) override;
    QCoro::Task<Json> rpc(RemoteFunction function, Json parameters) override;

    static bool allowsRelation(const QString &schema, const QString &table);
    static bool allowsFunction(const QString &schema, const QString &name, const Json &parameters);

private:
    LedgraRemoteTransport &m_inner;
    LedgraSessionProbe &m_probe;
};

} // namespace ledgra
