/*
 * Builds the dialog that proposes grouping several catalogue offers under one physical article,
 * and the list of tickable rows inside it. The list edits its own copy of the selection and hands
 * the whole copy back through a callback; the dialog keeps the copy that is sent, and replaces the
 * list when its rows or their locking change. Choosing a base, searching and ticking all lead to
 * rebuildSelection(). send() validates, sets m_sent to lock the form and starts sendProposal(),
 * which accepts the dialog on success. Nothing here resets m_sent, so one dialog sends at most one
 * proposal.
 */
#include "features/physical_offers/presentation/physical_offer_proposal_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/formatters/currency_amount_formatter.h"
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
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

namespace ledgra {

namespace {

const QString kPiecesError = QStringLiteral("Indiquez un nombre entier de pièces pour chaque offre sélectionnée.");
const QString kFieldsError =
    QStringLiteral("Choisissez l’article de base, au moins deux offres, une unité et un motif.");
const QString kOwnCatalog = QStringLiteral("Catalogue de cette marque");

// A whole number of pieces from 1 to 1,000,000, digits only.
std::optional<qint64> piecesOf(const QString &text) {
    // Seven digits are enough for the upper limit and always fit a qint64, so the conversion below
    // cannot overflow. Signs, separators and inner spaces are refused: "+5" and "12 000" give
    // nothing, while " 012 " is trimmed and read as 12.
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]{1,7}\\z"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    const qint64 value = trimmed.toLongLong();
    // The pattern still lets through values such as 0 or 9999999, so the range needs its own
    // check.
    if (value < PhysicalOfferSpec::kMinimumPieces || value > PhysicalOfferSpec::kMaximumPieces) {
        return std::nullopt;
    }
    return value;
}

QLabel *fieldLabel(const QString &text, QWidget *parent) {
    return ledgraPlainLabel(text, parent, {.role = LedgraRole::fieldLabel});
}

// Linear search by article id, the first half of each entry. The iterator points into the caller's
// container, so it must not be used after an entry is added or erased.
auto findEntry(PhysicalOfferSelectionEntries &entries, const QString &id) {
    return std::find_if(entries.begin(), entries.end(), [&id](const auto &entry) { return entry.first == id; });
}

} // namespace

// A missing reference and an empty one look the same: "AB-12 · Tasse" with a reference, "— ·
// Tasse" without. The search matches against this text too, so changing the format changes what
// users can find.
QString physicalOfferRecordLabel(const CatalogRecord &record) {
    const std::optional<QString> &sku = record.item().sku();
    return (sku && !sku->isEmpty() ? *sku : QStringLiteral("—")) + QStringLiteral(" · ") + record.item().name();
}

// Keeps the first occurrence of each shop name and skips empty ones: Nord, "", Sud, Nord gives
// "Nord, Sud". The result is empty when the record has no public sources; the row then shows the
// own-catalogue text instead.
QString physicalOfferRecordShops(const CatalogRecord &record) {
    QStringList names;
    if (record.publicSources()) {
        for (const CatalogPublicProductSource &source : *record.publicSources()) {
            if (!source.shopName().isEmpty() && !names.contains(source.shopName())) {
                names << source.shopName();
            }
        }
    }
    return names.join(QStringLiteral(", "));
}

