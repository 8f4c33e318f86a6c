/*
 * Lets the user pick a shop, search its products and tie one of them to a given catalog article.
 * The constructor creates the widgets and starts reading the shops; choosing a shop leads to
 * loadProducts(), which fills m_rows through readProducts(), and saveLink() hands the chosen row
 * to link(). The fields hold the state and render() copies it to the widgets, so a method changes
 * fields first and renders afterwards. m_loading, m_saving and m_closed gate the methods
 * themselves as well as the buttons. run() turns the way the dialog ended into a result for the
 * caller.
 */
#include "features/catalog/presentation/catalog_correspondence_dialog.h"

#include "features/catalog/presentation/catalog_choice_rows.h"
#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_choice_box.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/catalog/application/catalog_items_view.h"
#include "features/catalog/presentation/catalog_correspondence_controls.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

namespace {

const QString kSourcesUnavailable = QStringLiteral("Boutiques indisponibles ou accès refusé.");
const QString kSomeSourcesFailed = QStringLiteral("Certaines boutiques n’ont pas pu être vérifiées.");
const QString kProductsUnavailable = QStringLiteral("Produits indisponibles. Réessayez la recherche.");
// An exception from link() does not tell whether the link was stored, so the text asks for a
// reload before another try; saveLink() enforces that by dropping m_canManage.
const QString kLinkUnconfirmed = QStringLiteral("Liaison non confirmée. Actualisez les produits avant de réessayer.");

// Joins code and name as "code · name". A missing code and an empty one both show as a dash, and
// the physical article's name wins over the item's own name.
QString rowHeading(const CatalogRecord &record) {
    QString code = catalogRecordCode(record).value_or(QString());
    if (code.isEmpty()) {
        code = QStringLiteral("—");
    }
    const QString name = record.physicalArticleName().value_or(record.item().name());
    return code + QStringLiteral(" · ") + name;
}

// Names the linked article by the best text at hand: its name, else its SKU, else the bare word
// "article". A linked row with only the SKU "A-12" reads "Lié : A-12".
QString linkState(const ShopProductLink &row) {
    if (!row.isLinked()) {
        return QStringLiteral("Sans correspondance");
    }
    QString article = QStringLiteral("article");
    if (row.catalogName()) {
        article = *row.catalogName();
    } else if (row.catalogSku()) {
        article = *row.catalogSku();
    }
    return QStringLiteral("Lié : ") + article;
}

// Two lines: shop, currency and link state, then the external product and variant ids. An empty
// variant id shows as a dash.
QString rowSubtitle(const ShopProductLink &row) {
    const QString variant = row.externalVariantId().isEmpty() ? QStringLiteral("—") : row.externalVariantId();
    return row.storeName() + QStringLiteral(" · ") + row.currencyCode() + QStringLiteral(" · ") + linkState(row) +
           QStringLiteral("\nProduit : ") + row.externalProductId() + QStringLiteral(" · Variante : ") + variant;
}

} // namespace

