#pragma once

#include "core/domain/entity_id.h"

#include <QString>

namespace ledgra {

// A shop of a brand. Its code is required when it is made but not kept.
class Store {
public:
    // ArgumentException named "code" or "name" for a blank value.
    Store(StoreId id, WorkspaceId workspaceId, BusinessProfileId businessProfileId, const QString &code,
          const QString &name, bool isActive);

    const StoreId &id() const noexcept { return m_id; }
    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const BusinessProfileId &businessProfileId() const noexcept { return m_businessProfileId; }
    const QString &name() const noexcept { return m_name; }
    bool isActive() const noexcept { return m_isActive; }

    friend bool operator==(const Store &, const Store &) = default;

private:
    StoreId m_id;
    WorkspaceId m_workspaceId;
    BusinessProfileId m_businessProfileId;
    QString m_name;
    bool m_isActive;
};

} // namespace ledgra
