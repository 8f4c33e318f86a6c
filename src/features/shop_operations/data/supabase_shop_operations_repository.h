#pragma once

#include "core/domain/instant.h"
#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/catalog/domain/shop_store_identity.h"
#include "features/shop_operations/domain/shop_operation.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

namespace ledgra {

// The remote side of shop operations. Keeps no state: every reply is checked
// to belong to the workspace asked for and to be one that sends nothing
// (no_send), and a change is confirmed by its echo. Every id is checked
// before anything is sent ("UUID invalide pour shop"). Sets no time-outs:
// callers bound each call. Its transport is the retail session transport,
// which checks the signed-in user and maps backend errors.
class SupabaseShopOperationsRepository {
public:
    explicit SupabaseShopOperationsRepository(LedgraRemoteTransport &transport) : m_transport(transport) {}

    // The workspace's shops in reply order, with their directory logos.
    QCoro::Task<QList<ShopOperation>> list(QString workspaceId);
    // Whether an earlier change request was carried out.
    QCoro::Task<bool> completed(QString workspaceId, QString requestId);
    QCoro::Task<void> setActive(ShopOperation operation, bool active, QString requestId);
    // 32 lower-case hexadecimal digits that change whenever the shops change.
    QCoro::Task<QString> version(QString workspaceId);
    // A local shop of the program under the brand; an existing one is accepted.
    QCoro::Task<void> create(QString brandId, QString code, QString storeId, QString name, QString timezone,
                             QString workspaceId);
    // One page of the shop's physical stock journal, the whole reply; `to` exclusive.
    QCoro::Task<Json> history(ShopOperation operation, Instant from, Instant to,
                              std::optional<Json> cursor = std::nullopt);

    // The shops of a list reply (after its envelope), with the directory's
    // identities by "source:store id".
    static QList<ShopOperation> readShops(const Json &reply, const QString &workspaceId,
                                          const ShopStoreDirectory &directory);
    // A version reply for the workspace.
    static QString readVersion(const Json &reply, const QString &workspaceId);

private:
    QCoro::Task<Json> call(QString workspaceId, QString function, Json parameters);

    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