// Creates the widgets from top to bottom, renders once, then starts the read of the shops.
// m_loading is true from the start, so the first render already shows the progress bar and keeps
// the shop list disabled until that read has ended.
CatalogCorrespondenceDialog::CatalogCorrespondenceDialog(Options options, QWidget *anchor)
    : LedgraDialog(QStringLiteral("Correspondance boutique"), anchor, kContentWidth), m_options(std::move(options)) {
    setObjectName(QStringLiteral("catalog-correspondence-dialog"));
    setGlassSurface(true);

    body()->addWidget(ledgraPlainLabel(rowHeading(m_options.record), this,
                                       {.objectName = QStringLiteral("catalog-correspondence-heading"),
                                        .role = LedgraRole::fieldLabel}));

    m_sourceBox = new CatalogDropdown(QStringLiteral("catalog-correspondence-source"),
                                      QStringLiteral("Boutique source"), this);
    connect(m_sourceBox, &CatalogDropdown::chosen, this, &CatalogCorrespondenceDialog::chooseSource);
    body()->addWidget(m_sourceBox);

    m_selector = new CorrespondenceSelector(m_filter, false, this);
    connect(m_selector, &CorrespondenceSelector::filterChosen, this, &CatalogCorrespondenceDialog::setFilter);
    body()->addWidget(m_selector);

    m_search = new LedgraFieldRow({.objectName = QStringLiteral("catalog-correspondence-search"),
                                   .label = QStringLiteral("Rechercher dans cette boutique"),
                                   .maxLength = kSearchLength},
                                  this);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("catalog-correspondence-refresh"));
    m_refresh->setIcon(ledgraIcon(QStringLiteral("search")));
    m_refresh->setToolTip(QStringLiteral("Rechercher / actualiser"));
    m_refresh->setAccessibleName(QStringLiteral("Rechercher / actualiser"));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this, [this] { loadProducts(false); });
    m_search->addTrailing(m_refresh);
    connect(m_search, &LedgraFieldRow::submitted, this, [this] { loadProducts(false); });
    body()->addWidget(m_search);

    m_progress = new LedgraThinBar(this);
    body()->addWidget(m_progress);
    m_messageLine = new LedgraStatusLine(this);
    m_messageLine->setObjectName(QStringLiteral("catalog-correspondence-message"));
    body()->addWidget(m_messageLine);
    m_noSource = ledgraPlainLabel(QStringLiteral("Aucune boutique source accessible."), this,
                                  {.objectName = QStringLiteral("catalog-correspondence-no-source"),
                                   .role = LedgraRole::note});
    body()->addWidget(m_noSource);
    m_noResult = ledgraPlainLabel(
        QStringLiteral("Aucun résultat dans les pages chargées. Essayez une recherche ou affichez la suite."), this,
        {.objectName = QStringLiteral("catalog-correspondence-no-result"), .role = LedgraRole::note});
    body()->addWidget(m_noResult);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("catalog-correspondence-rows"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_rowsHost = new QWidget(m_scroll);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(4);
    // The stretch takes the spare height below the rows; renderRows() inserts its widgets ahead of
    // it.
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(m_rowsHost);
    // The content takes 60 % of the screen's height, the rows what is left.
    const QScreen *screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    // 800 stands in when no screen is known; the minimum below then gives 480 − 300 = 180, raised
    // to 200.
    const int screenHeight = screen ? screen->availableGeometry().height() : 800;
    // 300 pixels are set aside for the other content. An available height of 1000 gives 600 − 300
    // = 300 for the rows, and 200 is the floor on low screens.
    m_scroll->setMinimumHeight(std::max(200, int(screenHeight * 0.6) - 300));
    body()->addWidget(m_scroll, 1);
    // Each radio button sits in its own candidate widget, and Qt makes radio buttons exclusive by
    // themselves only among siblings. Without this group several rows could look chosen at once.
    m_rowGroup = new QButtonGroup(this);
    m_rowGroup->setExclusive(true);

    m_more = new LedgraActionButton(ledgraIcon(QStringLiteral("expand_more")), QStringLiteral("Afficher la suite"),
                                    LedgraActionStyle::text, this);
    m_more->setObjectName(QStringLiteral("catalog-correspondence-more"));
    body()->addWidget(m_more, 0, Qt::AlignLeft);

    QLabel *note = ledgraPlainLabel(QStringLiteral("Prix et historique conservés · regroupement physique distinct"),
                                    this, {.objectName = QStringLiteral("catalog-correspondence-note"),
                                           .role = LedgraRole::note});
    note->setToolTip(QStringLiteral("Cette liaison conserve les prix et devises de la commande. Le regroupement des "
                                    "offres et leur nombre de pièces se vérifient dans Articles physiques."));
    body()->addWidget(note);

    m_close = new LedgraActionButton(ledgraIcon(QStringLiteral("close")), QStringLiteral("Fermer"),
                                     LedgraActionStyle::text, this);
    m_close->setObjectName(QStringLiteral("catalog-correspondence-close"));
    m_save = new LedgraActionButton(ledgraIcon(QStringLiteral("link")), QStringLiteral("Valider la correspondance"),
                                    LedgraActionStyle::filled, this);
    m_save->setObjectName(QStringLiteral("catalog-correspondence-save"));
    actions()->addWidget(m_close);
    actions()->addWidget(m_save);

    // The widget pointers have no initial value and render() uses nearly all of them, so this call
    // must stay after the last widget is created.
    render();
    // A failed read leaves an empty shop list with a message, and the last callback ends the
    // loading state. No product is loaded here: that waits until the user chooses a shop.
    spawnGuarded(
        m_alive.token(), readSources(m_alive.token()),
        [this](const QString &) {
            m_sources = {};
            m_message = kSourcesUnavailable;
        },
        [this] {
            m_loading = false;
            render();
        });
}

