/*
 * Builds the sign-in form and runs its three operations: request a code, verify it, or sign in
 * with a password. The mode, the sent-code flag, the busy flag and the message are the state;
 * handlers change them and then call render(), which carries them over to the widgets. submit()
 * validates, marks the form busy and starts run(); an exception goes to showFailure(), and the
 * closing handler unlocks the form and places the focus. A successful sign-in does not open
 * anything from here. The destructor invalidates the token under which attempts run.
 */
#include "app/auth/presentation/ledgra_native_login_app.h"

#include "app/auth/ledgra_password_help.h"
#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/secure_random.h"
#include "core/platform/ledgra_url_launcher.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_auth_shell.h"
#include "core/widgets/ledgra_labels.h"
#include "features/android_updates/presentation/ledgra_android_updates_button.h"

#include <QApplication>
#include <QEvent>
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

// render() compares the message with this text to choose the failure style, and MessageLabel gets
// it as the longest message. A longer message added later has to take over that second part.
const QString kFailure = QStringLiteral("Connexion impossible. Vérifiez vos identifiants ou demandez un nouveau code.");
const QString kCodeSent = QStringLiteral("Si ce compte existe, un code a été envoyé par e-mail.");

// A field's error line keeps its room while hidden, so the column does not
// move when an error appears.
QLabel *errorLabel(QWidget *parent, const char *name) {
    QLabel *label =
        ledgraPlainLabel(QStringLiteral(" "), parent,
                         {.objectName = QString::fromLatin1(name), .role = LedgraRole::error, .wrap = false});
    // The label is measured while it holds a blank, so the hint has the height of one line.
    // Polishing first applies the style's font; measured earlier, the reserved room could be too
    // small.
    label->ensurePolished();
    label->setMinimumHeight(label->sizeHint().height());
    label->setText({});
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    label->hide();
    return label;
}

// The message line keeps the room of the longest message while hidden or
// short: a hidden twin with that message measures it.
class MessageLabel final : public QLabel {
public:
    MessageLabel(const QString &longest, QWidget *parent)
        : QLabel(parent), m_twin(ledgraPlainLabel(longest, this, {.role = LedgraRole::failure})) {
        setObjectName(QStringLiteral("loginMessage"));
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        m_twin->hide();
        QSizePolicy policy = sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }

    // The greater of the two heights wins, so a text longer than the twin's still gets its room.
    // The twin is polished first because a widget that is never shown would otherwise be measured
    // without its style.
    int heightForWidth(int width) const override {
        m_twin->ensurePolished();
        return qMax(QLabel::heightForWidth(width), m_twin->heightForWidth(width));
    }

private:
    QLabel *m_twin;
};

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

// The text is not trimmed, because blanks can be part of a password.
std::optional<QString> passwordError(const QString &text) {
    if (!text.isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("Indiquez votre mot de passe.");
}

// The field's validator already limits input to digits, at most ten; the minimum of six is
// enforced only here, so that a partly typed code is not blocked.
std::optional<QString> codeError(const QString &text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6,10}")));
    if (pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    return QStringLiteral("Indiquez le code reçu.");
}

// The edit needs its object name before this call, since the caption's name derives from it:
// "loginEmailField" gives "loginEmailFieldLabel". Adding the error label to the layout also makes
// the block its parent, which focusFailingField() relies on.
QWidget *field(const QString &label, QLineEdit *edit, QLabel *error, QWidget *parent) {
    auto *block = new QWidget(parent);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QLabel *caption = ledgraPlainLabel(
        label, block, {.objectName = edit->objectName() + QStringLiteral("Label"), .role = LedgraRole::fieldLabel});
    caption->setBuddy(edit);
    layout->addWidget(caption);
    layout->addWidget(edit);
    layout->addWidget(error);
    edit->setAccessibleName(label);
    edit->setMinimumHeight(44);
    return block;
}

// Keeps a button inside the trailing end of a line edit, as its action.
class TrailingButton final : public QObject {
public:
    // The button must have its final width here, because the text margin is taken from it once: 34
    // pixels for the visibility toggle. The edit owns this object, so the filter lives as long as
    // the field.
    TrailingButton(QLineEdit *edit, QWidget *button) : QObject(edit), m_edit(edit), m_button(button) {
        edit->setTextMargins(0, 0, button->width(), 0);
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_edit && event->type() == QEvent::Resize) {
            // The button is centred vertically, 6 pixels from the end. In an edit of 300 by 44, a
            // 34-pixel button lands at x = 260, y = 5.
            m_button->move(m_edit->width() - m_button->width() - 6, (m_edit->height() - m_button->height()) / 2);
        }
        // The event is only observed; returning true would keep the edit from handling its own
        // resize.
        return false;
    }

private:
    QLineEdit *m_edit;
    QWidget *m_button;
};

} // namespace

