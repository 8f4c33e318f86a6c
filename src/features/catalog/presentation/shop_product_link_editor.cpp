/*
 * Lets a member tie one shop product to a catalog article, by picking a listed candidate, creating
 * an article or deactivating the present link. The state lives in a few flags and optionals
 * (loading, saving, creating, closed, selection, created id, message), and render() derives the
 * widgets from them after each change. Listing, saving and creating are coroutines started by a
 * plain method that sets its flag, with callbacks that clear it again. A created article leads to
 * a fresh listing and, once found there, is saved as the link without another press. run() opens
 * the dialog and returns its outcome.
 */
#include "features/catalog/presentation/shop_product_link_editor.h"

#include "features/catalog/presentation/catalog_choice_rows.h"
#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

namespace {

// Relative to the inherited font, which may be sized in pixels.
void scaleFont(QFont &font, qreal factor) {
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead: 20
    // pixels at a factor of 1.15 become 23. Setting one unit replaces the other, so the inherited
    // unit is kept.
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * factor);
    } else {
        font.setPixelSize(qRound(font.pixelSize() * factor));
    }
}

// The SKU is dereferenced only when canLink() holds; otherwise a text says that it is missing,
// which explains the disabled row. The identifier on the second line tells apart articles that
// share a name.
QString candidateSubtitle(const ShopProductCatalogCandidate &candidate) {
    const QString sku = candidate.canLink() ? *candidate.sku() : QStringLiteral("SKU manquant");
    return sku + QStringLiteral(" · ") + formatCurrencyMinor(candidate.salePriceMinor(), candidate.currencyCode()) +
           QStringLiteral(" (") + candidate.currencyCode() + QStringLiteral(")\n") + candidate.id();
}

} // namespace

// A blank search keeps every candidate. Name, SKU and identifier are joined by spaces and searched
// as one text, so "chaise ab12" finds an article named "Chaise" with the SKU "AB12". A missing SKU
// counts as empty.
bool shopLinkCandidateMatches(const ShopProductCatalogCandidate &candidate, const QString &search) {
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty()) {
        return true;
    }
    const QString haystack =
        (candidate.name() + QLatin1Char(' ') + candidate.sku().value_or(QString()) + QLatin1Char(' ') + candidate.id())
            .toLower();
    return haystack.contains(needle);
}

