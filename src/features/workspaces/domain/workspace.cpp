/*
 * Validates name and slug during construction, so an invalid workspace never comes into being.
 */
#include "features/workspaces/domain/workspace.h"

#include "core/domain/ledgra_errors.h"
#include "features/workspaces/domain/organization_value_checks.h"

#include <QRegularExpression>

namespace ledgra {

Workspace::Workspace(WorkspaceId id, const QString &name, const QString &slug, bool isActive)
    : m_id(std::move(id)), m_name(requiredOrganizationText(name, QStringLiteral("name"))), m_isActive(isActive) {
    // Static, so the pattern is compiled once. The anchors force a match of the whole text: "a-b"
    // passes, "a--b" and "-a" do not.
    static const QRegularExpression pattern(QStringLiteral("\\A[a-z0-9]+(?:-[a-z0-9]+)*\\z"));
    if (!pattern.match(slug.trimmed().toLower()).hasMatch()) {
        throw ArgumentException(QStringLiteral("Slug invalide"), QStringLiteral("slug"), slug);
    }
}

} // namespace ledgra