// Creates one row per record, in the given order. The records are only read during construction,
// whereas the selection is kept and may hold ids that have no row here, because the dialog passes
// filtered records but the full selection. Those hidden entries must survive, since they are
// handed back with each change.
PhysicalOfferSelection::PhysicalOfferSelection(std::vector<CatalogRecord> records,
                                               PhysicalOfferSelectionEntries selection,
                                               std::optional<QString> baseArticleId, bool locked,
                                               std::function<void(PhysicalOfferSelectionEntries)> changed,
                                               QWidget *parent)
    : QWidget(parent), m_selection(std::move(selection)), m_changed(std::move(changed)) {
    setObjectName(QStringLiteral("physical-offer-selection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QFont titleFont = font();
    titleFont.setWeight(QFont::DemiBold);
    for (const CatalogRecord &record : records) {
        const QString id = record.item().id().value();
        const auto entry = findEntry(m_selection, id);
        const bool selected = entry != m_selection.end();
        const bool isBase = baseArticleId && *baseArticleId == id;

        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("physical-offer-row-") + id);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(12);
        auto *tick = new QCheckBox(row);
        tick->setObjectName(QStringLiteral("physical-offer-tick-") + id);
        tick->setAccessibleName(physicalOfferRecordLabel(record));
        // Set before the signal is connected, so that building a row does not report a change.
        tick->setChecked(selected);
        // The base article can't be unticked: it has to stay in the selection for as long as it is
        // the base.
        tick->setEnabled(!locked && !isBase);
        // The id is captured by value because the record belongs to a constructor parameter that
        // is gone by the time the user clicks.
        connect(tick, &QCheckBox::toggled, this, [this, id](bool ticked) { setTicked(id, ticked); });
        line->addWidget(tick, 0, Qt::AlignTop);

        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        texts->addWidget(ledgraPlainLabel(physicalOfferRecordLabel(record), row, {.font = titleFont}));
        const QString shops = physicalOfferRecordShops(record);
        const Money &price = record.item().salePrice();
        texts->addWidget(ledgraPlainLabel((shops.isEmpty() ? kOwnCatalog : shops) + QStringLiteral(" · ") +
                                              formatCurrencyMinor(price.minorUnits(), price.currency().code()),
                                          row, {.role = LedgraRole::note}));
        line->addLayout(texts, 1);

        // Only selected rows get a pieces field, which is why a tick needs the whole list rebuilt
        // and not just a new value. The field is read-only for the base article, whose count is
        // fixed at 1 by chooseBase().
        if (selected) {
            auto *pieces = new LedgraFieldRow({.objectName = QStringLiteral("physical-offer-pieces-") + id,
                                               .label = QStringLiteral("Pièces / offre"),
                                               .maxLength = 9,
                                               .readOnly = locked || isBase},
                                              row);
            pieces->setFixedWidth(150);
            pieces->setText(entry->second);
            pieces->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
            connect(pieces, &LedgraFieldRow::textEdited, this,
                    [this, id](const QString &text) { setPieces(id, text); });
            line->addWidget(pieces, 0, Qt::AlignVCenter);
        }
        column->addWidget(row);
    }
    column->addStretch(1);
}

// Adds or removes the entry, then reports the full selection. A new entry starts with empty text,
// which send() refuses until a count is typed. When the entry already matches the tick, nothing is
// reported, so the dialog isn't asked for a needless rebuild.
void PhysicalOfferSelection::setTicked(const QString &id, bool ticked) {
    const auto entry = findEntry(m_selection, id);
    if (ticked && entry == m_selection.end()) {
        m_selection.emplace_back(id, QString());
    } else if (!ticked && entry != m_selection.end()) {
        m_selection.erase(entry);
    } else {
        return;
    }
    m_changed(m_selection);
}

// Stores the text exactly as typed, even if it is empty or not a number; checking waits until
// send(), so that half-typed values are not refused. An id that is no longer selected is ignored.
void PhysicalOfferSelection::setPieces(const QString &id, const QString &text) {
    const auto entry = findEntry(m_selection, id);
    if (entry == m_selection.end()) {
        return;
    }
    entry->second = text;
    // Only the map changes: the field keeps its focus.
    m_changed(m_selection);
}

PhysicalOfferProposalDialog::PhysicalOfferProposalDialog(QString workspaceId, QString businessProfileId,
                                                         std::vector<CatalogRecord> articles,
                                                         std::shared_ptr<PhysicalOfferReviewRepository> repository,
                                                         PhysicalOfferScreenServices services, QWidget *anchor)
    : LedgraDialog(QStringLiteral("Préparer un regroupement"), anchor, kContentWidth),
      m_workspaceId(std::move(workspaceId)), m_businessProfileId(std::move(businessProfileId)),
      m_articles(std::move(articles)), m_repository(std::move(repository)), m_services(std::move(services)) {
    setObjectName(QStringLiteral("physical-offer-proposal-dialog"));
    CatalogGlassSurface::frame(this);
    titleRow()->setOnClose([this] { closeWithSentFlag(); });
    SystemSecureRandom systemRandom;
    // The key is made once per dialog and passed unchanged to the repository with the proposal.
    // The local random source is only the fallback and is needed just for this call.
    m_key = physicalOfferOperationId(m_services.clock ? *m_services.clock : systemClock(),
                                     m_services.random ? *m_services.random : systemRandom);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("physical-offer-proposal-content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);

    column->addWidget(fieldLabel(QStringLiteral("Article de base — une pièce par unité"), content));
    m_baseChoice = new QComboBox(content);
    m_baseChoice->setObjectName(QStringLiteral("physical-offer-base"));
    m_baseChoice->setAccessibleName(QStringLiteral("Article de base — une pièce par unité"));
    for (const CatalogRecord &record : m_articles) {
        m_baseChoice->addItem(physicalOfferRecordLabel(record), record.item().id().value());
    }
    m_baseChoice->setPlaceholderText(QStringLiteral("Choisir l’article de base"));
    // Adding the first item to an empty combo box selects it. Going back to -1 shows the
    // placeholder and makes the user choose; the location box below does the same, and send()
    // relies on -1 meaning that nothing was chosen.
    m_baseChoice->setCurrentIndex(-1);
    // activated comes from user choices only, so the setCurrentIndex() call in chooseBase() does
    // not lead back here.
    connect(m_baseChoice, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) {
            chooseBase(m_baseChoice->itemData(index).toString());
        }
    });
    column->addWidget(m_baseChoice);

    column->addWidget(fieldLabel(QStringLiteral("Stock physique partagé — toutes les boutiques rattachées"), content));
    m_locationChoice = new QComboBox(content);
    m_locationChoice->setObjectName(QStringLiteral("physical-offer-location"));
    m_locationChoice->setAccessibleName(QStringLiteral("Stock physique partagé — toutes les boutiques rattachées"));
    for (const PhysicalStockLocation &location : m_repository->locations()) {
        m_locationChoice->addItem(location.label, location.id);
    }
    m_locationChoice->setPlaceholderText(m_repository->locations().empty()
                                             ? QStringLiteral("Aucun emplacement disponible")
                                             : QStringLiteral("Choisir l’emplacement"));
    m_locationChoice->setCurrentIndex(-1);
    column->addWidget(m_locationChoice);

    auto *names = new QHBoxLayout();
    names->setSpacing(12);
    m_name = new LedgraFieldRow({.objectName = QStringLiteral("physical-offer-name"),
                                 .label = QStringLiteral("Nom de l’article physique"),
                                 .maxLength = kMaxNameLength},
                                content);
    m_unit = new LedgraFieldRow({.objectName = QStringLiteral("physical-offer-unit"),
                                 .label = QStringLiteral("Unité"),
                                 .maxLength = kMaxUnitLength},
                                content);
    m_unit->setText(QStringLiteral("pièce"));
    names->addWidget(m_name, 3);
    names->addWidget(m_unit, 1);
    column->addLayout(names);

    m_searchField = new LedgraFieldRow({.objectName = QStringLiteral("physical-offer-search"),
                                        .label = QStringLiteral("Rechercher offre, référence ou boutique"),
                                        .leadingIcon = ledgraIcon(QStringLiteral("search")),
                                        .maxLength = 120},
                                       content);
    connect(m_searchField, &LedgraFieldRow::textEdited, this, &PhysicalOfferProposalDialog::setSearch);
    column->addWidget(m_searchField);

    // A fixed holder keeps the list's place between the search field and the reason while
    // rebuildSelection() swaps the widget inside it.
    m_selectionHolder = new QWidget(content);
    m_selectionLayout = new QVBoxLayout(m_selectionHolder);
    m_selectionLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_selectionHolder);

    m_reason = new LedgraFieldRow({.objectName = QStringLiteral("physical-offer-reason"),
                                   .label = QStringLiteral("Motif du rapprochement"),
                                   .maxLength = kMaxReasonLength,
                                   .lines = 2},
                                  content);
    column->addWidget(m_reason);
    m_error = new LedgraStatusLine(content);
    m_error->setObjectName(QStringLiteral("physical-offer-proposal-error"));
    column->addWidget(m_error);
    column->addStretch(1);

    m_list = physicalOfferGlassScroll(content, QStringLiteral("physical-offer-proposal-scroll"), this);
    // 65 % of the screen for the whole dialog; the title and the actions take about 130 px.
    const QScreen *screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 800;
    // An available height of 1080 gives 702 - 130 = 572 px, and the 800 fallback gives 390. Below
    // about 570 px of screen height the 240 px floor takes over.
    m_list->setMinimumHeight(qMax(240, int(screenHeight * 0.65) - 130));
    body()->addWidget(m_list, 1);

    m_cancel = new LedgraActionButton(ledgraIcon(QStringLiteral("close")), QStringLiteral("Annuler"),
                                      LedgraActionStyle::text, this);
    m_cancel->setObjectName(QStringLiteral("physical-offer-cancel"));
    actions()->addWidget(m_cancel);
    m_spinner = new LedgraBusySpinner(this, LedgraBusySpinner::kSmall);
    m_spinner->hide();
    actions()->addWidget(m_spinner);
    m_send = new LedgraActionButton(ledgraIcon(QStringLiteral("save")), QStringLiteral("Enregistrer la proposition"),
                                    LedgraActionStyle::filled, this);
    m_send->setObjectName(QStringLiteral("physical-offer-send"));
    actions()->addWidget(m_send);
    // Entering or leaving the busy state changes which buttons have a handler, so each change goes
    // through refresh().
    connect(this, &LedgraDialog::busyChanged, this, [this] { refresh(); });

    rebuildSelection();
    refresh();
}

