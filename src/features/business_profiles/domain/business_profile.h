#pragma once

#include "core/domain/entity_id.h"

#include <QString>

namespace ledgra {

// A brand of a workspace.
class BusinessProfile {
public:
    // Names are trimmed and required (ArgumentException named "legalName" or
    // "displayName"); the currency code is kept as read.
    BusinessProfile(BusinessProfileId id, WorkspaceId workspaceId, const QString &legalName,
                    const QString &displayName, QString defaultCurrencyCode, bool isActive);

    const BusinessProfileId &id() const noexcept { return m_id; }
    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const QString &legalName() const noexcept { return m_legalName; }
    const QString &displayName() const noexcept { return m_displayName; }
    const QString &defaultCurrencyCode() const noexcept { return m_defaultCurrencyCode; }
    bool isActive() const noexcept { return m_isActive; }

    friend bool operator==(const BusinessProfile &, const BusinessProfile &) = default;

private:
    BusinessProfileId m_id;
    WorkspaceId m_workspaceId;
    QString m_legalName;
    QString m_displayName;
    QString m_defaultCurrencyCode;
    bool m_isActive;
};

} // namespace ledgra
