#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/money.h"
#include "core/persistence/ledgra_remote_transport.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <string_view>

namespace ledgra {

// The table reads of one financial read, within one workspace. Every failure
// is a FormatException with a short French text; the repository's guard turns
// it into its own sentence.
class InvoiceFinancialRows {
public:
    static constexpr int kPageLimit = 100;
    static constexpr int kMaxPages = 100;

    // `workspaceId` is the lower-case UUID text every row must carry.
    InvoiceFinancialRows(std::shared_ptr<LedgraRemoteTransport> transport, QString workspaceId);

    // Every row of the table in the workspace whose filter column equals the
    // value, page by page in id order ("Portée financière incohérente",
    // "Pagination bloquée", "Historique financier trop volumineux").
    QCoro::Task<RemoteRows> all(QString table, QString columns, QString filterColumn, QString filterValue) const;
    // The one row with that id ("État financier absent" for none or several).
    QCoro::Task<Json> one(QString table, QString columns, QString id) const;
    // has_permission_v1 for the shop ("Permission invalide" unless a boolean).
    QCoro::Task<bool> allowed(StoreId storeId, QString permission) const;

    // A whole number of 0 … 2^53 − 1: a JSON integer or a text of decimal
    // digits only; anything else fails with "Montant financier invalide".
    static qint64 integer(const Json &row, std::string_view key);
    // The currency with its fraction digits (GNF has none); ArgumentException
    // for a code that is not three letters.
    static Currency currency(const QString &code);

private:
    static QCoro::Task<RemoteRows> readAll(std::shared_ptr<LedgraRemoteTransport> transport, QString workspaceId,
                                           QString table, QString columns, QString filterColumn,
                                           QString filterValue);
    static QCoro::Task<Json> readOne(std::shared_ptr<LedgraRemoteTransport> transport, QString workspaceId,
                                     QString table, QString columns, QString id);
    static QCoro::Task<bool> readAllowed(std::shared_ptr<LedgraRemoteTransport> transport, QString workspaceId,
                                         QString storeId, QString permission);

    std::shared_ptr<LedgraRemoteTransport> m_transport;
    QString m_workspaceId;
};

} // namespace ledgra