CatalogCorrespondenceDialog::~CatalogCorrespondenceDialog() = default;

// Yields true or nothing, never false. Both the accepted result and linked() must hold, and the
// QPointer guards the case where the dialog is gone by the time ask() returns.
QCoro::Task<std::optional<bool>> CatalogCorrespondenceDialog::run(CatalogCorrespondenceDialog *dialog) {
    QPointer<CatalogCorrespondenceDialog> watched(dialog);
    const std::optional<int> result = co_await LedgraDialog::ask(dialog);
    // ask() deletes the dialog on the next turn of the loop, not before.
    if (result == QDialog::Accepted && watched && watched->linked()) {
        co_return true;
    }
    co_return std::nullopt;
}

// Reads the shops once for the dialog's life. A partial failure is no exception: the shops that
// could be read stay usable and a message reports that some are missing.
QCoro::Task<void> CatalogCorrespondenceDialog::readSources(ResumeToken alive) {
    LedgraClock &clock = m_options.clock ? *m_options.clock : systemClock();
    QCoro::Task<CatalogCorrespondenceSources> read =
        CatalogCorrespondenceSources::load(m_options.target, m_options.configuration, m_options.targets, clock);
    CatalogCorrespondenceSources sources = co_await resumeIn(alive, std::move(read));
    m_sources = std::move(sources);
    if (m_sources.failedReads > 0) {
        m_message = kSomeSourcesFailed;
    }
}

// Looks the stored key up again at each call, so a key without a matching shop gives null. The
// pointer leads into m_sources and holds only until that is replaced; coroutines therefore get a
// copy of the shop.
const ShopMappingSource *CatalogCorrespondenceDialog::chosenSource() const {
    if (!m_chosenSource) {
        return nullptr;
    }
    for (const ShopMappingSource &source : m_sources.sources) {
        if (source.key() == *m_chosenSource) {
            return &source;
        }
    }
    return nullptr;
}

// The pointer leads into m_rows, which a load clears or extends, so it must not be kept across a
// load or a suspension.
const ShopProductLink *CatalogCorrespondenceDialog::chosenProduct() const {
    if (!m_chosenRow) {
        return nullptr;
    }
    for (const ShopProductLink &row : m_rows) {
        if (row.key() == *m_chosenRow) {
            return &row;
        }
    }
    return nullptr;
}

// Finds the target under which the shop is read and saved. Without one, loadProducts() and
// saveLink() return without doing anything.
std::optional<InvoiceDraftTarget> CatalogCorrespondenceDialog::ownerOf(const ShopMappingSource &source) const {
    const auto owner = m_sources.ownerBySource.constFind(source.key());
    if (owner == m_sources.ownerBySource.constEnd()) {
        return std::nullopt;
    }
    return *owner;
}

