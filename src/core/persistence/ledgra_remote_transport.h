#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_function.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <vector>

namespace ledgra {

enum class RemoteFilterOperator { equal, greaterThan };

struct RemoteFilter {
    QString column;
    QString value; // sent as given
    RemoteFilterOperator op = RemoteFilterOperator::equal;

    friend bool operator==(const RemoteFilter &, const RemoteFilter &) = default;
};

// A read of a table or view: the rows matching every filter, ascending by
// `orderBy` with nulls last, at most `limit` of them.
struct RemoteSelectRequest {
    QString schema;
    QString table;
    QString columns; // comma-separated, e.g. "id,workspace_id,legal_name"
    QString orderBy;
    int limit = 0;
    QList<RemoteFilter> filters;

    friend bool operator==(const RemoteSelectRequest &, const RemoteSelectRequest &) = default;
};

// A row: a JSON object from column name to value.
using RemoteRows = std::vector<Json>;

// The rows of a table read's reply: a JSON list of objects, else FormatException.
RemoteRows remoteRowsOf(const Json &reply);

// The one door to the backend. Failures are those of the backend client,
// unchanged (a REST refusal, a time-out, a network failure); repositories
// translate them with PostgrestRepositoryErrorMapper::guard.
class LedgraRemoteTransport {
public:
    virtual ~LedgraRemoteTransport() = default;

    // The rows in the order the backend returned them; each row is an object.
    virtual QCoro::Task<RemoteRows> select(RemoteSelectRequest request) = 0;

    // Calls a remote function with named arguments (a JSON object, keys by
    // convention "p_…"): a list of rows for a set-returning function, the value
    // of a scalar one, null for one that returns nothing.
    virtual QCoro::Task<Json> rpc(RemoteFunction function, Json parameters) = 0;
};

} // namespace ledgra
