/*
 * Checks a table read's reply element by element while copying it, so one element that is not an
 * object discards the whole reply; an empty list gives no rows.
 */
#include "core/persistence/ledgra_remote_transport.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

RemoteRows remoteRowsOf(const Json &reply) {
    if (!reply.is_array()) {
        throw FormatException(QStringLiteral("Lignes distantes invalides"));
    }
    RemoteRows rows;
    rows.reserve(reply.size());
    for (const Json &row : reply) {
        if (!row.is_object()) {
            throw FormatException(QStringLiteral("Lignes distantes invalides"));
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace ledgra