PhysicalOfferProposalDialog::~PhysicalOfferProposalDialog() = default;

QString PhysicalOfferProposalDialog::errorText() const {
    return m_error->text();
}

QStringList PhysicalOfferProposalDialog::listedIds() const {
    QStringList ids;
    for (const CatalogRecord &record : filteredArticles()) {
        ids << record.item().id().value();
    }
    return ids;
}

// Returns copies in the original order. m_search is already trimmed and lower-cased by
// setSearch(), so only the record's text is lowered here. Reference, name and shop names are
// searched as one string: "nord" finds an offer sold by the shop Nord even if its name doesn't
// contain the word.
std::vector<CatalogRecord> PhysicalOfferProposalDialog::filteredArticles() const {
    if (m_search.isEmpty()) {
        return m_articles;
    }
    std::vector<CatalogRecord> listed;
    for (const CatalogRecord &record : m_articles) {
        const QString haystack =
            (physicalOfferRecordLabel(record) + QLatin1Char(' ') + physicalOfferRecordShops(record)).toLower();
        if (haystack.contains(m_search)) {
            listed.push_back(record);
        }
    }
    return listed;
}

void PhysicalOfferProposalDialog::setSearch(const QString &text) {
    const QString search = text.trimmed().toLower();
    // Compared after normalising: going from "tasse" to "Tasse " changes nothing and leaves the
    // list in place.
    if (search == m_search) {
        return;
    }
    m_search = search;
    rebuildSelection();
}

