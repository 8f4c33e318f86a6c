#include "app/auth/presentation/ledgra_native_login_app.h"
#include "core/widgets/ledgra_labels.h"

#include "app/auth/ledgra_password_help.h"
#include "core/platform/ledgra_url_launcher.h"
#include "app/auth/presentation/ledgra_native_login_icons.h"
#include "core/presentation/ledgra_app_icons.h"
#include "core/widgets/ledgra_auth_shell.h"
#include "core/theme/ledgra_typography.h"
#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_action_button.h"
#include "features/android_updates/presentation/ledgra_android_updates_button.h"
#include "features/android_updates/presentation/ledgra_android_updates_style.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

namespace {

const QString kFailure = QStringLiteral("Connexion impossible. Vérifiez vos identifiants ou demandez un nouveau code.");
const QString kCodeSent = QStringLiteral("Si ce compte existe, un code a été envoyé par e-mail.");

QLabel *plainLabel(const QString &text, QWidget *parent, const char *name) {
    return ledgraPlainLabel(text, parent, QString::fromLatin1(name));
}

QLabel *errorLabel(QWidget *parent, const char *name) {
    QLabel *label = plainLabel({}, parent, name);
    label->setProperty("ledgraRole", QStringLiteral("error"));
    label->hide();
    return label;
}

void showError(QLabel *label, const std::optional<QString> &error) {
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
}

std::optional<QString> emailError(const QString &text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(R"([^\s@]+@[^\s@]+\.[^\s@]+)")),
                                            QRegularExpression::UseUnicodePropertiesOption);
    if (pattern.match(text.trimmed()).hasMatch()) {
        return std::nullopt;
    }
    return QStringLiteral("Indiquez une adresse e-mail valide.");
}

