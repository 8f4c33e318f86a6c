/*
 * Describes the stores of a workspace as plain values that are filled at construction and then
 * read through getters. The directory keeps pairs of key and identity in a vector, which preserves
 * their order and makes a lookup a linear scan. Nothing here checks a field or derives a key from
 * an identity, so whoever builds the entries must supply keys that match.
 */
#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace ledgra {

// A connected store as the workspace's shop directory knows it.
class ShopStoreIdentity {
public:
    ShopStoreIdentity(QString source, QString storeId, std::optional<QString> logoUrl = std::nullopt,
                      std::optional<QString> logoVersion = std::nullopt,
                      std::optional<QString> catalogStatus = std::nullopt)
        : m_source(std::move(source)), m_storeId(std::move(storeId)), m_logoUrl(std::move(logoUrl)),
          m_logoVersion(std::move(logoVersion)), m_catalogStatus(std::move(catalogStatus)) {}

    const QString &source() const noexcept { return m_source; }
    const QString &storeId() const noexcept { return m_storeId; } // lower-case UUID
    // Only an address that passed the logo rule.
    const std::optional<QString> &logoUrl() const noexcept { return m_logoUrl; }
    const std::optional<QString> &logoVersion() const noexcept { return m_logoVersion; }
    const std::optional<QString> &catalogStatus() const noexcept { return m_catalogStatus; }

    // Compares every field, so a new logo version alone makes two identities differ.
    friend bool operator==(const ShopStoreIdentity &, const ShopStoreIdentity &) = default;

private:
    QString m_source;
    QString m_storeId;
    std::optional<QString> m_logoUrl;
    std::optional<QString> m_logoVersion;
    std::optional<QString> m_catalogStatus;
};

// The directory of a workspace: "source:store id" to identity, in directory order.
class ShopStoreDirectory {
public:
    using Entry = std::pair<QString, ShopStoreIdentity>;

    ShopStoreDirectory() = default;
    explicit ShopStoreDirectory(std::vector<Entry> entries) : m_entries(std::move(entries)) {}

    const std::vector<Entry> &entries() const noexcept { return m_entries; }
    bool isEmpty() const noexcept { return m_entries.empty(); }
    // Returns the first entry with exactly this key, or null. The pointer leads into the vector of
    // this directory, so it must not be used after the directory is destroyed or assigned to.
    const ShopStoreIdentity *find(const QString &key) const {
        for (const Entry &entry : m_entries) {
            if (entry.first == key) {
                return &entry.second;
            }
        }
        return nullptr;
    }

    // Order counts: the same entries in another sequence compare as different.
    friend bool operator==(const ShopStoreDirectory &, const ShopStoreDirectory &) = default;

private:
    std::vector<Entry> m_entries;
};

} // namespace ledgra
