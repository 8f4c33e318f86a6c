#pragma once

#include "core/domain/entity_id.h"

#include <QString>

namespace ledgra {

// A business organisation the user may access. Its slug is checked when it is
// made but not kept.
class Workspace {
public:
    // ArgumentException named "name" for a blank name, named "slug" ("Slug
    // invalide") unless the trimmed, lower-cased slug is words of [a-z0-9]
    // joined by single hyphens.
    Workspace(WorkspaceId id, const QString &name, const QString &slug, bool isActive);

    const WorkspaceId &id() const noexcept { return m_id; }
    const QString &name() const noexcept { return m_name; }
    bool isActive() const noexcept { return m_isActive; }

    friend bool operator==(const Workspace &, const Workspace &) = default;

private:
    WorkspaceId m_id;
    QString m_name;
    bool m_isActive;
};

} // namespace ledgra
