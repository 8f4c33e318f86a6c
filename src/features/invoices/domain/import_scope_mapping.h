#pragma once

#include "core/domain/entity_id.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace ledgra {

// The catalogue article an import alias stands for.
struct ImportCatalogMapping {
    QString catalogItemId;
    std::optional<QString> sku;
    friend bool operator==(const ImportCatalogMapping &, const ImportCatalogMapping &) = default;
};

// The aliases under which an import names stores and catalogue articles,
// folded so that case, accents, spacing and punctuation never tell two apart.
// Checked at construction: ArgumentException named "storeReferences" or
// "catalogReferences", "Empty alias" or "Ambiguous normalized alias: <alias>".
class ImportScopeMapping {
public:
    ImportScopeMapping(const QList<std::pair<QString, StoreId>> &storeAliases,
                       const QList<std::pair<QString, ImportCatalogMapping>> &catalogAliases);

    // Trimmed, lower-case, French accents and "œ" folded, every run of other
    // characters than a-z and 0-9 made one space, trimmed again.
    static QString normalizeAlias(const QString &alias);

    const QMap<QString, StoreId> &storeAliases() const noexcept { return m_stores; }
    const QMap<QString, ImportCatalogMapping> &catalogAliases() const noexcept { return m_catalog; }

private:
    QMap<QString, StoreId> m_stores;
    QMap<QString, ImportCatalogMapping> m_catalog;
};

} // namespace ledgra