// Makes an article the base and keeps the form consistent with it: its name replaces whatever is
// in the name field, and its entry is added or reset to "1". A previous base stays selected with
// its count, but its tick and field become editable again. Unknown ids, and calls while busy or
// after the send, change nothing.
void PhysicalOfferProposalDialog::chooseBase(const QString &articleId) {
    if (isBusy() || m_sent) {
        return;
    }
    const auto record = std::find_if(m_articles.begin(), m_articles.end(),
                                     [&articleId](const CatalogRecord &r) { return r.item().id().value() == articleId; });
    if (record == m_articles.end()) {
        return;
    }
    m_base = articleId;
    m_name->setText(record->item().name());
    const auto entry = findEntry(m_selection, articleId);
    if (entry == m_selection.end()) {
        m_selection.emplace_back(articleId, QStringLiteral("1"));
    } else {
        entry->second = QStringLiteral("1");
    }
    // Changes nothing when the choice came from the combo box itself; for any other caller it
    // brings the box in line with m_base.
    m_baseChoice->setCurrentIndex(m_baseChoice->findData(articleId));
    rebuildSelection();
}

// Replaces the list with a new one built from the current filter, selection, base and send flag.
// Call it after changing any of these, because the existing rows do not follow the dialog's
// members.
void PhysicalOfferProposalDialog::rebuildSelection() {
    // Keep the keyboard on the tick that was just used.
    const QWidget *focus = focusWidget();
    const QString focusName = focus && m_selectionWidget && m_selectionWidget->isAncestorOf(focus)
                                  ? focus->objectName()
                                  : QString();
    // Never called from inside the old list (ticks rebuild through the event
    // loop), so it can go at once.
    delete m_selectionWidget;
    // The callbacks hold a guarded pointer, which turns null when the dialog is destroyed, so a
    // late call finds nothing to touch.
    const QPointer<PhysicalOfferProposalDialog> self(this);
    m_selectionWidget = new PhysicalOfferSelection(
        filteredArticles(), m_selection, m_base, m_sent,
        [self](PhysicalOfferSelectionEntries entries) {
            if (!self) {
                return;
            }
            // Compares ids only, in order. Typing a count, say "1" to "12", leaves them equal, so
            // the text is stored without a rebuild and the cursor stays in the field. A tick
            // changes the size. The size test comes first because std::equal reads as many
            // elements from the second range as the first one has.
            const bool membersChanged =
                entries.size() != self->m_selection.size() ||
                !std::equal(entries.begin(), entries.end(), self->m_selection.begin(),
                            [](const auto &a, const auto &b) { return a.first == b.first; });
            self->m_selection = std::move(entries);
            if (membersChanged) {
                // Deferred: the tick that changed belongs to the widget being replaced.
                QMetaObject::invokeMethod(
                    self, [self] { if (self) { self->rebuildSelection(); } }, Qt::QueuedConnection);
            }
        },
        m_selectionHolder);
    m_selectionLayout->addWidget(m_selectionWidget);
    // Rows name their widgets after the article id, so the replacement for the focused one can be
    // found by name. If the filter has removed that row, no focus is set.
    if (!focusName.isEmpty()) {
        if (auto *again = m_selectionWidget->findChild<QWidget *>(focusName)) {
            again->setFocus();
        }
    }
}

