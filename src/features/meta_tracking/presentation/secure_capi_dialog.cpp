/*
 * Asks for a Conversions API key, hands it to the pixel repository and closes once the backend has
 * answered with a configuration. The button and the field's submit signal both lead to validate,
 * which empties the field and starts connectWith. Success stores the returned configuration and
 * accepts the dialog, while failure shows a fixed message and leaves it open for another try.
 * setWorking switches the controls between the two states, and the field is emptied again on the
 * ways out.
 */
#include "features/meta_tracking/presentation/secure_capi_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_status_line.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ledgra {

SecureCapiDialog::SecureCapiDialog(std::shared_ptr<WorkspacePixelRepository> pixels,
                                   WorkspacePixelConfiguration configuration, QWidget *anchor)
    : LedgraDialog(QStringLiteral("Connecter Conversions API"), anchor, kContentWidth), m_pixels(std::move(pixels)),
      m_configuration(std::move(configuration)) {
    setObjectName(QStringLiteral("secureCapiDialog"));
    body()->addWidget(ledgraPlainLabel(
        QStringLiteral("Utilisez la clé CAPI du même dataset. Le coffre serveur la conserve sans la réafficher."), this,
        {.objectName = QStringLiteral("capi-explanation")}));

    m_key = new LedgraFieldRow({.objectName = QStringLiteral("capi-key"), .label = QStringLiteral("Clé Conversions API")},
                               this);
    QLineEdit *edit = m_key->lineEdit();
    edit->setEchoMode(QLineEdit::Password);
    edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                              Qt::ImhHiddenText);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setDragEnabled(false);
    edit->setAcceptDrops(false);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    // The text is read only at validation: nothing listens to the typing.
    connect(m_key, &LedgraFieldRow::submitted, this, [this] { validate(); });
    body()->addWidget(m_key);

    m_error = new LedgraStatusLine(this);
    m_error->setObjectName(QStringLiteral("capi-error"));
    body()->addWidget(m_error);

    m_cancel = new LedgraActionButton(QIcon(), QStringLiteral("Annuler"), LedgraActionStyle::text);
    m_cancel->setObjectName(QStringLiteral("capi-cancel"));
    m_connect = new LedgraActionButton(ledgraIcon(QStringLiteral("verified_user")),
                                       QStringLiteral("Valider et connecter"), LedgraActionStyle::filled);
    m_connect->setObjectName(QStringLiteral("capi-connect"));
    actions()->addWidget(m_cancel);
    actions()->addWidget(m_connect);
    // Also gives the two buttons their first actions, which the constructor sets nowhere else.
    setWorking(false);
}

SecureCapiDialog::~SecureCapiDialog() {
    // The running work holds tokens from here and its callbacks capture this dialog, so the tokens
    // are invalidated before anything is torn down.
    m_alive.invalidate();
    clearKey();
}

QLineEdit *SecureCapiDialog::keyEdit() const {
    return m_key->lineEdit();
}

void SecureCapiDialog::clearKey() {
    // setText() also drops the field's undo history, which holds what was typed.
    m_key->setText(QString());
}

void SecureCapiDialog::setWorking(bool working) {
    setBusy(working);
    m_key->setEnabled(!working);
    // An empty function takes the action away while the work runs; going back to idle installs it
    // again.
    m_cancel->setOnPressed(working ? std::function<void()>() : std::function<void()>([this] { reject(); }));
    m_connect->setLabel(working ? QStringLiteral("Vérification…") : QStringLiteral("Valider et connecter"));
    m_connect->setOnPressed(working ? std::function<void()>() : std::function<void()>([this] { validate(); }));
}

void SecureCapiDialog::validate() {
    // The submit signal stays connected while the work runs, so this guard, not the button's
    // missing action, stops a second hand-off.
    if (isBusy()) {
        return;
    }
    // Surrounding spaces from a paste are dropped; a text of spaces alone becomes empty and
    // nothing is sent.
    QString key = m_key->text().trimmed();
    if (key.isEmpty()) {
        return;
    }
    setWorking(true);
    m_error->clearStatus();
    // Out of the field before anything is sent.
    clearKey();
    spawnGuarded(
        m_alive.token(), connectWith(std::move(key)),
        [this](const QString &) {
            clearKey();
            m_error->showStatus(LedgraStatusLine::Kind::error, kFailed);
        },
        [this] { setWorking(false); });
}

QCoro::Task<void> SecureCapiDialog::connectWith(QString key) {
    const ResumeToken alive = m_alive.token();
    QCoro::Task<WorkspacePixelConfiguration> handing = m_pixels->connectCapi(m_configuration, std::move(key));
    // If this throws, the lines below are skipped: the stored result stays as it was and the
    // dialog isn't accepted.
    const WorkspacePixelConfiguration connected = co_await resumeIn(alive, std::move(handing));
    // Stored before accept(), so whoever reacts to the dialog closing already finds the result.
    m_connected = connected;
    setWorking(false);
    accept();
}

void SecureCapiDialog::done(int result) {
    clearKey();
    LedgraDialog::done(result);
}

void SecureCapiDialog::closeEvent(QCloseEvent *event) {
    // The base class decides first, because it may refuse to close; a dialog that stays open keeps
    // what was typed.
    LedgraDialog::closeEvent(event);
    if (event->isAccepted()) {
        clearKey();
    }
}

void SecureCapiDialog::hideEvent(QHideEvent *event) {
    // Covers a dialog hidden without done() or an accepted close event; emptying an empty field
    // again does no harm.
    clearKey();
    LedgraDialog::hideEvent(event);
}

} // namespace ledgra
