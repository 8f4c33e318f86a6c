#pragma once

#include "core/persistence/ledgra_remote_transport.h"
#include "features/stock/application/stock_page_selection.h"
#include "features/stock/data/stock_retail_session_transport.h"

#include <QSet>

namespace ledgra {

// The door of one selection's stock writes. A shop of the stock directory
// (a selection with a shop key) has its five stock commands wrapped into the
// shop command, so that the backend applies them to that shop; everything
// else goes unchanged to the stock schema. The caller's schema is never
// read: the target is decided here.
class ShopOperationScopedTransport final : public LedgraRemoteTransport {
public:
    static const QSet<QString> &stockCommands();

    ShopOperationScopedTransport(StockRetailSessionTransport &session, StockPageSelection selection);

    const StockPageSelection &selection() const noexcept { return m_selection; }

    QCoro::Task<RemoteRows> select(RemoteSelectRequest request) override;
    // FormatException "Commande stock hors boutique." before any call when
    // a command names another workspace or shop, or the shop key is malformed.
    QCoro::Task<Json> rpc(RemoteFunction function, Json parameters) override;

private:
    StockRetailSessionTransport &m_session;
    StockPageSelection m_selection;
};

} // namespace ledgra