// Does not test m_loading: choosing another shop during a product load starts a new load that
// replaces the running one. Unknown keys are ignored, which covers the time before the shops have
// been read.
void CatalogCorrespondenceDialog::chooseSource(const QString &key) {
    if (m_saving) {
        return;
    }
    const bool known = std::any_of(m_sources.sources.begin(), m_sources.sources.end(),
                                   [&](const ShopMappingSource &source) { return source.key() == key; });
    if (!known) {
        return;
    }
    m_chosenSource = key;
    // Cleared before the load, because loadProducts(false) takes its query from this field; the
    // search typed for the previous shop would otherwise apply to the new one.
    m_search->setText(QString());
    loadProducts(false);
}

// Filters the rows already loaded, without a new request.
void CatalogCorrespondenceDialog::setFilter(CorrespondenceFilter filter) {
    if (m_saving) {
        // The selector may already show the new choice, so the filter in force is put back.
        m_selector->setFilter(m_filter);
        return;
    }
    m_filter = filter;
    // The chosen row might be hidden by the new filter, and saveLink() does not check the filter;
    // forgetting the row keeps an unseen one from being saved.
    m_chosenRow.reset();
    render();
}

// Accepts only a row that is loaded and passes the current filter. This keeps m_chosenRow on
// something visible even when the call does not come from a radio button.
void CatalogCorrespondenceDialog::chooseRow(const QString &key) {
    if (m_loading || m_saving || !m_canManage) {
        return;
    }
    const bool shown = std::any_of(m_rows.begin(), m_rows.end(), [&](const ShopProductLink &row) {
        return row.key() == key && matchesMappingStatus(row, m_filter);
    });
    if (shown) {
        m_chosenRow = key;
        render();
    }
}

// Needs a chosen shop with a known owner, and does nothing during a save or after closing. A load
// already running is no obstacle: the new ticket takes its place.
void CatalogCorrespondenceDialog::loadProducts(bool append) {
    const ShopMappingSource *source = chosenSource();
    if (!source || m_saving || m_closed) {
        return;
    }
    const std::optional<InvoiceDraftTarget> owner = ownerOf(*source);
    if (!owner) {
        return;
    }
    const ResumeToken ticket = m_loads.next();
    m_loading = true;
    m_message.reset();
    // The choice is dropped even when a page is appended, so the user picks again once the load
    // has ended.
    m_chosenRow.reset();
    std::optional<QString> afterKey;
    // The next page goes on with the stored m_query and not with the text now in the field, since
    // m_nextKey belongs to the earlier query. Typing "lamp" after a search for "desk" still brings
    // further "desk" results until a new search is submitted.
    if (append) {
        afterKey = m_nextKey;
    } else {
        // A fresh load empties the list and withdraws the right to manage until the new page
        // arrives, so rows of the previous shop or query cannot be linked meanwhile.
        m_rows.clear();
        m_nextKey.reset();
        m_hasMore = false;
        m_canManage = false;
        m_query = m_search->text().trimmed();
    }
    render();
    // A failed next page leaves the rows, m_nextKey and m_hasMore as they were, so it can be asked
    // for again. A failed fresh load leaves the list empty.
    spawnGuarded(
        ticket, readProducts(ticket, append, *source, *owner, afterKey),
        [this](const QString &) { m_message = kProductsUnavailable; },
        [this] {
            m_loading = false;
            render();
        });
}

// Takes the shop, owner and key by value because the coroutine outlives the call that started it.
// The fields change only after the whole page has been checked.
QCoro::Task<void> CatalogCorrespondenceDialog::readProducts(ResumeToken ticket, bool append, ShopMappingSource source,
                                                            InvoiceDraftTarget owner,
                                                            std::optional<QString> afterKey) {
    QCoro::Task<ShopProductLinkPage> read =
        m_options.configuration->products(afterKey, m_query, std::move(source), std::move(owner));
    ShopProductLinkPage page = co_await resumeIn(ticket, std::move(read));
    // Keys must be unique, since rows are chosen and found by key. With A and B loaded, a next
    // page of B and C throws at B and m_rows stays A, B. On a fresh load the set starts empty and
    // catches only repeats within the page.
    QSet<QString> keys;
    if (append) {
        for (const ShopProductLink &row : m_rows) {
            keys.insert(row.key());
        }
    }
    for (const ShopProductLink &row : page.items) {
        if (keys.contains(row.key())) {
            throw FormatException(QStringLiteral("Page dupliquée."));
        }
        keys.insert(row.key());
    }
    m_rows.insert(m_rows.end(), page.items.begin(), page.items.end());
    m_nextKey = page.nextKey;
    m_hasMore = page.hasMore;
    m_canManage = page.canManage;
}

