/*
 * Holds the workspaces a user can choose from, the one selected and the invoice targets that
 * belong to it. The constructor derives the choices and the initial selection from its lists;
 * afterwards only select() moves the selection, and only to an id among the choices. select() and
 * refresh() announce themselves through the same changed() signal, but only refresh() drops cached
 * reads and raises the revision.
 */
#include "features/workspace_selection/application/ledgra_workspace_controller.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_read_cache.h"

#include "ledgra_build_settings.h"

#include <QSet>

#include <algorithm>

namespace ledgra {

namespace {

// Targets count only when there are no workspaces. Targets in workspaces A, B, A then give the
// choices A, B, with the name taken from the first A.
QList<LedgraWorkspaceChoice> choicesOf(const QList<Workspace> &workspaces, const QList<InvoiceDraftTarget> &targets) {
    QList<LedgraWorkspaceChoice> choices;
    if (!workspaces.isEmpty()) {
        for (const Workspace &workspace : workspaces) {
            choices.append({workspace.id(), workspace.name()});
        }
        return choices;
    }
    QSet<QString> seen;
    for (const InvoiceDraftTarget &target : targets) {
        if (!seen.contains(target.workspaceId().value())) {
            seen.insert(target.workspaceId().value());
            choices.append({target.workspaceId(), target.workspaceName()});
        }
    }
    return choices;
}

std::optional<WorkspaceId> initialWorkspace(const QList<LedgraWorkspaceChoice> &choices,
                                            const QList<InvoiceDraftTarget> &targets,
                                            const QList<Workspace> &workspaces, const QString &preferred) {
    // A preferred id counts only if it is among the choices. With choices A and B, preferred C and
    // a first target in B, the result is B.
    if (!preferred.isEmpty()) {
        for (const LedgraWorkspaceChoice &choice : choices) {
            if (choice.id.value() == preferred) {
                return choice.id;
            }
        }
    }
    if (!targets.isEmpty()) {
        return targets.constFirst().workspaceId();
    }
    if (!workspaces.isEmpty()) {
        return workspaces.constFirst().id();
    }
    return std::nullopt;
}

} // namespace

QString LedgraWorkspaceController::builtInPreferredWorkspaceId() {
    // Trimming turns a setting of blanks into an empty string, which initialWorkspace() takes as
    // no preference.
    return QString::fromUtf8(build::kPreferredWorkspaceId).trimmed();
}

// m_targets, m_choices and m_selected must stay declared in that order, because each is built from
// the ones before it. The targets parameter is already moved from when the choices are made, hence
// the use of m_targets.
LedgraWorkspaceController::LedgraWorkspaceController(QList<InvoiceDraftTarget> targets, QList<Workspace> workspaces,
                                                     const QString &preferredWorkspaceId, QObject *parent)
    : QObject(parent), m_targets(std::move(targets)), m_choices(choicesOf(workspaces, m_targets)),
      m_selected(initialWorkspace(m_choices, m_targets, workspaces, preferredWorkspaceId)) {}

std::optional<LedgraWorkspaceChoice> LedgraWorkspaceController::selectedChoice() const {
    if (!m_selected) {
        return std::nullopt;
    }
    const auto found = std::find_if(m_choices.cbegin(), m_choices.cend(),
                                    [&](const LedgraWorkspaceChoice &choice) { return choice.id == *m_selected; });
    // Gives none when the selected id is not among the choices.
    return found == m_choices.cend() ? std::nullopt : std::optional(*found);
}

// Filtered anew on each call and in the original order; without a selection the list is empty.
QList<InvoiceDraftTarget> LedgraWorkspaceController::scopedTargets() const {
    QList<InvoiceDraftTarget> scoped;
    if (!m_selected) {
        return scoped;
    }
    for (const InvoiceDraftTarget &target : m_targets) {
        if (target.workspaceId() == *m_selected) {
            scoped.append(target);
        }
    }
    return scoped;
}

void LedgraWorkspaceController::select(const WorkspaceId &id) {
    const bool allowed = std::any_of(m_choices.cbegin(), m_choices.cend(),
                                     [&](const LedgraWorkspaceChoice &choice) { return choice.id == id; });
    // Tested before anything changes, so a refused id leaves the selection as it was and sends no
    // signal.
    if (!allowed) {
        throw FormatException(QStringLiteral("Workspace non autorisé."));
    }
    // Choosing the current workspace again sends no signal.
    if (m_selected == id) {
        return;
    }
    m_selected = id;
    emit changed();
}

void LedgraWorkspaceController::refresh() {
    // Done before the signal, so listeners that read again on changed() do not get entries cached
    // before the refresh.
    LedgraReadCache::invalidateAll();
    ++m_revision;
    emit changed();
}

} // namespace ledgra