std::optional<QString> passwordError(const QString &text) {
    if (!text.isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("Indiquez votre mot de passe.");
}

std::optional<QString> codeError(const QString &text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6,10}")));
    if (pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    return QStringLiteral("Indiquez le code reçu.");
}

QWidget *field(const QString &label, QLineEdit *edit, QLabel *error, QWidget *parent, QWidget *trailing = nullptr) {
    auto *block = new QWidget(parent);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QLabel *caption = plainLabel(label, block, "");
    caption->setObjectName(edit->objectName() + QStringLiteral("Label"));
    caption->setBuddy(edit);
    caption->setProperty("ledgraRole", QStringLiteral("fieldLabel"));
    layout->addWidget(caption);
    if (trailing) {
        auto *row = new QHBoxLayout();
        row->setSpacing(6);
        row->addWidget(edit, 1);
        row->addWidget(trailing);
        layout->addLayout(row);
    } else {
        layout->addWidget(edit);
    }
    layout->addWidget(error);
    edit->setAccessibleName(label);
    edit->setMinimumHeight(44);
    return block;
}

QString rgba(const QColor &colour, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

// What the theme leaves to each screen: chips, captions, errors and the message.
QString styleSheetFor(const LedgraThemeColors &c) {
    return QStringLiteral(R"(
QLabel[ledgraRole="error"] { color: %1; }
QLabel[ledgraRole="fieldLabel"] { color: %2; font-weight: 600; }
QLabel[ledgraRole="note"] { color: %2; }
QLabel[ledgraRole="message"] { color: %3; background: %4; border-radius: 12px; padding: 10px 12px; }
QPushButton[ledgraRole="chip"] {
  color: %3; background: %5; border: 1px solid %6; border-radius: 8px; padding: 7px 14px;
}
QPushButton[ledgraRole="chip"]:checked { color: %7; background: %8; border-color: %7; }
QPushButton[ledgraRole="chip"]:disabled { color: %9; }
)")
        .arg(c.error.name(), c.muted.name(), c.onSurface.name(), rgba(c.seed, 0.12), c.surface.name(),
             c.inputBorder.name(), c.primary.name(), c.railIndicator.name(), rgba(c.onSurface, 0.38));
}

} // namespace

LedgraNativeLoginApp::LedgraNativeLoginApp(LedgraNativeLoginClient client, LedgraNativeLoginServices services,
                                           std::optional<LedgraBrightness> brightness, QWidget *parent)
    : QWidget(parent), m_client(client), m_services(std::move(services)) {
    setObjectName(QStringLiteral("nativeLoginApp"));
    setWindowTitle(QStringLiteral("Ledgra"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    const LedgraAuthShell::ContentBuilder build = [this](QWidget *frame) {
        auto *content = new QWidget(frame);
        content->setObjectName(QStringLiteral("nativeLoginContent"));
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(14);

        QLabel *title = plainLabel(QStringLiteral("Connexion Ledgra"), content, "loginTitle");
        title->setFont(LedgraTypography::font(LedgraTextRole::headlineMedium));
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        QLabel *lead = plainLabel(QStringLiteral("Connectez-vous pour retrouver vos workspaces autorisés."), content,
                                  "loginLead");
        lead->setAlignment(Qt::AlignCenter);
        column->addWidget(lead);

        auto *chips = new QHBoxLayout();
        chips->setSpacing(8);
        m_codeChip = new QPushButton(QStringLiteral("Code e-mail (OTP)"), content);
        m_codeChip->setObjectName(QStringLiteral("loginCodeModeChip"));
        m_passwordChip = new QPushButton(QStringLiteral("Mot de passe"), content);
        m_passwordChip->setObjectName(QStringLiteral("loginPasswordModeChip"));
        for (QPushButton *chip : {m_codeChip, m_passwordChip}) {
            chip->setCheckable(true);
            chip->setProperty("ledgraRole", QStringLiteral("chip"));
            chip->setCursor(Qt::PointingHandCursor);
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        // The chips show the mode; a click runs the mode switch, which sets it.
        connect(m_codeChip, &QPushButton::clicked, this, [this] { switchMode(false); });
        connect(m_passwordChip, &QPushButton::clicked, this, [this] { switchMode(true); });
        column->addLayout(chips);

        m_email = new QLineEdit(content);
        m_email->setObjectName(QStringLiteral("loginEmailField"));
        m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
        m_emailError = errorLabel(content, "loginEmailError");
        column->addWidget(field(QStringLiteral("Adresse e-mail"), m_email, m_emailError, content));

        m_password = new QLineEdit(content);
        m_password->setObjectName(QStringLiteral("loginPasswordField"));
        m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        m_passwordToggle = new QToolButton(content);
        m_passwordToggle->setObjectName(QStringLiteral("loginPasswordVisibilityToggle"));
        m_passwordToggle->setAutoRaise(true);
        m_passwordToggle->setIconSize(QSize(20, 20));
        m_passwordToggle->setFixedSize(44, 44);
        connect(m_passwordToggle, &QToolButton::clicked, this, [this] { setPasswordHidden(!m_passwordHidden); });
        connect(m_password, &QLineEdit::returnPressed, this, &LedgraNativeLoginApp::submit);
        m_passwordError = errorLabel(content, "loginPasswordError");
        m_passwordBlock = field(QStringLiteral("Mot de passe"), m_password, m_passwordError, content, m_passwordToggle);
        column->addWidget(m_passwordBlock);

        m_code = new QLineEdit(content);
        m_code->setObjectName(QStringLiteral("loginCodeField"));
        m_code->setMaxLength(10);
        m_code->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{0,10}"))), m_code));
        m_code->setInputMethodHints(Qt::ImhDigitsOnly);
        connect(m_code, &QLineEdit::returnPressed, this, &LedgraNativeLoginApp::submit);
        m_codeError = errorLabel(content, "loginCodeError");
        m_codeBlock = new QWidget(content);
        auto *codeLayout = new QVBoxLayout(m_codeBlock);
        codeLayout->setContentsMargins(0, 0, 0, 0);
        codeLayout->setSpacing(6);
        codeLayout->addWidget(field(QStringLiteral("Code reçu par e-mail"), m_code, m_codeError, m_codeBlock));
        m_changeAddress = new QPushButton(QStringLiteral("Changer d’adresse ou demander un nouveau code"), m_codeBlock);
        m_changeAddress->setObjectName(QStringLiteral("loginChangeAddressButton"));
        m_changeAddress->setProperty("ledgraTextButton", true);
        m_changeAddress->setCursor(Qt::PointingHandCursor);
        connect(m_changeAddress, &QPushButton::clicked, this, [this] { switchMode(false); });
        codeLayout->addWidget(m_changeAddress, 0, Qt::AlignLeft);
        column->addWidget(m_codeBlock);

        m_messageLabel = plainLabel({}, content, "loginMessage");
        m_messageLabel->setProperty("ledgraRole", QStringLiteral("message"));
        column->addWidget(m_messageLabel);

        m_submit = new LedgraActionButton(ledgraAppIcon(LedgraAppIcon::signIn), QString(), LedgraActionStyle::filled,
                                          content);
        m_submit->setObjectName(QStringLiteral("loginSubmitButton"));
        m_submit->setMinimumSize(48, 48);
        column->addWidget(m_submit);

        m_useOrvane = new LedgraActionButton(ledgraAccountIcon(Qt::black),
                                             QStringLiteral("Utiliser mon compte Orvane"), LedgraActionStyle::text,
                                             content);
        m_useOrvane->setObjectName(QStringLiteral("loginUseOrvaneAccountButton"));
        column->addWidget(m_useOrvane, 0, Qt::AlignHCenter);
        QLabel *note = plainLabel(QStringLiteral("Le même e-mail et mot de passe Orvane fonctionnent ici."), content,
                                  "loginOrvaneNote");
        note->setAlignment(Qt::AlignCenter);
        note->setProperty("ledgraRole", QStringLiteral("note"));
        column->addWidget(note);

        m_downloads = new LedgraAndroidUpdatesButton(true, m_services.releases, m_services.launcher, content);
        column->addWidget(m_downloads, 0, Qt::AlignHCenter);
        return content;
    };
    auto *shell = brightness ? new LedgraAuthShell(build, *brightness, this) : new LedgraAuthShell(build, this);
    root->addWidget(shell);
    m_theme = LedgraTheme::forBrightness(shell->brightness());
    shell->setStyleSheet(shell->styleSheet() + styleSheetFor(m_theme.colors()));
    // The frame's style sheet would leave the widgets below it on the application's palette.
    ledgraApplyPaletteToTree(this, m_theme.palette());

    m_spinnerTimer = new QTimer(this);
    m_spinnerTimer->setInterval(60);
    connect(m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerAngle = (m_spinnerAngle + 30) % 360;
        m_submit->content()->setIcon(ledgraSpinnerIcon(Qt::black, m_spinnerAngle));
    });
    setPasswordHidden(true);
    render();
}

LedgraNativeLoginApp::~LedgraNativeLoginApp() {
    m_alive.invalidate();
}

void LedgraNativeLoginApp::switchMode(bool passwordMode) {
    if (m_busy) {
        return;
    }
    m_passwordMode = passwordMode;
    m_codeSent = false;
    m_message.reset();
    m_password->clear();
    m_code->clear();
    showError(m_passwordError, std::nullopt);
    showError(m_codeError, std::nullopt);
    render();
}

bool LedgraNativeLoginApp::validate() {
    const auto email = emailError(m_email->text());
    showError(m_emailError, email);
    bool valid = !email;
    if (m_passwordMode) {
        const auto password = passwordError(m_password->text());
        showError(m_passwordError, password);
        valid = valid && !password;
    } else if (m_codeSent) {
        const auto code = codeError(m_code->text());
        showError(m_codeError, code);
        valid = valid && !code;
    }
    return valid;
}

void LedgraNativeLoginApp::submit() {
    if (m_busy || !validate()) {
        return;
    }
    m_busy = true;
    m_message.reset();
    render();
    const bool passwordMode = m_passwordMode;
    const QString email = m_email->text();
    spawnGuarded(
        m_alive.token(), run(passwordMode, m_codeSent, Texts{email, m_password->text(), m_code->text()}),
        [this, passwordMode, email](const std::exception_ptr &failure) { showFailure(failure, passwordMode, email); },
        [this] {
            m_busy = false;
            render();
        });
}

QCoro::Task<void> LedgraNativeLoginApp::run(bool passwordMode, bool codeSent, Texts texts) {
    const ResumeToken alive = m_alive.token();
    const LedgraNativeLoginClient client = m_client;
    if (passwordMode) {
        co_await resumeIn(alive, client.password(texts.email, texts.password));
        m_password->clear();
    } else if (codeSent) {
        co_await resumeIn(alive, client.verifyCode(texts.email, texts.code));
        m_code->clear();
    } else {
        co_await resumeIn(alive, client.sendCode(texts.email));
        m_codeSent = true;
        m_message = kCodeSent;
    }
}

void LedgraNativeLoginApp::showFailure(const std::exception_ptr &failure, bool passwordMode, const QString &email) {
    bool helped = false;
    try {
        helped = passwordMode && ledgraOfferPasswordHelp(failure, email, m_services.random, m_services.launcher);
    } catch (...) {
        helped = false; // the help that fails leaves the ordinary message
    }
    if (helped) {
        m_password->clear();
        m_message.reset();
    } else {
        m_message = kFailure;
    }
}

void LedgraNativeLoginApp::setPasswordHidden(bool hidden) {
    m_passwordHidden = hidden;
    m_password->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    const QString tip = hidden ? QStringLiteral("Afficher le mot de passe") : QStringLiteral("Masquer le mot de passe");
    m_passwordToggle->setToolTip(tip);
    m_passwordToggle->setAccessibleName(tip);
    m_passwordToggle->setIcon(ledgraVisibilityIcon(m_theme.colors().muted, !hidden));
}

void LedgraNativeLoginApp::render() {
    m_codeChip->setChecked(!m_passwordMode);
    m_passwordChip->setChecked(m_passwordMode);
    m_codeChip->setEnabled(!m_busy);
    m_passwordChip->setEnabled(!m_busy);
    m_email->setEnabled(!m_busy && !m_codeSent);
    m_passwordBlock->setVisible(m_passwordMode);
    m_password->setEnabled(!m_busy);
    m_passwordToggle->setEnabled(!m_busy);
    m_codeBlock->setVisible(!m_passwordMode && m_codeSent);
    m_code->setEnabled(!m_busy);
    m_changeAddress->setEnabled(!m_busy);
    m_messageLabel->setText(m_message.value_or(QString()));
    m_messageLabel->setVisible(m_message.has_value());
    m_submit->setLabel(m_passwordMode || m_codeSent ? QStringLiteral("Se connecter")
                                                    : QStringLiteral("Recevoir un code"));
    if (m_busy) {
        m_submit->setOnPressed({});
        m_useOrvane->setOnPressed({});
        if (!m_spinnerTimer->isActive()) {
            m_spinnerAngle = 0;
            m_submit->content()->setIcon(ledgraSpinnerIcon(Qt::black, 0));
            m_spinnerTimer->start();
        }
    } else {
        m_submit->setOnPressed([this] { submit(); });
        m_useOrvane->setOnPressed([this] { switchMode(true); });
        m_spinnerTimer->stop();
        m_submit->content()->setIcon(ledgraAppIcon(LedgraAppIcon::signIn));
    }
}

} // namespace ledgra
