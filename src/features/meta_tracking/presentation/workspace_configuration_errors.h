#pragma once

#include <QString>

#include <exception>

namespace ledgra {

// What the tracking settings show when a configuration cannot be read.
class WorkspaceConfigurationErrors {
public:
    WorkspaceConfigurationErrors() = delete;

    static inline const QString kOwnerOrMember = QStringLiteral(
        "Pour consulter cette configuration, utilisez un compte propriétaire ou membre actif de cet espace.");

    // The owner/member sentence for the backend's refusal of insufficient
    // privilege (Postgres code 42501); the caller's fallback for anything else.
    static QString readMessage(const std::exception_ptr &error, const QString &fallback);
};

} // namespace ledgra
