/*
 * Keeps the edited values of the pixel form beside the configuration last accepted, and derives
 * from the two what may be edited, added or connected. load() and save() raise the busy flag,
 * await the repository and pass its answer to accept(), which overwrites the fields; a failure
 * becomes the error text instead. Messages are set before the busy flag is lowered, so one redraw
 * shows both. Both awaits resume through a token that the destructor invalidates.
 */
#include "features/meta_tracking/presentation/workspace_pixel_form_state.h"

#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "features/meta_tracking/presentation/workspace_configuration_errors.h"

#include <QSet>

namespace ledgra {

WorkspacePixelFormState::WorkspacePixelFormState(QString workspaceId, qint64 revision,
                                                 std::shared_ptr<WorkspacePixelRepository> pixels, QObject *parent)
    : QObject(parent), m_workspaceId(std::move(workspaceId)), m_revision(revision), m_pixels(std::move(pixels)) {}

WorkspacePixelFormState::~WorkspacePixelFormState() {
    m_alive.invalidate();
}

// False until a configuration has been accepted, so a caller that finds it true may dereference
// m_configuration, as canConnect() does.
bool WorkspacePixelFormState::editable() const {
    return m_configuration && m_configuration->canManage() && !m_busy;
}

// Keeps the order and length of m_accounts, which lets validate() match texts[i] with
// m_accounts[i].
QStringList WorkspacePixelFormState::accountTexts() const {
    QStringList texts;
    for (const AccountField &field : m_accounts) {
        texts << field.text.trimmed();
    }
    return texts;
}

bool WorkspacePixelFormState::dirty() const {
    if (!m_configuration) {
        return false;
    }
    const WorkspacePixelConfiguration &stored = *m_configuration;
    // Both sides are compared as trimmed text, with an absent stored id read as empty, so added
    // spaces alone do not count as an edit. The account order does count: stored "11,22" against
    // typed "22,11" is dirty.
    return m_dataset.trimmed() != stored.datasetId().value_or(QString()) ||
           accountTexts().join(u',') != stored.adAccountIds().join(u',') ||
           m_business.trimmed() != stored.businessId().value_or(QString()) || m_enabled != stored.enabled();
}

bool WorkspacePixelFormState::canAddAccount() const {
    return editable() && m_accounts.size() < WorkspacePixelConfiguration::kMaximumAdAccounts;
}

bool WorkspacePixelFormState::canConnect() const {
    // Unsaved edits block connecting because the key dialog is given the stored configuration, not
    // the typed values.
    return editable() && m_configuration->cartReady() && !dirty();
}

QString WorkspacePixelFormState::statusText() const {
    // Sales readiness is tested first, so a configuration ready for both shows the sales text. The
    // status follows the accepted configuration and does not move while the user types.
    if (m_configuration && m_configuration->salesReady()) {
        return QStringLiteral("Prêt pour ventes");
    }
    if (m_configuration && m_configuration->cartReady()) {
        return QStringLiteral("Prêt pour panier");
    }
    return QStringLiteral("Non configuré");
}

bool WorkspacePixelFormState::showsOwnerNote() const {
    return m_configuration && !m_configuration->canManage();
}

bool WorkspacePixelFormState::showsConnectionWarning() const {
    return m_configuration && (m_configuration->connectionState() == QLatin1String("revoked") ||
                               m_configuration->connectionState() == QLatin1String("provider_error"));
}

void WorkspacePixelFormState::setDatasetText(const QString &text) {
    m_dataset = text;
    emit changed();
}

void WorkspacePixelFormState::setBusinessText(const QString &text) {
    m_business = text;
    emit changed();
}

// An id that is no longer in the list is ignored without a signal, so late text from a removed
// field does nothing.
void WorkspacePixelFormState::setAccountText(int id, const QString &text) {
    for (AccountField &field : m_accounts) {
        if (field.id == id) {
            field.text = text;
            emit changed();
            return;
        }
    }
}

void WorkspacePixelFormState::addAccount() {
    if (!canAddAccount()) {
        return;
    }
    // The counter only goes up and accept() does not reset it, so an id is never given to a second
    // field of this form and a row keyed by id cannot end up showing another account.
    m_accounts.append({m_nextAccountId++, QString(), QString()});
    emit changed();
}

void WorkspacePixelFormState::removeAccount(int id) {
    if (!editable()) {
        return;
    }
    const auto removed = std::remove_if(m_accounts.begin(), m_accounts.end(),
                                        [id](const AccountField &field) { return field.id == id; });
    if (removed != m_accounts.end()) {
        m_accounts.erase(removed, m_accounts.end());
        emit changed();
    }
}

void WorkspacePixelFormState::setEnabled(bool enabled) {
    if (!editable() || enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    emit changed();
}

void WorkspacePixelFormState::showError(const QString &message) {
    // Success and error exclude each other: the old success text goes before the error is shown.
    m_success.reset();
    m_error = message;
    emit changed();
}

// Emits even when the flag keeps its value; load() and save() rely on this signal to draw the
// messages they set just before.
void WorkspacePixelFormState::setBusy(bool busy) {
    m_busy = busy;
    emit changed();
}

// Checks every field instead of stopping at the first failure, so all error texts appear in one
// redraw. The business id may be blank; the dataset and each account row that exists may not.
bool WorkspacePixelFormState::validate() {
    const auto idError = [](const QString &text, bool required) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() && !required) {
            return QString();
        }
        return WorkspacePixelConfiguration::isPixelId(trimmed) ? QString() : kInvalidId;
    };
    m_datasetError = idError(m_dataset, true);
    m_businessError = idError(m_business, false);
    bool valid = m_datasetError.isEmpty() && m_businessError.isEmpty();
    const QStringList texts = accountTexts();
    for (qsizetype i = 0; i < m_accounts.size(); ++i) {
        QString error = idError(m_accounts[i].text, true);
        // The duplicate check runs on trimmed texts and marks every copy: "12" and " 12" both
        // count 2 and both get the error. A malformed id keeps its format error instead.
        if (error.isEmpty() && texts.count(texts[i]) > 1) {
            error = kDuplicateId;
        }
        m_accounts[i].error = error;
        valid = valid && error.isEmpty();
    }
    emit changed();
    return valid;
}

