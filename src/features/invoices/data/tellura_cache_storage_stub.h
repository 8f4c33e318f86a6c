#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace ledgra {

// Where the earlier product's history cache keeps its entries: text under
// text keys. On the desktop one map in memory for the whole process, empty at
// start, so nothing survives a restart.
class TelluraCacheStorage {
public:
    // The process's one storage, made on first use.
    static TelluraCacheStorage &shared();

    std::optional<QString> read(const QString &key) const;
    void write(const QString &key, const QString &value);
    void remove(const QString &key);
    QStringList keys() const;

private:
    QHash<QString, QString> m_entries;
};

} // namespace ledgra
