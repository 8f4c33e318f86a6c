/*
 * Keeps the entries in a hash map, where a missing key reads as nothing, unlike a stored empty
 * text, and a second write replaces the first.
 */
#include "features/invoices/data/tellura_cache_storage_stub.h"

namespace ledgra {

TelluraCacheStorage &TelluraCacheStorage::shared() {
    static TelluraCacheStorage storage;
    return storage;
}

std::optional<QString> TelluraCacheStorage::read(const QString &key) const {
    const auto found = m_entries.constFind(key);
    if (found == m_entries.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

void TelluraCacheStorage::write(const QString &key, const QString &value) { m_entries.insert(key, value); }

void TelluraCacheStorage::remove(const QString &key) { m_entries.remove(key); }

// The order is unspecified; a caller that needs one sorts the list.
QStringList TelluraCacheStorage::keys() const { return m_entries.keys(); }

} // namespace ledgra
