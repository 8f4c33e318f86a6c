#pragma once

#include <QString>

namespace ledgra {

// A category of a workspace's articles, as the backend last stored it. The
// categories repository checks every field before one is built.
class CatalogCategory {
public:
    CatalogCategory(QString id, QString name, bool isActive, qint64 revision, qint64 productCount)
        : m_id(std::move(id)), m_name(std::move(name)), m_isActive(isActive), m_revision(revision),
          m_productCount(productCount) {}

    const QString &id() const noexcept { return m_id; } // lower-case UUID
    const QString &name() const noexcept { return m_name; }
    bool isActive() const noexcept { return m_isActive; }
    qint64 revision() const noexcept { return m_revision; }
    qint64 productCount() const noexcept { return m_productCount; }

    friend bool operator==(const CatalogCategory &, const CatalogCategory &) = default;

private:
    QString m_id;
    QString m_name;
    bool m_isActive;
    qint64 m_revision;
    qint64 m_productCount;
};

} // namespace ledgra