LedgraNativeLoginApp::LedgraNativeLoginApp(LedgraNativeLoginClient client, LedgraNativeLoginServices services,
                                           std::optional<LedgraBrightness> brightness, QWidget *parent)
    : QWidget(parent), m_client(client), m_services(std::move(services)) {
    setObjectName(QStringLiteral("nativeLoginApp"));
    setWindowTitle(QStringLiteral("Ledgra"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The shell has to run this builder while it is being constructed, since the constructor uses
    // the widgets created here as soon as the shell exists. The builder leaves labels, visibility
    // and button handlers that depend on the mode to render().
    const LedgraAuthShell::ContentBuilder build = [this](QWidget *frame) {
        auto *content = new QWidget(frame);
        content->setObjectName(QStringLiteral("nativeLoginContent"));
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);

        column->addWidget(ledgraPlainLabel(QStringLiteral("Connexion Ledgra"), content,
                                           {.objectName = QStringLiteral("loginTitle"),
                                            .font = LedgraTypography::font(LedgraTextRole::headlineMedium),
                                            .alignment = Qt::AlignCenter}));
        column->addWidget(ledgraPlainLabel(QStringLiteral("Connectez-vous pour retrouver vos workspaces autorisés."),
                                           content,
                                           {.objectName = QStringLiteral("loginLead"), .alignment = Qt::AlignCenter}));

        auto *chips = new QHBoxLayout();
        chips->setSpacing(8);
        m_codeChip = new QPushButton(QStringLiteral("Code e-mail (OTP)"), content);
        m_codeChip->setObjectName(QStringLiteral("loginCodeModeChip"));
        m_passwordChip = new QPushButton(QStringLiteral("Mot de passe"), content);
        m_passwordChip->setObjectName(QStringLiteral("loginPasswordModeChip"));
        for (QPushButton *chip : {m_codeChip, m_passwordChip}) {
            // A click on the chip that is already active unchecks it first; the render() at the
            // end of switchMode() checks it again.
            chip->setCheckable(true);
            ledgraSetRole(chip, LedgraRole::chip);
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
        // Enter runs the main action of the mode: send the code, or sign in.
        connect(m_email, &QLineEdit::returnPressed, this, &LedgraNativeLoginApp::submit);
        m_emailError = errorLabel(content, "loginEmailError");
        column->addWidget(field(QStringLiteral("Adresse e-mail"), m_email, m_emailError, content));

        m_password = new QLineEdit(content);
        m_password->setObjectName(QStringLiteral("loginPasswordField"));
        m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        // Inside the field, so that it is as wide as the e-mail field.
        m_passwordToggle = new QToolButton(m_password);
        m_passwordToggle->setObjectName(QStringLiteral("loginPasswordVisibilityToggle"));
        m_passwordToggle->setAutoRaise(true);
        m_passwordToggle->setIconSize(QSize(20, 20));
        m_passwordToggle->setFixedSize(34, 34);
        m_passwordToggle->setCursor(Qt::PointingHandCursor);
        new TrailingButton(m_password, m_passwordToggle);
        connect(m_passwordToggle, &QToolButton::clicked, this, [this] { setPasswordHidden(!m_passwordHidden); });
        connect(m_password, &QLineEdit::returnPressed, this, &LedgraNativeLoginApp::submit);
        m_passwordError = errorLabel(content, "loginPasswordError");
        m_passwordBlock = field(QStringLiteral("Mot de passe"), m_password, m_passwordError, content);
        column->addWidget(m_passwordBlock);

        m_code = new QLineEdit(content);
        m_code->setObjectName(QStringLiteral("loginCodeField"));
        m_code->setMaxLength(10);
        // The pattern accepts an empty text on purpose: a line edit emits returnPressed only for
        // input its validator accepts. With a minimum of six digits here, Enter on a short code
        // would do nothing instead of showing the error from codeError().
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
        ledgraSetRole(m_changeAddress, LedgraRole::textButton);
        m_changeAddress->setCursor(Qt::PointingHandCursor);
        // The mode stays the e-mail code; what changes is that the sent-code flag is cleared,
        // which unlocks the address and turns the main button back into a code request.
        connect(m_changeAddress, &QPushButton::clicked, this, [this] { switchMode(false); });
        codeLayout->addWidget(m_changeAddress, 0, Qt::AlignLeft);
        column->addWidget(m_codeBlock);

        m_messageLabel = new MessageLabel(kFailure, content);
        column->addWidget(m_messageLabel);

        m_submit =
            new LedgraActionButton(ledgraIcon(LedgraAppIcon::signIn), QString(), LedgraActionStyle::filled, content);
        m_submit->setObjectName(QStringLiteral("loginSubmitButton"));
        m_submit->setMinimumSize(48, 48);
        column->addWidget(m_submit);

        m_useOrvane =
            new LedgraActionButton(ledgraIcon(LedgraAppIcon::account), QStringLiteral("Utiliser mon compte Orvane"),
                                   LedgraActionStyle::text, content);
        m_useOrvane->setObjectName(QStringLiteral("loginUseOrvaneAccountButton"));
        column->addWidget(m_useOrvane, 0, Qt::AlignHCenter);
        column->addWidget(ledgraPlainLabel(
            QStringLiteral("Le même e-mail et mot de passe Orvane fonctionnent ici."), content,
            {.objectName = QStringLiteral("loginOrvaneNote"), .alignment = Qt::AlignCenter, .role = LedgraRole::note}));

        m_downloads = new LedgraAndroidUpdatesButton(true, m_services.releases, m_services.launcher, content);
        column->addWidget(m_downloads, 0, Qt::AlignHCenter);
        return content;
    };
    auto *shell = brightness ? new LedgraAuthShell(build, *brightness, this) : new LedgraAuthShell(build, this);
    root->addWidget(shell);
    // The theme must be known before setPasswordHidden() below, which colours the toggle's icon
    // with it.
    m_theme = LedgraTheme::forBrightness(shell->brightness());
    setFocusProxy(m_email);

    m_spinnerTimer = new QTimer(this);
    // 30 degrees every 60 ms make a full turn in 12 steps, or 720 ms; after 330 the angle wraps to
    // 0.
    m_spinnerTimer->setInterval(60);
    connect(m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerAngle = (m_spinnerAngle + 30) % 360;
        m_submit->content()->setIcon(ledgraSpinnerIcon(m_spinnerAngle));
    });
    // These two calls bring the widgets in line with the initial state; until render() has run,
    // the main button has no label and no handler.
    setPasswordHidden(true);
    render();
}

LedgraNativeLoginApp::~LedgraNativeLoginApp() {
    m_alive.invalidate();
}

// Ignored during an attempt, because run() will still write the sent-code flag, the message and
// the fields when it resumes. The e-mail address is kept across the switch, while password, code
// and errors are cleared.
void LedgraNativeLoginApp::switchMode(bool passwordMode) {
    if (m_busy) {
        return;
    }
    m_passwordMode = passwordMode;
    m_codeSent = false;
    m_message.reset();
    m_password->clear();
    m_code->clear();
    showError(m_emailError, std::nullopt);
    showError(m_passwordError, std::nullopt);
    showError(m_codeError, std::nullopt);
    render();
    // The control that ran the switch may have gone (the code block hides).
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !focused->isVisible() || !isAncestorOf(focused)) {
        m_email->setFocus(Qt::OtherFocusReason);
    }
}

