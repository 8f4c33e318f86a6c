#include "core/persistence/ledgra_remote_function.h"

#include <QSet>

namespace ledgra {

bool remoteReplyRefusesDuplicateKeys(const RemoteFunction &function) {
    // The invoice issue functions: their reply names the issued invoice.
    static const QSet<QString> strict{
        QStringLiteral("ledgra.create_and_issue_invoice_v5"),
        QStringLiteral("ledgra.create_and_issue_shop_order_v1"),
        QStringLiteral("ledgra.create_and_issue_veyra_invoice_v6"),
    };
    return strict.contains(function.qualifiedName());
}

} // namespace ledgra