// Derives the state of the controls from isBusy() and m_sent, so it can be called at any time and
// repeated without harm. The search field is left out: the list can still be filtered after the
// send, with its rows locked.
void PhysicalOfferProposalDialog::refresh() {
    const bool busy = isBusy();
    m_baseChoice->setEnabled(!busy && !m_sent);
    m_locationChoice->setEnabled(!m_sent);
    m_name->setEnabled(!m_sent);
    m_unit->setEnabled(!m_sent);
    m_reason->setEnabled(!m_sent);
    // After the send, closing makes the page read the outcome again, and the label says so. This
    // also holds after a failure, because a call that failed or timed out does not prove that
    // nothing was written.
    m_cancel->setLabel(m_sent ? QStringLiteral("Fermer et relire") : QStringLiteral("Annuler"));
    if (busy) {
        m_cancel->setOnPressed({});
    } else {
        m_cancel->setOnPressed([this] { closeWithSentFlag(); });
    }
    if (busy || m_sent) {
        m_send->setOnPressed({});
    } else {
        m_send->setOnPressed([this] { send(); });
    }
    m_send->content()->setIcon(busy ? QIcon() : ledgraIcon(QStringLiteral("save")));
    m_spinner->setVisible(busy);
}

// Shared by the title's close button and the cancel action. It does nothing while a call is
// running; otherwise the result code tells the page whether a proposal was sent.
void PhysicalOfferProposalDialog::closeWithSentFlag() {
    if (isBusy()) {
        return;
    }
    done(m_sent ? physicalOfferClosedAfterSend : physicalOfferClosedUnsent);
}

