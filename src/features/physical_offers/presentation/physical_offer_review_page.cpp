/*
 * Loads the physical offer proposals and the brand's catalog, shows one card per proposal and
 * opens the dialogs that create or decide one. Each load goes from startLoad to load, which fills
 * local lists, swaps them into the members and rebuilds the cards; a final callback then clears
 * m_loading and calls refresh. refresh derives the handlers and the visible notes from m_loading,
 * m_error and the proposals, so it must follow each change of these. A dialog that answers true
 * leads back to reload, so the cards change only through a new read.
 */
#include "features/physical_offers/presentation/physical_offer_review_page.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/physical_offers/application/physical_offer_messages.h"
#include "features/physical_offers/presentation/physical_offer_decision_dialog.h"
#include "features/physical_offers/presentation/physical_offer_proposal_dialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

namespace {

// approved() has three states: empty while the proposal awaits its decision, then true or false.
// The emptiness test must come first, since the second line dereferences the value.
QString statusOf(const PhysicalOfferProposal &proposal) {
    if (!proposal.approved()) {
        return QStringLiteral("À valider");
    }
    return *proposal.approved() ? QStringLiteral("Validé et actif") : QStringLiteral("Refusé");
}

} // namespace

PhysicalOfferReviewPage::PhysicalOfferReviewPage(QString workspaceId, QString businessProfileId,
                                                 std::shared_ptr<CatalogAdministrationRepository> catalog,
                                                 std::shared_ptr<PhysicalOfferReviewRepository> repository,
                                                 PhysicalOfferScreenServices services, QWidget *parent)
    : QWidget(parent), m_workspaceId(std::move(workspaceId)), m_businessProfileId(std::move(businessProfileId)),
      m_catalog(std::move(catalog)), m_repository(std::move(repository)), m_services(std::move(services)) {
    setObjectName(QStringLiteral("physical-offers-page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);

    auto *bar = new QHBoxLayout();
    bar->setSpacing(8);
    auto *back = new LedgraActionButton(ledgraIcon(QStringLiteral("chevron_left")), QStringLiteral("Catalogue"),
                                        LedgraActionStyle::text, this);
    back->setObjectName(QStringLiteral("physical-offers-back"));
    back->setOnPressed([this] { emit backRequested(); });
    bar->addWidget(back);
    bar->addStretch(1);
    m_refresh = new LedgraActionButton(ledgraIcon(QStringLiteral("refresh")), QStringLiteral("Actualiser"),
                                       LedgraActionStyle::text, this);
    m_refresh->setObjectName(QStringLiteral("physical-offers-refresh"));
    bar->addWidget(m_refresh);
    column->addLayout(bar);

    // The title wraps before the button loses its label on a narrow window.
    auto *heading = new QHBoxLayout();
    heading->setSpacing(12);
    heading->addWidget(ledgraPlainLabel(QStringLiteral("Articles physiques et offres"), this,
                                        {.objectName = QStringLiteral("physical-offers-title"),
                                         .font = LedgraTypography::font(LedgraTextRole::headlineSmall)}),
                       1);
    m_prepare = new LedgraActionButton(ledgraIcon(QStringLiteral("add")), QStringLiteral("Préparer un regroupement"),
                                       LedgraActionStyle::filled, this);
    m_prepare->setObjectName(QStringLiteral("physical-offers-prepare"));
    m_prepare->setTooltipText(QStringLiteral("Choisir un article de base, les offres et le nombre de pièces de "
                                             "chacune. Une proposition seule ne modifie pas le stock."));
    heading->addWidget(m_prepare, 0, Qt::AlignVCenter);
    column->addLayout(heading);

    m_progress = new LedgraThinBar(this);
    m_progress->setObjectName(QStringLiteral("physical-offers-progress"));
    column->addWidget(m_progress);
    m_errorLine = new LedgraStatusLine(this);
    m_errorLine->setObjectName(QStringLiteral("physical-offers-error"));
    column->addWidget(m_errorLine);
    m_empty = ledgraPlainLabel(QStringLiteral("Aucune correspondance proposée. Le propriétaire confirme chaque "
                                              "regroupement avant activation."),
                               this, {.objectName = QStringLiteral("physical-offers-empty"), .role = LedgraRole::note});
    column->addWidget(m_empty);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("physical-offers-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With the horizontal bar off and the widget resizable, the cards follow the viewport's width
    // and scroll only vertically.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cards = new QWidget(scroll);
    m_cards->setObjectName(QStringLiteral("physical-offers-cards"));
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(12);
    // This stretch keeps the cards at the top and must stay the last item of the layout:
    // rebuildCards removes everything before it and inserts the new cards ahead of it.
    m_cardsLayout->addStretch(1);
    scroll->setWidget(m_cards);
    column->addWidget(scroll, 1);

    m_refresh->setOnPressed([this] { reload(); });
    m_prepare->setOnPressed([this] { openProposal(); });
    // The first load comes last because its refresh touches the buttons, the bar, the error line
    // and the empty note created above. It calls startLoad directly: m_loading starts as true, so
    // reload would return without doing anything.
    startLoad();
}

PhysicalOfferReviewPage::~PhysicalOfferReviewPage() = default;

// The clock given with the services wins over the system clock. load uses it for its time limits.
LedgraClock &PhysicalOfferReviewPage::clock() const {
    return m_services.clock ? *m_services.clock : systemClock();
}

void PhysicalOfferReviewPage::reload() {
    if (!m_loading) {
        startLoad();
    }
}

// Marks the page as loading and clears the old error before the read starts, so refresh withdraws
// the actions for the whole load. Callers go through reload, which keeps two loads from
// overlapping; the constructor is the one exception.
void PhysicalOfferReviewPage::startLoad() {
    const ResumeToken ticket = m_requests.next();
    m_loading = true;
    m_error.reset();
    refresh();
    // The callbacks can outlive the page, so they reach it through a QPointer, which turns null
    // when the page is destroyed.
    const QPointer<PhysicalOfferReviewPage> self(this);
    spawnGuarded(ticket, load(ticket), FailureSink([self](const std::exception_ptr &failure) {
                     // Only the message is stored here. The last callback shows it, through
                     // refresh.
                     if (self) {
                         self->m_error = physicalOfferError(failure);
                     }
                 }),
                 [self] {
                     if (self) {
                         self->m_loading = false;
                         self->refresh();
                     }
                 });
}

// Reads the proposals, then the catalog page by page, and touches the members only at the end. An
// exception from a read or a check leaves the previous proposals, articles and cards as they were
// and reaches startLoad's failure callback.
QCoro::Task<void> PhysicalOfferReviewPage::load(ResumeToken ticket) {
    // The repositories and ids are copied into the coroutine, so the reads that follow a
    // suspension do not go through the page's members.
    const std::shared_ptr<PhysicalOfferReviewRepository> repository = m_repository;
    const std::shared_ptr<CatalogAdministrationRepository> catalog = m_catalog;
    const QString workspaceId = m_workspaceId;
    const QString businessProfileId = m_businessProfileId;
    LedgraClock &limitClock = clock();
    const auto limit = PhysicalOfferScreenServices::kRemoteLimit;

    // The limit applies to each read, not to the whole load: the proposals and three catalog pages
    // may take up to four times the limit in total.
    QCoro::Task<std::vector<PhysicalOfferProposal>> read = withTimeout(
        repository->read(workspaceId, businessProfileId), limit, kPhysicalOfferDefaultError, limitClock);
    std::vector<PhysicalOfferProposal> proposals = co_await resumeIn(ticket, std::move(read));

    std::vector<CatalogRecord> kept;
    QSet<QString> seen;
    std::optional<CatalogItemId> cursor;
    for (;;) {
        QCoro::Task<RepositoryPage<CatalogRecord>> list =
            withTimeout(catalog->list(cursor, BusinessProfileId(businessProfileId), WorkspaceId(workspaceId), {}),
                        limit, kPhysicalOfferDefaultError, limitClock);
        const RepositoryPage<CatalogRecord> page = co_await resumeIn(ticket, std::move(list));
        // The checks run on every record, before the filter, so a repeated id or a record of
        // another workspace or profile fails the load even when the item is inactive or not a
        // physical product.
        for (const CatalogRecord &record : page.items()) {
            const CatalogItem &item = record.item();
            if (seen.contains(item.id().value()) || item.workspaceId().value() != workspaceId ||
                item.businessProfileId().value() != businessProfileId) {
                throw FormatException(QStringLiteral("Catalogue non vérifié."));
            }
            seen.insert(item.id().value());
            if (item.isActive() && item.kind() == CatalogItemKind::physicalProduct) {
                kept.push_back(record);
            }
        }
        if (!page.hasMore()) {
            break;
        }
        const std::optional<QString> &next = page.nextCursor();
        // Another page needs a cursor that differs from the one just sent, since the same cursor
        // would ask for the same page again. The size check counts all records seen, not just the
        // kept ones, and applies only when more pages follow: with 2000 seen the loop reads on,
        // with 2001 it throws.
        if (!next || (cursor && cursor->value() == *next) || seen.size() > kMaxArticles) {
            throw FormatException(QStringLiteral("Catalogue trop volumineux ou incomplet."));
        }
        cursor = CatalogItemId(*next);
    }
    // Names compare in lower case by character code, not by language rules, so "étui" comes after
    // "zinc". Names that differ only in case keep their catalog order.
    std::stable_sort(kept.begin(), kept.end(), [](const CatalogRecord &a, const CatalogRecord &b) {
        return a.item().name().toLower() < b.item().name().toLower();
    });

    // Nothing suspends from here on, so the proposals, the articles and the cards change together.
    m_proposals = std::move(proposals);
    m_articles = std::move(kept);
    rebuildCards();
}

// Replaces all cards with one per proposal, in the order of m_proposals. The decision buttons get
// no handler here: m_loading is still true, and the refresh at the end of the load connects them.
void PhysicalOfferReviewPage::rebuildCards() {
    // The list holds plain pointers to buttons inside the cards, so it is emptied before the cards
    // are deleted.
    m_decisionButtons.clear();
    // Stops at one item to spare the trailing stretch. takeAt only detaches the item, so the card
    // and its layout item are each deleted below.
    while (m_cardsLayout->count() > 1) {
        QLayoutItem *item = m_cardsLayout->takeAt(0);
        // Only the load rebuilds, never a card's own handler: the cards can go at once.
        delete item->widget();
        delete item;
    }
    const QTimeZone &zone = m_services.zone;
    int index = 0;
    for (const PhysicalOfferProposal &proposal : m_proposals) {
        auto *card = new LedgraCard(proposal.articleName(), m_cards);
        card->setObjectName(QStringLiteral("physical-offer-card-") + proposal.id());
        // Plain text shows an article name that contains markup characters as it was typed.
        card->titleLabel()->setTextFormat(Qt::PlainText);
        auto *body = card->body();
        const auto line = [card, body](const QString &text, const QString &name) {
            body->addWidget(ledgraPlainLabel(text, card, {.objectName = name}));
        };
        const QString prefix = QStringLiteral("physical-offer-") + proposal.id();
        line(proposal.baseUnit() + QStringLiteral(" · ") + statusOf(proposal), prefix + QStringLiteral("-status"));
        line(QStringLiteral("Proposition : ") + physicalOfferInstantText(proposal.proposedAt(), zone),
             prefix + QStringLiteral("-proposed"));
        if (proposal.decidedAt()) {
            line(QStringLiteral("Décision : ") + physicalOfferInstantText(*proposal.decidedAt(), zone),
                 prefix + QStringLiteral("-decided"));
        }
        line(QStringLiteral("Stock commun : ") + proposal.stockLocationLabel(), prefix + QStringLiteral("-stock"));
        // One line per offer with its shops below: 6 pieces with the base unit "pièce" end in "→ 6
        // pièce(s) / offre".
        for (const PhysicalOfferSpec &offer : proposal.offers()) {
            line(proposal.offerLabel(offer.catalogItemId) + QLatin1Char('\n') +
                     proposal.offerShops(offer.catalogItemId) + QStringLiteral(" → ") +
                     QString::number(offer.piecesPerOffer) + QLatin1Char(' ') + proposal.baseUnit() +
                     QStringLiteral("(s) / offre"),
                 prefix + QStringLiteral("-offer-") + offer.catalogItemId);
        }
        // Only an undecided proposal gets buttons. Their object names carry the proposal id, which
        // refresh cuts out again, so a change to either prefix must be made in both places.
        if (!proposal.approved()) {
            auto *buttons = new QHBoxLayout();
            buttons->addStretch(1);
            auto *refuse = new LedgraActionButton(ledgraIcon(QStringLiteral("cancel")), QStringLiteral("Refuser"),
                                                  LedgraActionStyle::outlined, card);
            refuse->setObjectName(QStringLiteral("physical-offer-refuse-") + proposal.id());
            auto *approve = new LedgraActionButton(ledgraIcon(QStringLiteral("check_circle")),
                                                   QStringLiteral("Vérifier et valider"), LedgraActionStyle::filled,
                                                   card);
            approve->setObjectName(QStringLiteral("physical-offer-approve-") + proposal.id());
            buttons->addWidget(refuse);
            buttons->addWidget(approve);
            body->addLayout(buttons);
            m_decisionButtons.push_back(refuse);
            m_decisionButtons.push_back(approve);
        }
        // Inserting at 0, 1, 2 and so on keeps the proposals' order and pushes the stretch to the
        // end.
        m_cardsLayout->insertWidget(index++, card);
    }
}

// Brings every control in line with the current state. It can run at any time after construction
// of the widgets, as it sets each handler and each visibility anew instead of toggling it.
void PhysicalOfferReviewPage::refresh() {
    const bool open = actionsOpen();
    // Reloading depends on m_loading alone, so it stays possible after an error, when the other
    // actions are withdrawn.
    if (m_loading) {
        m_refresh->setOnPressed({});
    } else {
        m_refresh->setOnPressed([this] { reload(); });
    }
    if (open) {
        m_prepare->setOnPressed([this] { openProposal(); });
    } else {
        m_prepare->setOnPressed({});
    }
    for (LedgraActionButton *button : m_decisionButtons) {
        const QString name = button->objectName();
        const bool approve = name.startsWith(QStringLiteral("physical-offer-approve-"));
        // Cuts the prefix to get the id back: 23 characters for approve and 22 for refuse, so
        // "physical-offer-approve-42" gives "42".
        const QString id = name.mid(approve ? int(qstrlen("physical-offer-approve-")) : int(qstrlen("physical-offer-refuse-")));
        if (open) {
            // The handler keeps the id, not a pointer into m_proposals, because a later load
            // replaces that vector. openDecision looks the proposal up again.
            button->setOnPressed([this, id, approve] { openDecision(id, approve); });
        } else {
            button->setOnPressed({});
        }
    }
    m_progress->setVisible(m_loading);
    if (m_error) {
        m_errorLine->showStatus(LedgraStatusLine::Kind::error, *m_error);
    } else {
        m_errorLine->clearStatus();
    }
    // The note appears only after a load that succeeded and found nothing; after an error an empty
    // list proves nothing.
    m_empty->setVisible(!m_loading && !m_error && m_proposals.empty());
    // Emitted on every refresh, so at the start and at the end of a load. The first one comes from
    // the constructor, before a caller can connect to it.
    emit changed();
}

void PhysicalOfferReviewPage::openProposal() {
    // The method is public, so it checks the state itself and does not rely on the button's
    // handler being withdrawn.
    if (!actionsOpen()) {
        return;
    }
    spawnGuarded(m_alive.token(), askProposal(), ErrorSink([self = QPointer<PhysicalOfferReviewPage>(this)](const QString &message) {
                     if (self) {
                         ledgraShowMessage(self, message);
                     }
                 }));
}

void PhysicalOfferReviewPage::openDecision(const QString &proposalId, bool approve) {
    if (!actionsOpen()) {
        return;
    }
    // An unknown id is ignored, and so is a decided proposal: approved() holds a value for a
    // refusal as well as for an approval.
    const auto proposal = std::find_if(m_proposals.begin(), m_proposals.end(),
                                       [&proposalId](const PhysicalOfferProposal &p) { return p.id() == proposalId; });
    if (proposal == m_proposals.end() || proposal->approved()) {
        return;
    }
    // askDecision takes the proposal by value, so its copy stays valid if m_proposals is replaced
    // while the dialog is open.
    spawnGuarded(m_alive.token(), askDecision(*proposal, approve), ErrorSink([self = QPointer<PhysicalOfferReviewPage>(this)](const QString &message) {
                     if (self) {
                         ledgraShowMessage(self, message);
                     }
                 }));
}

// Waits for the dialog under the page's own token, not a load's ticket. The dialog receives its
// own copy of the articles. Only an answer of true reloads; a dialog closed without one leaves the
// lists alone.
QCoro::Task<void> PhysicalOfferReviewPage::askProposal() {
    const ResumeToken alive = m_alive.token();
    auto *dialog = new PhysicalOfferProposalDialog(m_workspaceId, m_businessProfileId, m_articles, m_repository,
                                                   m_services, this);
    QCoro::Task<std::optional<int>> asked = LedgraDialog::ask(dialog);
    const std::optional<int> result = co_await resumeIn(alive, std::move(asked));
    if (physicalOfferDialogAnswer(result) == true) {
        reload();
    }
}

// Same course as askProposal, for one proposal; approve tells the dialog which of the two buttons
// opened it.
QCoro::Task<void> PhysicalOfferReviewPage::askDecision(PhysicalOfferProposal proposal, bool approve) {
    const ResumeToken alive = m_alive.token();
    auto *dialog = new PhysicalOfferDecisionDialog(m_workspaceId, m_businessProfileId, std::move(proposal),
                                                   m_repository, approve, m_services, this);
    QCoro::Task<std::optional<int>> asked = LedgraDialog::ask(dialog);
    const std::optional<int> result = co_await resumeIn(alive, std::move(asked));
    if (physicalOfferDialogAnswer(result) == true) {
        reload();
    }
}

} // namespace ledgra
