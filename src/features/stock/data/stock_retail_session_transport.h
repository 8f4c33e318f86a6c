#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/ledgra_session_probe.h"

#include <QString>

namespace ledgra {

// The door of every retail stock call: it works for one user only. Before
// and after each call the same user must still be signed in, so an answer
// got while another user signed in is never handed on. Remote functions get
// the stock error translations (the directory and binding markers, the
// inventory texts) in front of the shared mapper; table reads pass unmapped.
class StockRetailSessionTransport final : public LedgraRemoteTransport {
public:
    StockRetailSessionTransport(LedgraRemoteTransport &inner, LedgraSessionProbe &probe, QString expectedUserId);

    const QString &expectedUserId() const noexcept { return m_expectedUserId; }

    // StateException "Session Ledgra indisponible." without a valid session;
    // FormatException "Session modifiée. Rechargez votre espace." when another
    // user is signed in.
    QCoro::Task<void> verifySession();

    QCoro::Task<RemoteRows> select(RemoteSelectRequest request) override;
    QCoro::Task<Json> rpc(RemoteFunction function, Json parameters) override;

private:
    LedgraRemoteTransport &m_inner;
    LedgraSessionProbe &m_probe;
    QString m_expectedUserId;
};

} // namespace ledgra
