#pragma once

#include "core/async/alive_guard.h"
#include "features/meta_tracking/domain/workspace_pixel_repository.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace ledgra {

// The pixel form of one workspace: what its fields hold, the configuration it
// last accepted, and its load, save and field checks. Every change emits
// changed(); the drawing reads the derived values at each redraw.
class WorkspacePixelFormState : public QObject {
    Q_OBJECT
public:
    static inline const QString kLoadFallback = QStringLiteral("Impossible de charger la configuration de ce workspace.");
    static inline const QString kSaved = QStringLiteral("Configuration enregistrée.");
    static inline const QString kSaveFailed =
        QStringLiteral("Enregistrement non confirmé. Actualisez avant de réessayer.");
    static inline const QString kInvalidId = QStringLiteral("Saisissez un identifiant numérique valide.");
    static inline const QString kDuplicateId = QStringLiteral("Cet identifiant est déjà dans la liste.");
    static inline const QString kOutsideWorkspace = QStringLiteral("Configuration hors workspace.");

    // One ad account field; its id stays with it while others come and go.
    struct AccountField {
        int id = 0;
        QString text;
        QString error;
    };

    WorkspacePixelFormState(QString workspaceId, qint64 revision, std::shared_ptr<WorkspacePixelRepository> pixels,
                            QObject *parent = nullptr);
    ~WorkspacePixelFormState() override;

    const QString &workspaceId() const noexcept { return m_workspaceId; }
    qint64 revision() const noexcept { return m_revision; }
    const std::optional<WorkspacePixelConfiguration> &configuration() const noexcept { return m_configuration; }
    bool isBusy() const noexcept { return m_busy; }
    bool isEnabled() const noexcept { return m_enabled; }
    const std::optional<QString> &errorText() const noexcept { return m_error; }
    const std::optional<QString> &successText() const noexcept { return m_success; }
    const QString &datasetText() const noexcept { return m_dataset; }
    const QString &datasetError() const noexcept { return m_datasetError; }
    const QString &businessText() const noexcept { return m_business; }
    const QString &businessError() const noexcept { return m_businessError; }
    const QList<AccountField> &accounts() const noexcept { return m_accounts; }

    // Derived at every redraw.
    bool editable() const;
    bool dirty() const;
    bool canAddAccount() const;
    bool canConnect() const;
    // "Prêt pour ventes", "Prêt pour panier" or "Non configuré".
    QString statusText() const;
    bool showsOwnerNote() const;
    bool showsConnectionWarning() const;

    // What the user typed or chose.
    void setDatasetText(const QString &text);
    void setBusinessText(const QString &text);
    void setAccountText(int id, const QString &text);
    void addAccount();
    void removeAccount(int id);
    void setEnabled(bool enabled);
    // A failure with nowhere else to go (the guarded boundary's sink).
    void showError(const QString &message);

    // Reads the configuration again; a failure becomes the error text.
    QCoro::Task<void> load();
    // Runs the field checks, then saves; a failure becomes the fixed text.
    QCoro::Task<void> save();
    // Takes a configuration from a load, a save or the key dialog: it must be
    // this form's workspace ("Configuration hors workspace." otherwise).
    void accept(const WorkspacePixelConfiguration &configuration);
    // The field checks of a save: true when every field passes; otherwise the
    // texts under the failing fields.
    bool validate();

    // The workspace controller's revision at a redraw: true when the form
    // should read again (a new revision on a form neither busy nor dirty).
    bool takeRevision(qint64 revision);

signals:
    void changed();

private:
    QStringList accountTexts() const;
    void setBusy(bool busy);

    QString m_workspaceId;
    qint64 m_revision;
    std::shared_ptr<WorkspacePixelRepository> m_pixels;
    std::optional<WorkspacePixelConfiguration> m_configuration;
    QString m_dataset;
    QString m_datasetError;
    QString m_business;
    QString m_businessError;
    QList<AccountField> m_accounts;
    int m_nextAccountId = 1;
    bool m_busy = false;
    bool m_enabled = false;
    std::optional<QString> m_error;
    std::optional<QString> m_success;
    AliveGuard m_alive;
};

} // namespace ledgra
