#pragma once

#include "core/domain/entity_id.h"
#include "features/invoices/domain/invoice_draft_target.h"
#include "features/workspaces/domain/workspace.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace ledgra {

// A workspace the user may select, with its name as label.
struct LedgraWorkspaceChoice {
    WorkspaceId id;
    QString label;

    friend bool operator==(const LedgraWorkspaceChoice &, const LedgraWorkspaceChoice &) = default;
};

// The shell's selected workspace, the workspaces it may be chosen among, the
// invoice targets of all of them and a revision that only a refresh raises.
// Targets and choices never change after creation. `changed()` is emitted
// when the selection changes and on every refresh, and at no other time.
class LedgraWorkspaceController : public QObject {
    Q_OBJECT
public:
    // The build's preferred workspace id (empty: none).
    static QString builtInPreferredWorkspaceId();

    LedgraWorkspaceController(QList<InvoiceDraftTarget> targets, QList<Workspace> workspaces,
                              const QString &preferredWorkspaceId = builtInPreferredWorkspaceId(),
                              QObject *parent = nullptr);

    const std::optional<WorkspaceId> &selectedWorkspaceId() const noexcept { return m_selected; }
    qint64 revision() const noexcept { return m_revision; }
    const QList<InvoiceDraftTarget> &targets() const noexcept { return m_targets; }
    const QList<LedgraWorkspaceChoice> &choices() const noexcept { return m_choices; }

    // The choice of the selected workspace, if any.
    std::optional<LedgraWorkspaceChoice> selectedChoice() const;
    // The targets of the selected workspace in stored order; none without a selection.
    QList<InvoiceDraftTarget> scopedTargets() const;

    // FormatException "Workspace non autorisé." for an id outside the choices,
    // and nothing changes.
    void select(const WorkspaceId &id);
    // Empties every read cache (by raising the write generation) and raises
    // the revision, so every page reloads.
    void refresh();

signals:
    void changed();

private:
    QList<InvoiceDraftTarget> m_targets;
    QList<LedgraWorkspaceChoice> m_choices;
    std::optional<WorkspaceId> m_selected;
    qint64 m_revision = 0;
};

} // namespace ledgra