// The options are moved into m_options first, and the body reads them from there. The widgets are
// created without handlers on the buttons; render() attaches those according to the state.
ShopProductLinkEditor::ShopProductLinkEditor(Options options, QWidget *anchor)
    : LedgraDialog(QStringLiteral("Choisir l’article Ledgra"), anchor, kContentWidth),
      m_options(std::move(options)) {
    setObjectName(QStringLiteral("shop-link-editor"));
    // A links repository made without a catalog repository cannot create
    // articles: the creation stays disabled rather than failing on a press.
    try {
        m_catalog = m_options.repository->catalogAdministration();
    } catch (const StateException &) {
        m_catalog.reset();
    }

    m_messageLine = new LedgraStatusLine(this);
    m_messageLine->setObjectName(QStringLiteral("shop-link-editor-message"));
    body()->addWidget(m_messageLine);

    QFont titleFont = font();
    scaleFont(titleFont, 1.15);
    titleFont.setBold(true);
    body()->addWidget(ledgraPlainLabel(m_options.link.name(), this,
                                       {.objectName = QStringLiteral("shop-link-editor-product"), .font = titleFont}));
    body()->addWidget(ledgraPlainLabel(m_options.link.storeName() + QStringLiteral(" · ") +
                                           m_options.link.currencyCode(),
                                       this,
                                       {.objectName = QStringLiteral("shop-link-editor-store"),
                                        .role = LedgraRole::note}));
    body()->addWidget(ledgraPlainLabel(QStringLiteral("Sélectionnez et validez une correspondance exacte. Le prix "
                                                      "initial du brouillon restera celui de la commande."),
                                       this, {.objectName = QStringLiteral("shop-link-editor-intro")}));

    m_search = new LedgraFieldRow({.objectName = QStringLiteral("shop-link-editor-search"),
                                   .label = QStringLiteral("Rechercher nom, SKU ou identifiant Ledgra"),
                                   .leadingIcon = ledgraIcon(QStringLiteral("search")),
                                   .maxLength = kSearchLength},
                                  this);
    connect(m_search, &LedgraFieldRow::textEdited, this, [this] { render(); });
    body()->addWidget(m_search);

    m_progress = new LedgraThinBar(this);
    body()->addWidget(m_progress);

    m_createdNote = ledgraPlainLabel(QStringLiteral("Le produit a été créé dans Ledgra. Sa correspondance concerne "
                                                    "uniquement cette boutique et ce produit source."),
                                     this, {.objectName = QStringLiteral("shop-link-editor-created"),
                                            .role = LedgraRole::information});
    body()->addWidget(m_createdNote);

    m_create = new LedgraActionButton(ledgraIcon(QStringLiteral("add")), QStringLiteral("Ajouter un produit dans Ledgra"),
                                      LedgraActionStyle::outlined, this);
    m_create->setObjectName(QStringLiteral("shop-link-editor-create"));
    body()->addWidget(m_create, 0, Qt::AlignLeft);

    m_empty = ledgraPlainLabel(
        QStringLiteral("Aucun article actif. Ajoutez le produit, puis sélectionnez explicitement la correspondance."),
        this, {.objectName = QStringLiteral("shop-link-editor-empty"), .role = LedgraRole::note});
    body()->addWidget(m_empty);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("shop-link-editor-candidates"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_rowsHost = new QWidget(m_scroll);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(4);
    // This stretch stays the layout's last item. renderCandidates() inserts its rows before it,
    // which keeps a short list at the top.
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(m_rowsHost);
    // Half the window's height for the whole content; the list takes what is left.
    const QWidget *window = anchor ? anchor->window() : nullptr;
    const QScreen *screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    // The height comes from the anchor's window, else from a screen's available area, else from a
    // fixed 800, so the dialog can be sized without an anchor or a screen.
    const int height = window ? window->height() : (screen ? screen->availableGeometry().height() : 800);
    // A window 1000 high gives 500 - 260 = 240 for the list. At 700 the result would be 90, so the
    // floor of 160 applies.
    m_scroll->setMinimumHeight(std::max(160, height / 2 - 260));
    body()->addWidget(m_scroll, 1);
    // Each radio button gets a line widget of its own as parent, and Qt's automatic exclusion
    // works only among siblings. The group is what makes the choice single across lines.
    m_rowGroup = new QButtonGroup(this);
    m_rowGroup->setExclusive(true);

    m_deactivate = new LedgraActionButton(ledgraIcon(QStringLiteral("link_off")),
                                          QStringLiteral("Désactiver la correspondance"), LedgraActionStyle::text,
                                          this);
    m_deactivate->setObjectName(QStringLiteral("shop-link-editor-deactivate"));
    m_close = new LedgraActionButton(QIcon(), QStringLiteral("Fermer"), LedgraActionStyle::text, this);
    m_close->setObjectName(QStringLiteral("shop-link-editor-close"));
    m_refresh = new LedgraActionButton(ledgraIcon(QStringLiteral("refresh")), QStringLiteral("Actualiser"),
                                       LedgraActionStyle::outlined, this);
    m_refresh->setObjectName(QStringLiteral("shop-link-editor-refresh"));
    m_save = new LedgraActionButton(ledgraIcon(QStringLiteral("link")), QStringLiteral("Valider la correspondance"),
                                    LedgraActionStyle::filled, this);
    m_save->setObjectName(QStringLiteral("shop-link-editor-save"));
    // Four labelled actions do not fit in one row of the dialog's width: the
    // deactivation, present only for a kept link, stands at the list's end.
    body()->addWidget(m_deactivate, 0, Qt::AlignLeft);
    actions()->addWidget(m_close);
    actions()->addWidget(m_refresh);
    actions()->addWidget(m_save);

    // Starts the first listing once every widget exists, because it calls render() straight away
    // and that touches nearly all of them.
    readCandidates();
}

ShopProductLinkEditor::~ShopProductLinkEditor() = default;

// Returns nothing when the dialog gave no result or is already gone. Otherwise it passes on the
// outcome: true set by a completed save, false by the "Fermer" button.
QCoro::Task<std::optional<bool>> ShopProductLinkEditor::run(ShopProductLinkEditor *editor) {
    QPointer<ShopProductLinkEditor> watched(editor);
    const std::optional<int> result = co_await LedgraDialog::ask(editor);
    // ask() deletes the dialog on the next turn of the loop, not before.
    if (!result || !watched) {
        co_return std::nullopt;
    }
    co_return watched->outcome();
}

// A recorded created id also rules out a further creation. Nothing here clears that id, so one
// editor creates at most one article, even if linking it fails afterwards.
bool ShopProductLinkEditor::canCreate() const {
    return m_catalog && !m_loading && !m_saving && !m_creating && !m_createdId;
}

// deactivate() relies on this test before dereferencing selectedCatalogItemId(), so the presence
// check must stay part of it.
bool ShopProductLinkEditor::offersDeactivation() const {
    return m_options.link.selectedCatalogItemId() && m_options.link.mappingStatus() != QLatin1String("inactive");
}

// Runs at opening, on refresh and after a creation. Candidates and selection are dropped before
// the request, so a choice from the old list cannot be saved while the new one is on its way or
// after it failed.
void ShopProductLinkEditor::readCandidates() {
    if (m_closed || m_saving || m_creating) {
        return;
    }
    m_loading = true;
    m_message.reset();
    m_candidates.clear();
    m_selected.reset();
    render();
    // After a creation the new article is linked at once once it is listed.
    const bool linkCreated = m_createdId.has_value();
    spawnGuarded(
        m_alive.token(), read(m_alive.token()), [this](const QString &) { m_message = kCatalogUnavailable; },
        [this, linkCreated] {
            // Cleared before anything else because save() returns at once while m_loading is set;
            // the link to a created article would otherwise not be started.
            m_loading = false;
            render();
            if (linkCreated && m_selected && m_selected == m_createdId) {
                // Reached only if read() found the created article linkable and selected it. If it
                // was not listed or the listing failed, the selection is empty or different,
                // nothing is saved and the message remains.
                save(*m_selected, true);
            }
        });
}

QCoro::Task<void> ShopProductLinkEditor::read(ResumeToken alive) {
    QCoro::Task<std::vector<ShopProductCatalogCandidate>> listing =
        m_options.repository->candidates(m_options.link.currencyCode(), m_options.target);
    std::vector<ShopProductCatalogCandidate> candidates = co_await resumeIn(alive, std::move(listing));
    // The dialog object can outlive its closing for a moment, so a valid token alone does not
    // prove that the dialog is still open.
    if (m_closed) {
        co_return;
    }
    m_candidates = std::move(candidates);
    // An id counts when it is in the new list and can be linked. An article that has been
    // withdrawn or lacks what linking needs is therefore not preselected.
    const auto linkable = [this](const QString &id) {
        return std::any_of(m_candidates.begin(), m_candidates.end(), [&](const ShopProductCatalogCandidate &each) {
            return each.id() == id && each.canLink();
        });
    };
    // A created article takes precedence over the link's former one. Without a creation, the
    // current article is preselected only if the link is active and the article is still linkable;
    // otherwise the member has to choose.
    if (!m_createdId) {
        const std::optional<QString> &current = m_options.link.catalogItemId();
        if (m_options.link.isLinked() && current && linkable(*current)) {
            m_selected = *current;
        }
    } else if (linkable(*m_createdId)) {
        m_selected = *m_createdId;
    } else {
        m_message = kCreatedUnavailable;
    }
}

// The id is checked against the present list again before it becomes the selection. render()
// follows even when it is refused, since the click has already changed the radio button and the
// rows must show m_selected again.
void ShopProductLinkEditor::choose(const QString &id) {
    if (m_saving || m_creating || m_loading) {
        return;
    }
    const bool linkable = std::any_of(m_candidates.begin(), m_candidates.end(),
                                      [&](const ShopProductCatalogCandidate &each) {
                                          return each.id() == id && each.canLink();
                                      });
    if (linkable) {
        m_selected = id;
    }
    render();
}

void ShopProductLinkEditor::saveSelected() {
    if (m_selected) {
        save(*m_selected, true);
    }
}

// Sends the article held by the link, not the row selected in the list, with active set to false.
// A different selection made meanwhile has no effect on it.
void ShopProductLinkEditor::deactivate() {
    if (offersDeactivation() && !m_creating) {
        save(*m_options.link.selectedCatalogItemId(), false);
    }
}

// Shared by linking and deactivating. The m_saving test stops a second press from starting another
// request, and m_loading keeps a save from overlapping a listing.
void ShopProductLinkEditor::save(const QString &articleId, bool active) {
    if (articleId.isEmpty() || m_loading || m_saving || m_closed) {
        return;
    }
    m_saving = true;
    setBusy(true);
    m_message.reset();
    render();
    spawnGuarded(
        m_alive.token(), saveTask(m_alive.token(), articleId, active),
        [this](const QString &) { m_message = m_createdId ? kCreatedUnconfirmed : kSaveUnconfirmed; },
        [this] {
            // After a failure this is what unlocks the dialog, which stays open with its message.
            // After a success saveTask() has already cleared the same state, and repeating it
            // changes nothing.
            m_saving = false;
            setBusy(false);
            render();
        });
}

// The id is taken by value: save() receives a reference, and the coroutine goes on after that call
// has returned.
QCoro::Task<void> ShopProductLinkEditor::saveTask(ResumeToken alive, QString articleId, bool active) {
    QCoro::Task<void> saving = m_options.repository->save(std::move(articleId), m_options.link, m_options.target, active);
    co_await resumeIn(alive, std::move(saving));
    m_saving = false;
    setBusy(false);
    // Set before accept(), since run() reads the outcome as soon as the dialog has ended. An
    // exception from the repository skips these lines, so the outcome is not set and the dialog
    // stays open.
    m_outcome = true;
    accept();
}

// canCreate() is asked again here, although render() attaches this handler only when creation is
// possible, so a late call cannot open a second item editor.
void ShopProductLinkEditor::createArticle() {
    if (!canCreate() || m_closed) {
        return;
    }
    m_creating = true;
    setBusy(true);
    render();
    spawnGuarded(
        m_alive.token(), create(m_alive.token()), [this](const QString &message) { m_message = message; },
        [this] {
            // Still set only when create() ended early, for instance by an exception. Otherwise
            // create() has already cleared it and may have begun a listing or a save, whose busy
            // state must not be removed here.
            if (m_creating) {
                m_creating = false;
                setBusy(false);
            }
            render();
        });
}

// Opens the item editor prefilled from the shop product and waits for it. On success it goes on to
// readCandidates(), which links the new article.
QCoro::Task<void> ShopProductLinkEditor::create(ResumeToken alive) {
    const ShopProductLink &link = m_options.link;
    // The callback below may be called when this dialog no longer exists, so it holds a guarded
    // pointer and checks it first.
    QPointer<ShopProductLinkEditor> self(this);
    CatalogItemEditor editor{.target = shopInvoiceTargetCurrency(m_options.target, link.currencyCode()),
                             .repository = m_catalog,
                             .initialName = link.name(),
                             .currencyCode = link.currencyCode(),
                             .saveLabel = QStringLiteral("Créer et associer"),
                             .initialKind = CatalogItemKind::physicalProduct,
                             .onCreated =
                                 [self](const QString &id) {
                                     if (self) {
                                         // Recorded as soon as the article is reported,
                                         // independently of how the item editor closes. A creation
                                         // that succeeded is thus remembered even if the editor
                                         // returns no clear result.
                                         self->m_createdId = id;
                                     }
                                 },
                             .requireSku = true};
    QCoro::Task<std::optional<bool>> opening = openCatalogItemEditor(std::move(editor), this, m_options.ports);
    const std::optional<bool> saved = co_await resumeIn(alive, std::move(opening));
    if (m_closed) {
        co_return;
    }
    // Must precede readCandidates(), which does nothing while m_creating is set.
    m_creating = false;
    setBusy(false);
    // An empty result and false both fail this comparison, so a cancelled editor leads to a plain
    // redraw.
    if (saved == true && m_createdId) {
        // A search typed earlier could hide the new article's row, so the field is emptied before
        // the list is read again.
        m_search->setText(QString());
        readCandidates();
    } else {
        render();
    }
}

// QDialog's accept() and reject() both end in done(), so marking the closing here covers a save as
// well as a cancel.
void ShopProductLinkEditor::done(int result) {
    // A candidate list still on its way changes nothing once closed.
    m_closed = true;
    LedgraDialog::done(result);
}

// The single place where state becomes visible. An action that is not possible gets an empty
// handler, and the handler is attached again when the state allows it, so callers change the flags
// first and then call this.
void ShopProductLinkEditor::render() {
    const bool blocked = m_saving || m_creating;
    if (m_message) {
        m_messageLine->showStatus(LedgraStatusLine::Kind::error, *m_message);
    } else {
        m_messageLine->clearStatus();
    }
    m_search->setEnabled(!blocked);
    m_progress->setVisible(m_loading || m_saving);
    m_createdNote->setVisible(m_createdId.has_value());
    if (canCreate()) {
        m_create->setOnPressed([this] { createArticle(); });
        m_create->setDisabledReason(std::nullopt);
    } else {
        m_create->setOnPressed({});
        // A reason is given only when there is no catalog to create in. While the dialog is busy,
        // or once an article was created, the button has no handler and no explanation.
        m_create->setDisabledReason(m_catalog ? std::nullopt
                                              : std::optional<QString>(QStringLiteral("Création catalogue non configurée.")));
    }
    // Depends on the full list, not on the search: a search without a match leaves the list blank
    // and does not claim that there are no articles.
    m_empty->setVisible(!m_loading && m_candidates.empty());
    renderCandidates();

    m_deactivate->setVisible(offersDeactivation());
    if (offersDeactivation() && !blocked && !m_loading) {
        m_deactivate->setOnPressed([this] { deactivate(); });
    } else {
        m_deactivate->setOnPressed({});
    }
    if (blocked) {
        m_close->setOnPressed({});
    } else {
        m_close->setOnPressed([this] {
            m_outcome = false;
            reject();
        });
    }
    if (!blocked && !m_loading) {
        m_refresh->setOnPressed([this] { readCandidates(); });
    } else {
        m_refresh->setOnPressed({});
    }
    m_save->setLabel(m_saving ? QStringLiteral("Enregistrement…") : QStringLiteral("Valider la correspondance"));
    // Requires a selection besides an idle dialog. The selection may belong to a row that the
    // search currently hides.
    if (!blocked && !m_loading && m_selected) {
        m_save->setOnPressed([this] { saveSelected(); });
    } else {
        m_save->setOnPressed({});
    }
    // The title row's close button follows the same rule as "Fermer", so neither of them closes
    // the dialog during a save or a creation.
    titleRow()->setCloseEnabled(!blocked);
}

void ShopProductLinkEditor::renderCandidates() {
    // The list follows every keystroke of the search: made again each time.
    clearCatalogChoiceRows(*m_rowGroup, *m_rowsLayout);
    const QString search = m_search->text();
    const bool selectable = !m_saving && !m_creating;
    int index = 0;
    for (const ShopProductCatalogCandidate &candidate : m_candidates) {
        // Filtering affects the rows alone. m_selected is kept, and the row is checked again when
        // the search brings it back.
        if (!shopLinkCandidateMatches(candidate, search)) {
            continue;
        }
        auto *line = new QWidget(m_rowsHost);
        line->setObjectName(QStringLiteral("shop-link-candidate:") + candidate.id());
        auto *column = new QVBoxLayout(line);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(2);
        auto *choice = new QRadioButton(candidate.name(), line);
        choice->setObjectName(QStringLiteral("shop-link-choice:") + candidate.id());
        // Checking from code emits toggled but not clicked, so this does not call choose(), which
        // would render the list again from within its own rendering.
        choice->setChecked(m_selected == candidate.id());
        choice->setEnabled(selectable && candidate.canLink());
        const QString id = candidate.id();
        connect(choice, &QRadioButton::clicked, this, [this, id] { choose(id); });
        m_rowGroup->addButton(choice);
        column->addWidget(choice);
        QLabel *subtitle = ledgraPlainLabel(candidateSubtitle(candidate), line,
                                            {.objectName = QStringLiteral("shop-link-subtitle:") + candidate.id(),
                                             .role = LedgraRole::note});
        subtitle->setContentsMargins(28, 0, 0, 0);
        column->addWidget(subtitle);
        // The index counts inserted rows, not candidates: if the second of three is filtered out,
        // the others land at 0 and 1, in list order and before the stretch.
        m_rowsLayout->insertWidget(index++, line);
    }
}

} // namespace ledgra
