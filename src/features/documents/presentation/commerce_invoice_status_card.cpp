/*
 * Shows the invoicing state of a workspace's application purchases, read by a remote call, in one
 * card. The constructor builds the labels, renders the empty state and starts the first read;
 * refresh() starts later ones and load() carries them out. load() changes m_status, m_error and
 * m_busy and then calls render(), which derives what is visible from those three. The changing
 * texts come from lines(), so that accessor and the screen share their wording.
 */
#include "features/documents/presentation/commerce_invoice_status_card.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_labels.h"

#include <QLabel>
#include <QVBoxLayout>


namespace ledgra {

namespace {

// Labels start empty: fixed sentences are set once in the constructor, changing ones in render().
QLabel *line(QWidget *parent, const QString &objectName, std::optional<LedgraRole> role = std::nullopt) {
    return ledgraPlainLabel({}, parent, {.objectName = objectName, .role = role});
}

} // namespace

CommerceInvoiceStatusCard::CommerceInvoiceStatusCard(QString workspaceId, LedgraRemoteTransport &transport,
                                                     QWidget *parent)
    : QWidget(parent), m_workspaceId(std::move(workspaceId)), m_transport(transport) {
    setObjectName(QStringLiteral("commerce-invoice-status"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new LedgraCard(QStringLiteral("Factures des achats d’applications"), this);
    outer->addWidget(m_card);

    m_errorLabel = line(m_card, QStringLiteral("commerce-status-error"), LedgraRole::error);
    m_card->body()->addWidget(m_errorLabel);
    m_figures = new QWidget(m_card);
    auto *figures = new QVBoxLayout(m_figures);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(6);
    m_enabled = line(m_figures, QStringLiteral("commerce-status-enabled"));
    m_notice = line(m_figures, QStringLiteral("commerce-status-notice"), LedgraRole::note);
    // lines() reads this text back from the label, as it does for the pause, warning and WhatsApp
    // sentences, so each wording is written in one place.
    m_notice->setText(
        QStringLiteral("Les coordonnées CEO sont reprises. Les essais gratuits ne déclenchent pas de facture payée."));
    m_counts = line(m_figures, QStringLiteral("commerce-status-jobs"));
    m_emails = line(m_figures, QStringLiteral("commerce-status-emails"));
    m_emailPaused = line(m_figures, QStringLiteral("commerce-status-email-paused"), LedgraRole::note);
    m_emailPaused->setText(
        QStringLiteral("Envoi automatique par e-mail en pause. Les factures restent archivées dans Ledgra."));
    m_warning = line(m_figures, QStringLiteral("commerce-status-warning"), LedgraRole::error);
    m_warning->setText(QStringLiteral("Des opérations nécessitent une vérification."));
    m_whatsapp = line(m_figures, QStringLiteral("commerce-status-whatsapp"), LedgraRole::note);
    m_whatsapp->setText(QStringLiteral("WhatsApp : modèle de facture à configurer et faire approuver avant envoi."));
    figures->addWidget(m_enabled);
    figures->addWidget(m_notice);
    figures->addSpacing(8);
    figures->addWidget(m_counts);
    figures->addWidget(m_emails);
    figures->addWidget(m_emailPaused);
    figures->addWidget(m_warning);
    figures->addWidget(m_whatsapp);
    m_card->body()->addWidget(m_figures);

    m_refresh = new LedgraActionButton(ledgraIcon(QStringLiteral("refresh")), QStringLiteral("Actualiser"),
                                       LedgraActionStyle::text, m_card);
    m_refresh->setObjectName(QStringLiteral("commerce-status-refresh"));
    m_refresh->setOnPressed([this] { refresh(); });
    auto *actions = new QHBoxLayout;
    actions->addWidget(m_refresh);
    actions->addStretch(1);
    m_card->body()->addLayout(actions);

    // Must follow the creation of the widgets, since render() touches them. With neither status
    // nor error yet, it hides the card.
    render();
    refresh();
}

// load() runs up to its first suspension as soon as it is called, so m_busy is set before control
// returns to the event loop and a second press is ignored. The sink clears m_busy because an error
// leaving load() would otherwise block later refreshes.
void CommerceInvoiceStatusCard::refresh() {
    if (m_busy) {
        return;
    }
    spawnGuarded(m_alive.token(), load(), ErrorSink([this](const QString &) {
                     m_error = kUnavailable;
                     m_busy = false;
                     render();
                 }));
}

QCoro::Task<void> CommerceInvoiceStatusCard::load() {
    const ResumeToken alive = m_alive.token();
    m_busy = true;
    // Clearing the error before the wait brings the figures of an earlier read back on screen; on
    // a first read the card stays hidden.
    m_error.reset();
    render();
    std::optional<QString> failure;
    try {
        QCoro::Task<Json> reading =
            m_transport.rpc(RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("read_commerce_invoice_status_v1")},
                            Json{{"p_workspace_id", m_workspaceId.toStdString()}});
        const Json reply = co_await resumeIn(alive, std::move(reading));
        // Assigned only once the reply has parsed, so a failed read leaves the previous status
        // whole.
        m_status = CommerceInvoiceStatus::fromReply(reply);
    } catch (const ResumeAbandoned &) {
        // Must get past the catch-all below: swallowing it would let the code after the try write
        // to members of a card that may be gone.
        throw;
    } catch (...) {
        // Every failure reads the same; the earlier figures stay behind the error.
        failure = kUnavailable;
    }
    m_error = failure;
    m_busy = false;
    render();
}

QStringList CommerceInvoiceStatusCard::lines() const {
    if (m_error) {
        return {*m_error};
    }
    if (!m_status) {
        return {};
    }
    const CommerceInvoiceStatus &s = *m_status;
    QStringList texts;
    // render() picks texts by position: 0 for this sentence, 2 for the counts, 3 for the e-mails.
    // The optional sentences come after these four, so their absence shifts no index; a new line
    // placed earlier would.
    texts << (s.enabled ? QStringLiteral("Émission automatique après validation du paiement.")
                        : QStringLiteral("Émission automatique en pause."));
    texts << m_notice->text();
    texts << QStringLiteral("PDF archivés : %1 · Coordonnées attendues : %2 · Paiements attendus : %3")
                 .arg(s.complete)
                 .arg(s.pendingCustomer)
                 .arg(s.pendingPayment);
    texts << QStringLiteral("E-mails acceptés par le fournisseur : %1").arg(s.emailAccepted);
    if (!s.emailEnabled) {
        texts << m_emailPaused->text();
    }
    if (s.needsChecking()) {
        texts << m_warning->text();
    }
    if (!s.whatsappReady) {
        texts << m_whatsapp->text();
    }
    return texts;
}

void CommerceInvoiceStatusCard::render() {
    m_card->setVisible(m_status.has_value() || m_error.has_value());
    m_refresh->setEnabled(!m_busy);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_figures->setVisible(!m_error && m_status);
    // Past this point lines() holds at least four texts. In the error case it holds one, and at(2)
    // would be out of range.
    if (m_error || !m_status) {
        return;
    }
    const CommerceInvoiceStatus &s = *m_status;
    const QStringList texts = lines();
    m_enabled->setText(texts.constFirst());
    m_counts->setText(texts.at(2));
    m_emails->setText(texts.at(3));
    m_emailPaused->setVisible(!s.emailEnabled);
    m_warning->setVisible(s.needsChecking());
    m_whatsapp->setVisible(!s.whatsappReady);
}

} // namespace ledgra