// Repeats the conditions under which render() arms the save button, so a direct call obeys them
// too.
void CatalogCorrespondenceDialog::saveLink() {
    const ShopMappingSource *source = chosenSource();
    const ShopProductLink *row = chosenProduct();
    if (!source || !row || m_loading || m_saving || !m_canManage || m_closed) {
        return;
    }
    const std::optional<InvoiceDraftTarget> owner = ownerOf(*source);
    if (!owner) {
        return;
    }
    // link() receives copies of the row and the owner, so a later change to m_rows does not reach
    // a save under way.
    spawnGuarded(
        m_alive.token(), link(m_alive.token(), *row, *owner),
        [this](const QString &) {
            // Clearing m_canManage blocks every further save until a product load reports the
            // right again.
            m_message = kLinkUnconfirmed;
            m_chosenRow.reset();
            m_canManage = false;
        },
        [this] {
            // Still set only when the save threw: link() clears it itself on success, and never
            // sets it when the replacement is declined.
            if (m_saving) {
                m_saving = false;
                setBusy(false);
            }
            render();
        });
}

// Asks first if the product is tied to another article, then saves and closes the dialog. A
// product without a link, or already tied to this article, is saved without a question.
QCoro::Task<void> CatalogCorrespondenceDialog::link(ResumeToken alive, ShopProductLink row, InvoiceDraftTarget owner) {
    const QString articleId = m_options.record.item().id().value();
    if (row.selectedCatalogItemId() && *row.selectedCatalogItemId() != articleId) {
        QCoro::Task<bool> asked = confirmCorrespondenceReplacement(this, row);
        const bool replace = co_await resumeIn(alive, std::move(asked));
        // The saving state is not yet set while the question is open, so the dialog may have been
        // closed in the meantime; nothing is saved then.
        if (!replace || m_closed) {
            co_return;
        }
    }
    m_saving = true;
    setBusy(true);
    m_message.reset();
    render();
    QCoro::Task<void> save = m_options.links->save(articleId, std::move(row), std::move(owner), true);
    co_await resumeIn(alive, std::move(save));
    // Set before accept(), because run() reads linked() once the dialog has ended.
    m_linked = true;
    m_saving = false;
    setBusy(false);
    accept();
}

void CatalogCorrespondenceDialog::done(int result) {
    // A product load still running changes nothing once the dialog is closed.
    if (!m_closed) {
        // Besides dropping the running load, the flag stops loadProducts() and saveLink() from
        // starting anything while the closed dialog still exists.
        m_closed = true;
        m_loads.drop();
    }
    LedgraDialog::done(result);
}

