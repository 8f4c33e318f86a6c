/*
 * Keeps the last settings reply next to the user's unsaved choices and derives from the two what
 * may be edited, shown and saved. load() and save() both set the busy flag, wait for the
 * repository, and on success pass the answer to acceptReply(), which overwrites the choices. The
 * busy flag keeps the two from overlapping and blocks edits meanwhile, so an answer cannot
 * overwrite a choice made while it was awaited. Emitting changed() is left to the setters and to
 * setBusy().
 */
#include "features/meta_tracking/presentation/workspace_commerce_card_state.h"

#include "core/async/resume_in.h"
#include "features/meta_tracking/presentation/workspace_configuration_errors.h"

namespace ledgra {

WorkspaceCommerceCardState::WorkspaceCommerceCardState(QString workspaceId, qint64 revision,
                                                       std::shared_ptr<WorkspaceCommerceRepository> commerce,
                                                       QObject *parent)
    : QObject(parent), m_workspaceId(std::move(workspaceId)), m_revision(revision), m_commerce(std::move(commerce)) {}

WorkspaceCommerceCardState::~WorkspaceCommerceCardState() {
    m_alive.invalidate();
}

bool WorkspaceCommerceCardState::canManage() const {
    // Without a reply, or when the key is absent and the null default is compared, the result is
    // false: editing needs an explicit true.
    return m_reply && m_reply->value("can_manage", Json()) == Json(true);
}

bool WorkspaceCommerceCardState::editable() const {
    return canManage() && !m_busy;
}

QList<WorkspaceCommerceStore> WorkspaceCommerceCardState::stores() const {
    return m_reply ? workspaceCommerceStores(*m_reply) : QList<WorkspaceCommerceStore>();
}

QList<WorkspaceCommerceAuthor> WorkspaceCommerceCardState::authors() const {
    return m_reply ? workspaceCommerceAuthors(*m_reply) : QList<WorkspaceCommerceAuthor>();
}

std::optional<QString> WorkspaceCommerceCardState::shownStoreId() const {
    if (!m_store) {
        return std::nullopt;
    }
    // The chosen id counts only while the reply still lists it. With s1 saved and only s2 listed,
    // nothing is shown, yet m_store keeps s1.
    for (const WorkspaceCommerceStore &store : stores()) {
        if (store.id == *m_store) {
            return m_store;
        }
    }
    return std::nullopt;
}

std::optional<QString> WorkspaceCommerceCardState::shownAuthorId() const {
    if (!m_author) {
        return std::nullopt;
    }
    for (const WorkspaceCommerceAuthor &author : authors()) {
        if (author.membershipId == *m_author) {
            return m_author;
        }
    }
    return std::nullopt;
}

bool WorkspaceCommerceCardState::dirty() const {
    if (!m_reply) {
        return false;
    }
    // Compared with the saved link instead of tracked by a flag, so choosing another shop and then
    // the first one again makes the card clean.
    const WorkspaceCommerceLink saved = workspaceCommerceLink(*m_reply);
    return m_store != saved.storeId || m_author != saved.authorMembershipId || m_enabled != saved.enabled;
}

bool WorkspaceCommerceCardState::canSave() const {
    // Tests the shown ids, so a saved shop that is no longer listed keeps saving off until a
    // listed one is chosen.
    return editable() && shownStoreId() && shownAuthorId();
}

void WorkspaceCommerceCardState::chooseStore(const QString &storeId) {
    if (!editable()) {
        return;
    }
    m_store = storeId;
    emit changed();
}

void WorkspaceCommerceCardState::chooseAuthor(const QString &membershipId) {
    if (!editable()) {
        return;
    }
    m_author = membershipId;
    emit changed();
}

void WorkspaceCommerceCardState::setEnabled(bool enabled) {
    if (!editable() || enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    emit changed();
}

void WorkspaceCommerceCardState::showError(const QString &message) {
    m_message = message;
    m_messageIsSuccess = false;
    emit changed();
}

void WorkspaceCommerceCardState::setBusy(bool busy) {
    m_busy = busy;
    emit changed();
}

void WorkspaceCommerceCardState::acceptReply(const Json &reply) {
    // Emits nothing itself; the setBusy(false) that ends load() and save() announces the new
    // values.
    m_reply = reply;
    const WorkspaceCommerceLink link = workspaceCommerceLink(reply);
    m_store = link.storeId;
    m_author = link.authorMembershipId;
    m_enabled = link.enabled;
}

QCoro::Task<void> WorkspaceCommerceCardState::load() {
    if (m_busy) {
        co_return;
    }
    // Dropped before waiting, so the lists are empty and editing is off during the read, and they
    // stay so if it fails.
    m_reply.reset();
    m_message.reset();
    setBusy(true);
    const ResumeToken alive = m_alive.token();
    try {
        QCoro::Task<Json> reading = m_commerce->read(m_workspaceId);
        const Json reply = co_await resumeIn(alive, std::move(reading));
        acceptReply(reply);
    } catch (const ResumeAbandoned &) {
        // Passed on ahead of the catch-all, which would write to members and go on to setBusy()
        // after the wait was abandoned.
        throw;
    } catch (...) {
        m_message = WorkspaceConfigurationErrors::readMessage(std::current_exception(), kLoadFallback);
        m_messageIsSuccess = false;
    }
    setBusy(false);
}

QCoro::Task<void> WorkspaceCommerceCardState::save() {
    if (m_busy || !canManage() || !m_store || !m_author) {
        co_return;
    }
    m_message.reset();
    setBusy(true);
    // Taken from the reply being edited, not from m_revision, which only serves takeRevision().
    // canManage() above has made sure that m_reply is set.
    const qint64 revision = workspaceCommerceLink(*m_reply).revision;
    const ResumeToken alive = m_alive.token();
    try {
        QCoro::Task<Json> saving = m_commerce->save(m_workspaceId, *m_store, *m_author, m_enabled, revision);
        const Json reply = co_await resumeIn(alive, std::move(saving));
        acceptReply(reply);
        m_message = kSaved;
        m_messageIsSuccess = true;
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        // The reply and the choices are kept, so the user's edits stay on the card after a
        // failure.
        m_message = kSaveFailed;
        m_messageIsSuccess = false;
    }
    setBusy(false);
}

bool WorkspaceCommerceCardState::takeRevision(qint64 revision) {
    if (revision == m_revision) {
        return false;
    }
    // Recorded even when the answer is false. Going from 4 to 5 during a save returns false, and a
    // later call with 5 returns false as well.
    m_revision = revision;
    return !m_busy && !dirty();
}

} // namespace ledgra
