#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/meta_tracking/domain/workspace_pixel_repository.h"

#include <memory>
#include <optional>

class QLineEdit;

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;
class LedgraStatusLine;

// "Connecter Conversions API": the owner types the key once; it is taken out
// of the field before it is sent and goes nowhere but into the backend's
// edge function. The field is masked, offers no menu, no drag and no input
// suggestions, and is emptied after a failure and whenever the dialog goes.
// Accepted with the configuration the backend returned.
class SecureCapiDialog : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 420;
    static inline const QString kFailed =
        QStringLiteral("Connexion non confirmée. Rechargez le réglage avant de réessayer.");

    SecureCapiDialog(std::shared_ptr<WorkspacePixelRepository> pixels, WorkspacePixelConfiguration configuration,
                     QWidget *anchor);
    ~SecureCapiDialog() override;

    // The configuration after a successful hand-off; none before.
    const std::optional<WorkspacePixelConfiguration> &connectedConfiguration() const noexcept { return m_connected; }

    QLineEdit *keyEdit() const;
    LedgraActionButton *connectButton() const { return m_connect; }

    // "Valider et connecter".
    void validate();

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QCoro::Task<void> connectWith(QString key);
    void setWorking(bool working);
    void clearKey();

    std::shared_ptr<WorkspacePixelRepository> m_pixels;
    WorkspacePixelConfiguration m_configuration;
    std::optional<WorkspacePixelConfiguration> m_connected;
    LedgraFieldRow *m_key;
    LedgraStatusLine *m_error;
    LedgraActionButton *m_cancel;
    LedgraActionButton *m_connect;
    AliveGuard m_alive;
};

} // namespace ledgra