// Brings every widget in line with the fields and can be called at any time after construction.
// Handlers are set or taken away here, so a button acts only in a state that allows it.
void CatalogCorrespondenceDialog::render() {
    const bool busy = m_loading || m_saving;
    const ShopMappingSource *source = chosenSource();

    // Filling the list and setting its current entry would otherwise pass for a choice by the
    // user, and chooseSource() would start a load from within render().
    m_sourceBox->box()->blockSignals(true);
    // Comparing counts is enough because the shops are read only once: the list goes from empty to
    // its final content.
    if (m_sourceBox->box()->count() != qsizetype(m_sources.sources.size())) {
        m_sourceBox->clearChoices();
        for (const ShopMappingSource &each : m_sources.sources) {
            m_sourceBox->addChoice(each.key(), each.storeName() + QStringLiteral(" · ") + each.providerLabel());
        }
    }
    m_sourceBox->setCurrentKey(m_chosenSource.value_or(QString()));
    m_sourceBox->box()->blockSignals(false);
    m_sourceBox->setEnabled(!busy);
    m_selector->setFilter(m_filter);
    m_selector->setEnabled(!m_saving);
    // The field stays usable during a load, so a new search can be submitted and replace the
    // running one; the refresh button waits for the load to end.
    m_search->setEnabled(source && !m_saving);
    m_refresh->setEnabled(source && !busy);
    m_progress->setVisible(busy);
    if (m_message) {
        m_messageLine->showStatus(LedgraStatusLine::Kind::error, *m_message);
    } else {
        m_messageLine->clearStatus();
    }
    // Kept hidden while a message shows, so that a failed read is not presented as having no
    // shops.
    m_noSource->setVisible(!m_loading && m_sources.sources.empty() && !m_message);

    renderRows();

    // Only loaded pages are filtered. The "no result" note can thus appear together with the
    // button for the next page, where matching rows may still follow.
    const bool anyShown = std::any_of(m_rows.begin(), m_rows.end(),
                                      [this](const ShopProductLink &row) { return matchesMappingStatus(row, m_filter); });
    m_noResult->setVisible(source && !m_loading && !anyShown);
    m_more->setVisible(m_hasMore);
    if (m_hasMore && !busy) {
        m_more->setOnPressed([this] { loadProducts(true); });
    } else {
        m_more->setOnPressed({});
    }
    // During a save both ways out are shut: this button loses its handler and the title row's
    // close control is disabled below.
    if (m_saving) {
        m_close->setOnPressed({});
    } else {
        m_close->setOnPressed([this] { reject(); });
    }
    m_save->setLabel(m_saving ? QStringLiteral("Enregistrement…") : QStringLiteral("Valider la correspondance"));
    if (chosenProduct() && !busy && m_canManage) {
        m_save->setOnPressed([this] { saveLink(); });
    } else {
        m_save->setOnPressed({});
    }
    titleRow()->setCloseEnabled(!m_saving);
}

// Shows the loaded rows that pass the filter, in the order they were loaded.
void CatalogCorrespondenceDialog::renderRows() {
    // The rows are few (pages of 50) and change with every load: made again.
    clearCatalogChoiceRows(*m_rowGroup, *m_rowsLayout);
    const bool selectable = !m_loading && !m_saving && m_canManage;
    int index = 0;
    for (const ShopProductLink &row : m_rows) {
        if (!matchesMappingStatus(row, m_filter)) {
            continue;
        }
        auto *candidate = new QWidget(m_rowsHost);
        candidate->setObjectName(QStringLiteral("catalog-correspondence-candidate:") + row.key());
        auto *column = new QVBoxLayout(candidate);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(2);
        auto *choice = new QRadioButton(row.name(), candidate);
        choice->setObjectName(QStringLiteral("catalog-correspondence-row:") + row.key());
        // setChecked() does not emit clicked(), so restoring the choice here does not lead back
        // into chooseRow().
        choice->setChecked(m_chosenRow == row.key());
        choice->setEnabled(selectable);
        // The handler keeps its own copy of the key, because the row it comes from may be gone
        // from m_rows when the click arrives.
        const QString key = row.key();
        connect(choice, &QRadioButton::clicked, this, [this, key] { chooseRow(key); });
        m_rowGroup->addButton(choice);
        column->addWidget(choice);
        QLabel *subtitle = ledgraPlainLabel(rowSubtitle(row), candidate, {.role = LedgraRole::note});
        subtitle->setContentsMargins(28, 0, 0, 0);
        column->addWidget(subtitle);
        // The index counts shown rows only, so skipped rows leave no gap.
        m_rowsLayout->insertWidget(index++, candidate);
    }
}

} // namespace ledgra
