#include "core/persistence/ledgra_remote_function.h"

#include <QSet>

namespace ledgra {

bool remoteReplyRefusesDuplicateKeys(const RemoteFunction &function) {
    // The invoice issue functions: their reply names the issued invoice. The
    // issued document and its shop identity, and the earlier-product history's
    // access check: their replies carry the amounts or the scope they are
    // checked against.
    static const QSet<QString> strict{
        QStringLiteral("ledgra.create_and_issue_invoice_v5"),
        QStringLiteral("ledgra.create_and_issue_shop_order_v1"),
        QStringLiteral("ledgra.create_and_issue_veyra_invoice_v6"),
        QStringLiteral("ledgra.read_invoice_document_v1"),
        QStringLiteral("ledgra.read_invoice_shop_identity_v1"),
        QStringLiteral("ledgra.read_tellura_history_access_v2"),
    };
    return strict.contains(function.qualifiedName());
}

} // namespace ledgra
