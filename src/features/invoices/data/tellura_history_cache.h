#pragma once

#include "core/domain/instant.h"
#include "core/json/canonical_json.h"
#include "features/invoices/data/tellura_cache_storage_stub.h"

#include <QString>

#include <chrono>
#include <optional>

namespace ledgra {

// Recent pages of the earlier product's history, by access scope and request.
// Every decision uses the server's time. The cache empties itself when the
// write generation moves or the scope (user, role, quota, shop, privacy day,
// summary right) changes.
class TelluraHistoryCache {
public:
    static constexpr std::chrono::seconds kEntryLife{120};
    static constexpr int kMaxEntries = 24;
    static inline const QString kEntryPrefix = QStringLiteral("ledgra.history.v3:");
    static inline const QString kScopeKey = QStringLiteral("ledgra.history.scope.v3");

    // The process's one cache over the shared storage, made on first use with
    // the write generation of that moment.
    static TelluraHistoryCache &shared();

    TelluraHistoryCache(TelluraCacheStorage &storage, qint64 writeGeneration);

    // Empties the cache when the write generation or the access scope changed.
    void selectScope(const Json &access);
    // "ledgra.history.v3:" and the SHA-256 of the scope and the parameters.
    static QString key(const Json &access, const Json &parameters);
    // A copy of the page while it lives (its use is recorded); none otherwise.
    std::optional<Json> read(const QString &key, const Instant &serverTime);
    // Keeps the page for 120 s at most, never past 23:00 UTC of the server's
    // day nor past a record's "history.paid_valid_until"; then drops expired
    // entries and all but the 24 most recently used.
    void put(const QString &key, const Json &page, const Instant &serverTime);
    void clear();

private:
    TelluraCacheStorage &m_storage;
    qint64 m_generation;
};

} // namespace ledgra