// Checks the whole form before changing any state, so a refused attempt leaves everything editable
// and can be repeated.
void PhysicalOfferProposalDialog::send() {
    if (isBusy() || m_sent) {
        return;
    }
    std::vector<PhysicalOfferSpec> offers;
    // Goes through the full selection, including offers hidden by the search. The first unusable
    // count stops the send, so this error is shown before any about missing fields. An empty
    // selection passes the loop and is caught by the minimum number of offers below.
    for (const auto &[id, text] : m_selection) {
        const std::optional<qint64> pieces = piecesOf(text);
        if (!pieces) {
            m_error->showStatus(LedgraStatusLine::Kind::error, kPiecesError);
            return;
        }
        offers.push_back({id, *pieces});
    }
    const int location = m_locationChoice->currentIndex();
    if (!m_base || location < 0 || offers.size() < std::size_t(PhysicalOfferReviewRepository::kMinimumOffers) ||
        offers.size() > std::size_t(PhysicalOfferReviewRepository::kMaximumOffers) ||
        m_name->text().trimmed().isEmpty() || m_unit->text().trimmed().isEmpty() ||
        m_reason->text().trimmed().size() < PhysicalOfferReviewRepository::kMinimumReasonLength) {
        m_error->showStatus(LedgraStatusLine::Kind::error, kFieldsError);
        return;
    }
    // Set before the rebuild and the refresh, which both read it to lock the form, and before the
    // call starts, so that a second press returns at the top of send().
    m_sent = true;
    m_error->clearStatus();
    setBusy(true);
    rebuildSelection();
    refresh();
    const QPointer<PhysicalOfferProposalDialog> self(this);
    // The failure handler only shows the message. m_sent stays true, so the form remains locked
    // and the user can only close the dialog and let the page reload.
    spawnGuarded(
        m_alive.token(), sendProposal(*m_base, m_locationChoice->itemData(location).toString(), std::move(offers)),
        FailureSink([self](const std::exception_ptr &failure) {
            if (self) {
                self->m_error->showStatus(LedgraStatusLine::Kind::error, physicalOfferError(failure));
            }
        }),
        [self] {
            if (self) {
                self->setBusy(false);
            }
        });
}

// Takes its arguments by value because the coroutine outlives the send() call that starts it. The
// remaining texts are read from the fields before the first suspension, while the dialog still
// exists.
QCoro::Task<void> PhysicalOfferProposalDialog::sendProposal(QString articleId, QString locationId,
                                                            std::vector<PhysicalOfferSpec> offers) {
    const ResumeToken alive = m_alive.token();
    QCoro::Task<void> call =
        m_repository->propose(m_workspaceId, m_businessProfileId, std::move(articleId), m_name->text(),
                              std::move(locationId), m_unit->text(), std::move(offers), m_reason->text(), m_key);
    // Limits the wait to 25 s on the dialog's clock, or on the system clock when none was
    // supplied. The default error text is the one given for the timeout.
    QCoro::Task<void> bounded =
        withTimeout(std::move(call), PhysicalOfferScreenServices::kRemoteLimit, kPhysicalOfferDefaultError,
                    m_services.clock ? *m_services.clock : systemClock());
    // A failure is thrown from this wait and skips the two lines below, so the dialog stays open
    // for send()'s failure handler to show the message. Only a completed call reaches accept().
    co_await resumeIn(alive, std::move(bounded));
    setBusy(false);
    accept();
}

} // namespace ledgra
