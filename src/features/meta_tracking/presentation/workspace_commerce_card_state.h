/*
 * Holds the state behind the invoicing-link card, apart from any widget. A view connects to
 * changed(), reads the derived getters again each time, and calls the choose and set methods for
 * edits. Those methods ignore calls while the state is busy or the reply does not grant
 * management.
 */
#pragma once

#include "core/async/alive_guard.h"
#include "core/json/canonical_json.h"
#include "features/meta_tracking/data/workspace_commerce_repository.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace ledgra {

// The shop invoicing link card of one workspace: the last settings reply, the
// user's choices, a message, and its load and save. Every change emits changed().
class WorkspaceCommerceCardState : public QObject {
    Q_OBJECT
public:
    static inline const QString kLoadFallback = QStringLiteral("Raccordement indisponible. Actualisez pour réessayer.");
    static inline const QString kSaved = QStringLiteral("Raccordement enregistré.");
    static inline const QString kSaveFailed =
        QStringLiteral("Enregistrement non confirmé. Actualisez avant de réessayer.");

    WorkspaceCommerceCardState(QString workspaceId, qint64 revision,
                               std::shared_ptr<WorkspaceCommerceRepository> commerce, QObject *parent = nullptr);
    ~WorkspaceCommerceCardState() override;

    // These getters return the raw values; an id given here may be missing from the current lists,
    // unlike shownStoreId() and shownAuthorId().
    const QString &workspaceId() const noexcept { return m_workspaceId; }
    const std::optional<Json> &reply() const noexcept { return m_reply; }
    const std::optional<QString> &selectedStoreId() const noexcept { return m_store; }
    const std::optional<QString> &selectedAuthorId() const noexcept { return m_author; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    bool messageIsSuccess() const noexcept { return m_messageIsSuccess; }
    bool isBusy() const noexcept { return m_busy; }
    bool isEnabled() const noexcept { return m_enabled; }

    // Derived at every redraw.
    bool canManage() const;
    bool editable() const;
    QList<WorkspaceCommerceStore> stores() const;
    QList<WorkspaceCommerceAuthor> authors() const;
    std::optional<QString> shownStoreId() const;
    std::optional<QString> shownAuthorId() const;
    bool dirty() const;
    bool canSave() const;

    void chooseStore(const QString &storeId);
    void chooseAuthor(const QString &membershipId);
    void setEnabled(bool enabled);
    void showError(const QString &message);

    // Both return at once without a signal when already busy, and turn a failed request into
    // message() instead of throwing it.
    QCoro::Task<void> load();
    QCoro::Task<void> save();
    // True when a new revision should make a clean, idle card read again.
    bool takeRevision(qint64 revision);

signals:
    void changed();

private:
    void acceptReply(const Json &reply);
    void setBusy(bool busy);

    QString m_workspaceId;
    // Last revision passed in by the owner, kept apart from the one inside the reply that save()
    // sends.
    qint64 m_revision;
    std::shared_ptr<WorkspaceCommerceRepository> m_commerce;
    // Empty before the first successful read, during each read and after a failed one; the lists
    // are then empty and dirty() is false.
    std::optional<Json> m_reply;
    std::optional<QString> m_store;
    std::optional<QString> m_author;
    std::optional<QString> m_message;
    bool m_messageIsSuccess = false;
    bool m_busy = false;
    bool m_enabled = false;
    // Invalidated in the destructor, so that a pending load or save does not resume on a deleted
    // object.
    AliveGuard m_alive;
};

} // namespace ledgra
