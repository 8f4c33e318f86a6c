/*
 * Shows one proposal and sends the approval or the refusal of it. The constructor lays out the
 * proposal's texts; after that refresh() derives the state of the controls from three facts:
 * whether the dialog is busy, whether a decision was sent and whether the check box is ticked.
 * confirm() validates, marks the decision as sent and starts sendDecision(), which closes the
 * dialog on success. A failure leaves it open with a message, and as the sent mark is not taken
 * back, one dialog starts at most one request.
 */
#include "features/physical_offers/presentation/physical_offer_decision_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/catalog_glass_surface.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_status_line.h"
#include "features/physical_offers/application/physical_offer_messages.h"

#include <QCheckBox>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

namespace {

QString titleOf(bool approve) {
    return approve ? QStringLiteral("Valider et activer les correspondances")
                   : QStringLiteral("Refuser la proposition");
}

} // namespace

// The title is chosen from the parameter because the base class is initialised before m_approve.
// The body reads m_proposal, since the parameter has been moved from.
PhysicalOfferDecisionDialog::PhysicalOfferDecisionDialog(QString workspaceId, QString businessProfileId,
                                                         PhysicalOfferProposal proposal,
                                                         std::shared_ptr<PhysicalOfferReviewRepository> repository,
                                                         bool approve, PhysicalOfferScreenServices services,
                                                         QWidget *anchor)
    : LedgraDialog(titleOf(approve), anchor, kContentWidth), m_workspaceId(std::move(workspaceId)),
      m_businessProfileId(std::move(businessProfileId)), m_proposal(std::move(proposal)),
      m_repository(std::move(repository)), m_approve(approve), m_services(std::move(services)) {
    setObjectName(QStringLiteral("physical-offer-decision-dialog"));
    CatalogGlassSurface::frame(this);
    // The title row closes through the same method as the button below, so both respect the busy
    // state and report the same result codes.
    titleRow()->setOnClose([this] { closeWithSentFlag(); });

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("physical-offer-decision-content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    QFont strong = font();
    strong.setPixelSize(16);
    strong.setWeight(QFont::DemiBold);
    column->addWidget(ledgraPlainLabel(m_proposal.articleName() + QStringLiteral(" · unité : ") + m_proposal.baseUnit(),
                                       content, {.objectName = QStringLiteral("physical-offer-decision-article"),
                                                 .font = strong}));
    column->addWidget(ledgraPlainLabel(QStringLiteral("Stock commun : ") + m_proposal.stockLocationLabel(), content));
    // The stock's currency is taken from the base article's own snapshot rows. When none of them
    // holds a text code, the label says "À vérifier" and the dialog still works.
    auto *currency = ledgraPlainLabel(
        QStringLiteral("Devise du stock : ") +
            m_proposal.offerCurrency(m_proposal.articleCatalogItemId()).value_or(QStringLiteral("À vérifier")) +
            QStringLiteral(" · prix de vente conservés"),
        content, {.objectName = QStringLiteral("physical-offer-decision-currency")});
    currency->setToolTip(QStringLiteral("Les quantités sont communes. Chaque offre garde son prix et sa devise de "
                                        "vente. Les coûts restent dans la devise du stock, sans conversion "
                                        "automatique."));
    column->addWidget(currency);
    // One label for each offer. With six pieces and the base unit "pièce", its second line reads
    // like "Nord · EUR → 6 pièce(s) / offre".
    for (const PhysicalOfferSpec &offer : m_proposal.offers()) {
        column->addWidget(ledgraPlainLabel(
            m_proposal.offerLabel(offer.catalogItemId) + QLatin1Char('\n') +
                m_proposal.offerShops(offer.catalogItemId) + QStringLiteral(" · ") +
                m_proposal.offerCurrency(offer.catalogItemId).value_or(QStringLiteral("—")) + QStringLiteral(" → ") +
                QString::number(offer.piecesPerOffer) + QLatin1Char(' ') + m_proposal.baseUnit() +
                QStringLiteral("(s) / offre"),
            content, {.objectName = QStringLiteral("physical-offer-decision-offer-") + offer.catalogItemId}));
    }
    // The check box is made only for an approval, so every use of m_verified elsewhere has to
    // allow for its absence.
    if (m_approve) {
        column->addWidget(ledgraPlainLabel(QStringLiteral("Les nouveaux mouvements utiliseront l’article de base. Les "
                                                          "factures et mouvements antérieurs sont conservés."),
                                           content, {.role = LedgraRole::note}));
        m_verified = new QCheckBox(QStringLiteral("J’ai vérifié les fiches, les boutiques, le stock commun et le "
                                                  "nombre de pièces par offre."),
                                   content);
        m_verified->setObjectName(QStringLiteral("physical-offer-verified"));
        connect(m_verified, &QCheckBox::toggled, this, [this] { refresh(); });
        column->addWidget(m_verified);
    }
    m_reason = new LedgraFieldRow({.objectName = QStringLiteral("physical-offer-decision-reason"),
                                   .label = QStringLiteral("Motif de la décision"),
                                   .maxLength = kMaxReasonLength,
                                   .lines = 2},
                                  content);
    column->addWidget(m_reason);
    m_error = new LedgraStatusLine(content);
    m_error->setObjectName(QStringLiteral("physical-offer-decision-error"));
    column->addWidget(m_error);
    column->addStretch(1);

    auto *scroll = physicalOfferGlassScroll(content, QStringLiteral("physical-offer-decision-scroll"), this);
    // The scroll area asks for the content's height up to 420 pixels: content of 300 gets 300,
    // content of 700 gets 420 and scrolls.
    scroll->setMinimumHeight(qMin(content->sizeHint().height(), 420));
    body()->addWidget(scroll, 1);

    m_close = new LedgraActionButton(ledgraIcon(QStringLiteral("close")), QStringLiteral("Fermer"),
                                     LedgraActionStyle::text, this);
    m_close->setObjectName(QStringLiteral("physical-offer-decision-close"));
    actions()->addWidget(m_close);
    m_spinner = new LedgraBusySpinner(this, LedgraBusySpinner::kSmall);
    m_spinner->hide();
    actions()->addWidget(m_spinner);
    m_confirm = new LedgraActionButton(ledgraIcon(QStringLiteral("check")),
                                       m_approve ? QStringLiteral("Valider et activer")
                                                 : QStringLiteral("Confirmer le refus"),
                                       LedgraActionStyle::filled, this);
    m_confirm->setObjectName(QStringLiteral("physical-offer-decision-confirm"));
    actions()->addWidget(m_confirm);
    // Connected once all the widgets that refresh() touches exist. The direct call after it sets
    // the first state, in which an approval cannot be confirmed before the tick.
    connect(this, &LedgraDialog::busyChanged, this, [this] { refresh(); });
    refresh();
}

PhysicalOfferDecisionDialog::~PhysicalOfferDecisionDialog() = default;

QString PhysicalOfferDecisionDialog::errorText() const {
    return m_error->text();
}

void PhysicalOfferDecisionDialog::refresh() {
    const bool busy = isBusy();
    // The inputs are locked by m_sent, not by busy, so they stay locked after a failure: what is
    // on screen remains what was sent.
    if (m_verified) {
        m_verified->setEnabled(!m_sent);
    }
    m_reason->setEnabled(!m_sent);
    // An empty handler takes the button's action away while the request runs; the next refresh()
    // after it gives the action back.
    if (busy) {
        m_close->setOnPressed({});
    } else {
        m_close->setOnPressed([this] { closeWithSentFlag(); });
    }
    // A refusal counts as ticked from the start and needs only the reason, which confirm() checks
    // on the press.
    const bool ticked = !m_approve || (m_verified && m_verified->isChecked());
    if (!busy && !m_sent && ticked) {
        m_confirm->setOnPressed([this] { confirm(); });
    } else {
        m_confirm->setOnPressed({});
    }
    m_confirm->content()->setIcon(busy ? QIcon() : ledgraIcon(QStringLiteral("check")));
    m_spinner->setVisible(busy);
}

// Does nothing while a request runs. Otherwise the result code tells the opener whether a decision
// left this dialog, which matters after a failure because the backend may still have applied it.
void PhysicalOfferDecisionDialog::closeWithSentFlag() {
    if (isBusy()) {
        return;
    }
    done(m_sent ? physicalOfferClosedAfterSend : physicalOfferClosedUnsent);
}

// Tests the same conditions as refresh() again, so a call that does not come from an enabled
// button cannot send twice or skip the tick.
void PhysicalOfferDecisionDialog::confirm() {
    if (isBusy() || m_sent || (m_approve && !(m_verified && m_verified->isChecked()))) {
        return;
    }
    // The same limit as in the repository's decide(), tested before m_sent is set. If it were left
    // to decide(), a reason that is too short would use up the dialog's only attempt; here the
    // user can correct it.
    if (m_reason->text().trimmed().size() < PhysicalOfferReviewRepository::kMinimumReasonLength) {
        m_error->showStatus(LedgraStatusLine::Kind::error, QStringLiteral("Indiquez le motif de votre décision."));
        return;
    }
    // Set before the call starts and not reset on failure. After a time-out the outcome is
    // unknown, so this dialog offers no second try.
    m_sent = true;
    m_error->clearStatus();
    setBusy(true);
    refresh();
    // The callbacks may run after the dialog has been destroyed. The QPointer is null by then,
    // where a captured this would dangle.
    const QPointer<PhysicalOfferDecisionDialog> self(this);
    spawnGuarded(
        m_alive.token(), sendDecision(),
        FailureSink([self](const std::exception_ptr &failure) {
            // physicalOfferError() turns a known backend code into its sentence and a time-out
            // into the default one, which asks the user to refresh and check.
            if (self) {
                self->m_error->showStatus(LedgraStatusLine::Kind::error, physicalOfferError(failure));
            }
        }),
        [self] {
            // sendDecision() clears the busy state itself only on success. After an exception this
            // is the place that clears it, so that the dialog can be closed again.
            if (self) {
                self->setBusy(false);
            }
        });
}

// The reason goes out as typed, since decide() trims it. Exceptions are not caught here; they
// travel to the failure sink given in confirm().
QCoro::Task<void> PhysicalOfferDecisionDialog::sendDecision() {
    const ResumeToken alive = m_alive.token();
    QCoro::Task<void> call =
        m_repository->decide(m_workspaceId, m_businessProfileId, m_proposal.id(), m_approve, m_reason->text());
    // Limits the wait to kRemoteLimit, as the repository sets no time-out of its own. The system
    // clock stands in when the services carry none.
    QCoro::Task<void> bounded =
        withTimeout(std::move(call), PhysicalOfferScreenServices::kRemoteLimit, kPhysicalOfferDefaultError,
                    m_services.clock ? *m_services.clock : systemClock());
    // The lines below use the dialog's members, so resumption is tied to the alive token taken at
    // the start.
    co_await resumeIn(alive, std::move(bounded));
    // Reached only when the call succeeded; an exception skips both lines and the dialog stays
    // open with its error.
    setBusy(false);
    accept();
}

} // namespace ledgra