// Only the first show moves the focus, so hiding and showing the window again leaves the user's
// place alone.
void LedgraNativeLoginApp::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        m_email->setFocus(Qt::OtherFocusReason);
    }
}

// The fields are tried from top to bottom and the first with an error gets the focus. isHidden()
// reads the label's own flag, while the parent's isVisible() leaves out a field whose whole block
// is hidden in the current mode.
void LedgraNativeLoginApp::focusFailingField() {
    for (QLabel *error : {m_emailError, m_passwordError, m_codeError}) {
        if (!error->isHidden() && error->parentWidget()->isVisible()) {
            QLineEdit *edit = error == m_emailError ? m_email : error == m_passwordError ? m_password : m_code;
            edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Every field that counts is checked even after one has failed, so an empty form in password mode
// shows both errors at once. Before a code has been sent, only the address counts.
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

// Both Enter and the main button lead here, and Enter does not pass through the handler that
// render() removes, so the busy test is needed here as well.
void LedgraNativeLoginApp::submit() {
    if (m_busy) {
        return;
    }
    if (!validate()) {
        focusFailingField();
        return;
    }
    m_busy = true;
    m_message.reset();
    render();
    // Mode and address are captured as they are at the start. The sent-code flag in particular can
    // change during run(), and the closing handler needs its earlier value.
    const bool passwordMode = m_passwordMode;
    const QString email = m_email->text();
    const bool codeSent = m_codeSent;
    spawnGuarded(
        m_alive.token(), run(passwordMode, m_codeSent, Texts{email, m_password->text(), m_code->text()}),
        [this, passwordMode, email](const std::exception_ptr &failure) { showFailure(failure, passwordMode, email); },
        [this, passwordMode, codeSent] {
            // Only this handler ends the busy state. render() has to come before the focus,
            // because a disabled or hidden field cannot take it, and the code field may only just
            // have become visible.
            m_busy = false;
            render();
            focusAfterAttempt(passwordMode, codeSent);
        });
}

void LedgraNativeLoginApp::focusAfterAttempt(bool passwordMode, bool codeWasSent) {
    // Back to the field the user has to change, or on to the one that comes next.
    if (passwordMode) {
        m_password->setFocus(Qt::OtherFocusReason);
    } else if (codeWasSent || m_codeSent) {
        m_code->setFocus(Qt::OtherFocusReason);
    } else {
        m_email->setFocus(Qt::OtherFocusReason);
    }
}

// The texts are taken by value because the coroutine goes on after submit() has returned. Token
// and client are copied into its frame for the same reason, so the awaited call does not depend on
// the widget's own members.
QCoro::Task<void> LedgraNativeLoginApp::run(bool passwordMode, bool codeSent, Texts texts) {
    const ResumeToken alive = m_alive.token();
    const LedgraNativeLoginClient client = m_client;
    if (passwordMode) {
        // An exception leaves run() here, so the field is cleared only after a success; a failed
        // attempt keeps what was typed unless showFailure() clears it.
        co_await resumeIn(alive, client.password(texts.email, texts.password));
        m_password->clear();
    } else if (codeSent) {
        co_await resumeIn(alive, client.verifyCode(texts.email, texts.code));
        m_code->clear();
    } else {
        co_await resumeIn(alive, client.sendCode(texts.email));
        // Reached also when the backend hid that the account is unknown, which is why the message
        // speaks of an account that may exist.
        m_codeSent = true;
        m_message = kCodeSent;
    }
}

// Help is offered only for password attempts. If the browser opened, the password is cleared and
// no message is shown; otherwise, also for a refusal of another kind, the ordinary failure text
// appears.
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

// The tip names what a click will do, while the icon shows the present state: with the password
// hidden, the tip offers to show it and the icon is the crossed-out one.
void LedgraNativeLoginApp::setPasswordHidden(bool hidden) {
    m_passwordHidden = hidden;
    m_password->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    const QString tip = hidden ? QStringLiteral("Afficher le mot de passe") : QStringLiteral("Masquer le mot de passe");
    m_passwordToggle->setToolTip(tip);
    m_passwordToggle->setAccessibleName(tip);
    m_passwordToggle->setIcon(
        ledgraIcon(hidden ? LedgraAppIcon::visibilityOff : LedgraAppIcon::visibility, m_theme.colors().muted));
}

// Derives the whole form from the state and may be called at any time once the widgets exist. Code
// that changes the mode, the flags or the message has to call it afterwards, or the form keeps
// showing the old state.
void LedgraNativeLoginApp::render() {
    m_codeChip->setChecked(!m_passwordMode);
    m_passwordChip->setChecked(m_passwordMode);
    m_codeChip->setEnabled(!m_busy);
    m_passwordChip->setEnabled(!m_busy);
    // The address stays locked once a code has been sent, so that the code is verified against the
    // address it was requested for.
    m_email->setEnabled(!m_busy && !m_codeSent);
    m_passwordBlock->setVisible(m_passwordMode);
    m_password->setEnabled(!m_busy);
    m_passwordToggle->setEnabled(!m_busy);
    m_codeBlock->setVisible(!m_passwordMode && m_codeSent);
    m_code->setEnabled(!m_busy);
    m_changeAddress->setEnabled(!m_busy);
    m_messageLabel->setText(m_message.value_or(QString()));
    // The style follows from the text itself: anything other than the failure text is shown as
    // information.
    ledgraSetRole(m_messageLabel, m_message == kFailure ? LedgraRole::failure : LedgraRole::information);
    m_messageLabel->setVisible(m_message.has_value());
    m_submit->setLabel(m_passwordMode || m_codeSent ? QStringLiteral("Se connecter")
                                                    : QStringLiteral("Recevoir un code"));
    if (m_busy) {
        m_submit->setOnPressed({});
        m_useOrvane->setOnPressed({});
        // Only the first render of an attempt starts the spinner; a further one while busy must
        // not throw it back to angle 0.
        if (!m_spinnerTimer->isActive()) {
            m_spinnerAngle = 0;
            m_submit->content()->setIcon(ledgraSpinnerIcon(0));
            m_spinnerTimer->start();
        }
    } else {
        m_submit->setOnPressed([this] { submit(); });
        m_useOrvane->setOnPressed([this] { switchMode(true); });
        // The timer stops before the icon is restored, so no later tick can put the spinner back.
        m_spinnerTimer->stop();
        m_submit->content()->setIcon(ledgraIcon(LedgraAppIcon::signIn));
    }
}

} // namespace ledgra