void WorkspacePixelFormState::accept(const WorkspacePixelConfiguration &configuration) {
    // Tested before anything is assigned, so a configuration of another workspace leaves the form
    // as it was. Inside load() and save() the exception turns into their error text.
    if (configuration.workspaceId() != m_workspaceId) {
        throw FormatException(kOutsideWorkspace);
    }
    m_configuration = configuration;
    m_dataset = configuration.datasetId().value_or(QString());
    m_datasetError.clear();
    m_accounts.clear();
    for (const QString &id : configuration.adAccountIds()) {
        m_accounts.append({m_nextAccountId++, id, QString()});
    }
    m_business = configuration.businessId().value_or(QString());
    m_businessError.clear();
    m_enabled = configuration.enabled();
    emit changed();
}

QCoro::Task<void> WorkspacePixelFormState::load() {
    if (m_busy) {
        co_return;
    }
    m_error.reset();
    m_success.reset();
    // Dropping the configuration makes the form neither editable nor dirty while the read runs,
    // and after a failed read it stays that way until a later load succeeds.
    m_configuration.reset();
    setBusy(true);
    const ResumeToken alive = m_alive.token();
    try {
        QCoro::Task<WorkspacePixelConfiguration> reading = m_pixels->read(m_workspaceId);
        const WorkspacePixelConfiguration read = co_await resumeIn(alive, std::move(reading));
        accept(read);
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        m_error = WorkspaceConfigurationErrors::readMessage(std::current_exception(), kLoadFallback);
    }
    setBusy(false);
}

QCoro::Task<void> WorkspacePixelFormState::save() {
    if (m_busy || !m_configuration || !m_configuration->canManage()) {
        co_return;
    }
    if (!validate()) {
        co_return;
    }
    m_error.reset();
    m_success.reset();
    setBusy(true);
    // The values sent are local copies taken before the await, so they stay as they were checked
    // whatever happens to the members meanwhile.
    const WorkspacePixelConfiguration stored = *m_configuration;
    const QStringList accounts = accountTexts();
    const QString business = m_business.trimmed();
    const QString dataset = m_dataset.trimmed();
    const ResumeToken alive = m_alive.token();
    try {
        QCoro::Task<WorkspacePixelConfiguration> saving = m_pixels->save(stored, accounts, business, dataset, m_enabled);
        const WorkspacePixelConfiguration saved = co_await resumeIn(alive, std::move(saving));
        accept(saved);
        // Set after accept(), so a success text appears only when the returned configuration
        // belongs to this workspace.
        m_success = kSaved;
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        m_error = kSaveFailed;
    }
    setBusy(false);
}

bool WorkspacePixelFormState::takeRevision(qint64 revision) {
    if (revision == m_revision) {
        return false;
    }
    // The revision is recorded before the answer is decided, so asking again with the same number
    // gives false.
    m_revision = revision;
    return !m_busy && !dirty();
}

} // namespace ledgra
