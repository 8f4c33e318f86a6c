#pragma once

#include "features/catalog/application/catalog_administration_repository.h"

#include <QHash>
#include <QString>

#include <vector>

namespace ledgra {

// Catalog records by item id in the order their ids first came: a later
// record of the same id takes the earlier one's place.
class CatalogRecordMap {
public:
    CatalogRecordMap() = default;
    explicit CatalogRecordMap(const std::vector<CatalogRecord> &records) { insert(records); }

    void insert(const CatalogRecord &record) {
        const QString id = record.item().id().value();
        if (const auto found = m_index.constFind(id); found != m_index.constEnd()) {
            m_records[*found] = record;
            return;
        }
        m_index.insert(id, m_records.size());
        m_records.push_back(record);
    }
    void insert(const std::vector<CatalogRecord> &records) {
        for (const CatalogRecord &record : records) {
            insert(record);
        }
    }

    qsizetype size() const noexcept { return qsizetype(m_records.size()); }
    const std::vector<CatalogRecord> &values() const noexcept { return m_records; }

private:
    std::vector<CatalogRecord> m_records;
    QHash<QString, std::size_t> m_index;
};

} // namespace ledgra
