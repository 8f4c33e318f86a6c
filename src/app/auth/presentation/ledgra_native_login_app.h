#pragma once

#include "app/auth/ledgra_native_login_client.h"
#include "core/theme/ledgra_theme.h"
#include "core/async/alive_guard.h"
#include "features/android_updates/data/ledgra_android_release_catalog.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace ledgra {

class LedgraActionButton;
class LedgraAndroidUpdatesButton;
class LedgraUrlLauncher;
class SecureRandomSource;

// What the sign-in screen needs besides its client.
struct LedgraNativeLoginServices {
    SecureRandomSource &random;         // the sign-on state of the password help
    LedgraUrlLauncher &launcher;        // the password help and the download links
    LedgraAndroidReleaseLoader releases; // the downloads button's page
};

// The sign-in screen: an e-mail one-time code, or an e-mail and a password. It
// never navigates: a successful sign-in changes the backend client's session.
class LedgraNativeLoginApp : public QWidget {
    Q_OBJECT
public:
    // In the system's theme unless a brightness is given.
    LedgraNativeLoginApp(LedgraNativeLoginClient client, LedgraNativeLoginServices services,
                         std::optional<LedgraBrightness> brightness = std::nullopt, QWidget *parent = nullptr);
    ~LedgraNativeLoginApp() override;

    bool isPasswordMode() const noexcept { return m_passwordMode; }
    bool isCodeSent() const noexcept { return m_codeSent; }
    bool isBusy() const noexcept { return m_busy; }
    std::optional<QString> message() const { return m_message; }

    void submit();
    void switchMode(bool passwordMode);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Texts {
        QString email;
        QString password;
        QString code;
    };
    QCoro::Task<void> run(bool passwordMode, bool codeSent, Texts texts);
    void showFailure(const std::exception_ptr &failure, bool passwordMode, const QString &email);
    bool validate();
    void render();
    void setPasswordHidden(bool hidden);
    void focusFailingField();
    void focusAfterAttempt(bool passwordMode, bool codeWasSent);

    LedgraNativeLoginClient m_client;
    LedgraNativeLoginServices m_services;
    LedgraTheme m_theme;

    bool m_passwordMode = false;
    bool m_codeSent = false;
    bool m_busy = false;
    bool m_passwordHidden = true;
    std::optional<QString> m_message;

    QPushButton *m_codeChip = nullptr;
    QPushButton *m_passwordChip = nullptr;
    QLineEdit *m_email = nullptr;
    QLabel *m_emailError = nullptr;
    QWidget *m_passwordBlock = nullptr;
    QLineEdit *m_password = nullptr;
    QToolButton *m_passwordToggle = nullptr;
    QLabel *m_passwordError = nullptr;
    QWidget *m_codeBlock = nullptr;
    QLineEdit *m_code = nullptr;
    QLabel *m_codeError = nullptr;
    QPushButton *m_changeAddress = nullptr;
    QLabel *m_messageLabel = nullptr;
    LedgraActionButton *m_submit = nullptr;
    LedgraActionButton *m_useOrvane = nullptr;
    LedgraAndroidUpdatesButton *m_downloads = nullptr;
    QTimer *m_spinnerTimer = nullptr;
    int m_spinnerAngle = 0;
    bool m_focusedOnce = false;
    AliveGuard m_alive;
};

} // namespace ledgra
