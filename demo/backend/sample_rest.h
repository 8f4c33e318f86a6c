#pragma once

#include "sample_registry.h"

namespace ledgra::sample {

// What idempotent functions were asked: the first reply per key, the caller and
// the arguments it answered, and how many calls carried the key.
class SampleIdempotencyLedger {
public:
    struct Entry {
        QString userId;
        std::string arguments; // canonical JSON
        Json reply;
    };
    // Counts one more call with the key; the count so far.
    int count(const QString &function, const QString &key);
    const Entry *find(const QString &function, const QString &key) const;
    void record(const QString &function, const QString &key, Entry entry);
    // Every call that carried the key, accepted, replayed or refused.
    int calls(const QString &function, const QString &key) const;

private:
    QHash<QString, Entry> m_entries;
    QHash<QString, int> m_calls;
};

// The REST interface over the registered tables: filters (eq, neq, gt, gte, lt,
// lte, like, ilike, is, in, with not.), select, order, limit/offset, Range,
// Prefer (return=representation, count=exact), the single-object Accept type;
// inserts, changes and deletes with the table's write permission and unique keys.
loopback::HttpResponse serveTable(SampleCall &call, const SampleTable &table);

// A remote function: the arguments object goes to the handler; an idempotent
// function answers a repeated key from the ledger.
loopback::HttpResponse serveRpc(SampleCall &call, const SampleRpc &rpc, const Json &arguments,
                                SampleIdempotencyLedger &ledger);

// The schema a REST request names (Accept-Profile for reads, Content-Profile for
// writes and functions); "public" when it names none; 406 for any other.
QString requestSchema(const loopback::HttpRequest &request, bool forWrite);

} // namespace ledgra::sample
