/*
 * Shows the categories of one workspace as a grid of cards and lets the user switch brand, create
 * or edit a category, and assign products. Control runs from start(), which picks a brand, through
 * load(), which resets the state, to read(), which awaits the repository; render() then turns
 * m_loading, m_error and m_categories into widget state. Each load takes a new ticket from
 * m_requests, so an overtaken read cannot write its result. Dialogs open through m_ports and wait
 * on m_alive instead; an answer of true leads back to load().
 */
#include "features/catalog/presentation/catalog_categories_page.h"

#include "features/catalog/presentation/catalog_page_parts.h"
#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/persistence/ledgra_read_cache.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_page_heading.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/catalog/presentation/catalog_category_editor.h"
#include "features/catalog/presentation/catalog_category_products.h"
#include "features/catalog/presentation/catalog_elided_label.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

CatalogCategoriesPage::CatalogCategoriesPage(CatalogCategoriesPageInputs inputs, CatalogCategoriesPagePorts ports,
                                             QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_ports(std::move(ports)) {
    setObjectName(QStringLiteral("catalogCategoriesPage"));
    // Missing ports are filled in before anything can call them, so edit() and products() invoke
    // openEditor, openProducts and *random without a check.
    if (!m_ports.openEditor) {
        m_ports.openEditor = [](CatalogCategoryEditor *dialog) { return CatalogCategoryEditor::run(dialog); };
    }
    if (!m_ports.openProducts) {
        m_ports.openProducts = [](CatalogCategoryProducts *dialog) { return CatalogCategoryProducts::run(dialog); };
    }
    // Points into this object, so the source lives exactly as long as the page that hands it to
    // its editors.
    if (!m_ports.random) {
        m_ports.random = &m_systemRandom;
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kGap);
    column->addWidget(new LedgraPageHeading(
        ledgraPlainLabel(QStringLiteral("Catégories"), nullptr,
                         {.objectName = QStringLiteral("categories-title"), .font = catalogPageHeadingFont()}),
        this));
    m_notice = ledgraPlainLabel(kNoBrand, this, {.objectName = QStringLiteral("categories-no-brand")});
    column->addWidget(m_notice);

    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(kGap);
    // The stretch of 1 gives the body the height left under the heading and the notice. The scroll
    // area inside it does the same, so the cards get the spare room.
    column->addWidget(m_body, 1);

    m_brand = new LedgraSelectField({.objectName = QStringLiteral("categories-brand"), .label = QStringLiteral("Marque")},
                                    m_body);
    m_brand->comboBox()->view()->setTextElideMode(Qt::ElideRight);
    m_brand->setMaximumWidth(420);
    connect(m_brand, &LedgraSelectField::chosen, this, [this](const QString &key) { chooseBrand(key); });
    body->addWidget(m_brand);
    body->addWidget(ledgraPlainLabel(
        QStringLiteral("Les catégories sont partagées par les produits du même espace. Chaque produit peut être "
                       "affecté ici ou depuis sa fiche."),
        m_body, {.objectName = QStringLiteral("categories-explanation"), .role = LedgraRole::note}));

    auto *actions = new LedgraActionBar(m_body, 8);
    actions->setObjectName(QStringLiteral("categories-actions"));
    m_new = new LedgraActionButton(ledgraIcon(QStringLiteral("add")), QStringLiteral("Nouvelle catégorie"),
                                   LedgraActionStyle::filled, actions);
    m_new->setObjectName(QStringLiteral("categories-new"));
    m_new->setOnPressed([this] { newCategory(); });
    actions->addWidget(m_new);
    m_assign = new LedgraActionButton(ledgraIcon(QStringLiteral("playlist_add")),
                                      QStringLiteral("Affecter des produits"), LedgraActionStyle::outlined, actions);
    m_assign->setObjectName(QStringLiteral("categories-assign"));
    m_assign->setOnPressed([this] { assignProducts(); });
    actions->addWidget(m_assign);
    m_refresh = new LedgraActionButton(ledgraIcon(QStringLiteral("refresh")), QStringLiteral("Actualiser"),
                                       LedgraActionStyle::outlined, actions);
    m_refresh->setObjectName(QStringLiteral("categories-refresh"));
    m_refresh->setOnPressed([this] { refresh(); });
    actions->addWidget(m_refresh);
    body->addWidget(actions);

    m_progress = new LedgraThinBar(m_body);
    body->addWidget(m_progress);
    m_errorLabel =
        ledgraPlainLabel({}, m_body, {.objectName = QStringLiteral("categories-error"), .role = LedgraRole::error});
    body->addWidget(m_errorLabel);
    m_empty = ledgraPlainLabel(kEmpty, m_body, {.objectName = QStringLiteral("categories-empty")});
    body->addWidget(m_empty);

    auto *scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("categories-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Cards share the available width through column stretches, so only vertical scrolling is
    // offered.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid = new QWidget(scroll);
    m_grid->setObjectName(QStringLiteral("categories-grid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(kGap);
    m_gridLayout->setVerticalSpacing(kGap);
    // Without the top alignment a few rows would be spread over the whole height of the scroll
    // area.
    m_gridLayout->setAlignment(Qt::AlignTop);
    scroll->setWidget(m_grid);
    // The surface below shows through.
    scroll->viewport()->setAutoFillBackground(false);
    m_grid->setAutoFillBackground(false);
    body->addWidget(scroll, 1);

    // Must stay last: start() reaches render() before the constructor returns, and render() uses
    // the widget pointers set above, which have no initial value of their own.
    start();
}

CatalogCategoriesPage::~CatalogCategoriesPage() {
    // No answer is applied once the page is gone.
    m_requests.invalidate();
}

// Joins both ids with a colon, so "w1" and "p2" give "w1:p2". The same text is the selector's
// entry key and what chooseBrand() compares, so both sides have to build it here.
QString CatalogCategoriesPage::brandKey(const InvoiceDraftTarget &target) {
    return target.workspaceId().value() + u':' + target.businessProfileId().value();
}

// Keeps the order of first appearance. For targets A, B, A' where A and A' share a key, the result
// is A', B.
QList<InvoiceDraftTarget> CatalogCategoriesPage::brandsOf(const QList<InvoiceDraftTarget> &targets) {
    QList<InvoiceDraftTarget> brands;
    QStringList keys;
    for (const InvoiceDraftTarget &target : targets) {
        const QString key = brandKey(target);
        // keys and brands grow together, so an index found in one is valid in the other. A
        // replacement leaves keys alone because the key is the same.
        const qsizetype at = keys.indexOf(key);
        if (at >= 0) {
            brands[at] = target;
        } else {
            keys << key;
            brands << target;
        }
    }
    return brands;
}

// Counts one column per 300 pixels, gap included, so a card may shrink to 288. A width of 888
// gives 900 / 300 = 3 columns, and 887 gives 2. The clamp yields 1 for narrow or negative widths,
// which also keeps arrangeCards() from dividing by zero, and stops at 5 from 1488 up.
int CatalogCategoriesPage::gridColumns(int width) {
    return std::clamp((width + kGap) / kCardWidth, 1, 5);
}

// An archived category with 3 products reads "3 produit(s) · Archivée"; an active one stops after
// the count.
QString CatalogCategoriesPage::cardSubtitle(const CatalogCategory &category) {
    QString text = QString::number(category.productCount()) + QStringLiteral(" produit(s)");
    if (!category.isActive()) {
        text += QStringLiteral(" · Archivée");
    }
    return text;
}

void CatalogCategoriesPage::setInputs(CatalogCategoriesPageInputs inputs) {
    // When all three match, the new inputs are dropped whole and m_inputs keeps the earlier
    // targets. A caller that wants a reload for the same targets has to pass another revision.
    if (inputs.repository == m_inputs.repository && catalogTargetKeys(inputs.targets) == catalogTargetKeys(m_inputs.targets) &&
        inputs.revision == m_inputs.revision) {
        return;
    }
    m_inputs = std::move(inputs);
    start();
}

// With no targets m_selected becomes empty, usable() turns false and the load that follows only
// switches the page to its notice.
void CatalogCategoriesPage::start() {
    m_brands = brandsOf(m_inputs.targets);
    m_selected = m_brands.isEmpty() ? std::nullopt : std::optional<InvoiceDraftTarget>(m_brands.first());
    spawnLoad();
}

// A QCoro task runs at once up to its first real suspension, so the loading state is normally
// already on screen when this returns. Repository failures are turned into m_error by read(); the
// sink is for other errors.
void CatalogCategoriesPage::spawnLoad() {
    spawnGuarded(m_alive.token(), load(), ErrorSink([this](const QString &message) { ledgraShowMessage(this, message); }));
}

QCoro::Task<void> CatalogCategoriesPage::load() {
    // The ticket is taken before the usable() check on purpose: even when the new inputs leave
    // nothing to read, a read still in flight for the old ones is superseded and cannot fill the
    // page later.
    ResumeToken ticket = m_requests.next();
    m_categories.clear();
    m_error.reset();
    // False without a brand or a repository, in which case render() shows the notice and the load
    // ends there.
    m_loading = usable();
    render();
    if (!m_loading) {
        co_return;
    }
    QCoro::Task<void> reading = read(ticket, m_selected->workspaceId());
    co_await std::move(reading);
}

// Both parameters are taken by value, so the coroutine keeps its own copies while it waits, even
// if m_selected changes meanwhile.
QCoro::Task<void> CatalogCategoriesPage::read(ResumeToken ticket, WorkspaceId workspaceId) {
    std::vector<CatalogCategory> categories;
    bool failed = false;
    try {
        QCoro::Task<std::vector<CatalogCategory>> listing = m_inputs.repository->listCategories(workspaceId);
        // Results go into a local first. The members are touched only after resumeIn() has let
        // this ticket through.
        categories = co_await resumeIn(ticket, std::move(listing));
    } catch (const ResumeAbandoned &) {
        throw; // a later read, or the page's end, owns the state now
    } catch (...) {
        // Whatever the cause, the user sees the single message kUnavailable. m_categories stays
        // empty then, because load() cleared it.
        failed = true;
    }
    if (failed) {
        m_error = kUnavailable;
    } else {
        m_categories = std::move(categories);
    }
    m_loading = false;
    render();
}

// An unknown key changes nothing. Unlike refresh(), this does not wait for a running read: the new
// load supersedes it, so the last brand chosen wins.
void CatalogCategoriesPage::chooseBrand(const QString &key) {
    for (const InvoiceDraftTarget &brand : std::as_const(m_brands)) {
        if (brandKey(brand) == key) {
            m_selected = brand;
            spawnLoad();
            return;
        }
    }
}

void CatalogCategoriesPage::refresh() {
    if (m_loading) {
        return;
    }
    // The read cache is emptied before the load starts, so that an explicit refresh does not
    // settle for results kept from earlier reads.
    LedgraReadCache::invalidateAll();
    spawnLoad();
}

// The dialog's answer is tied to m_alive rather than to a load ticket, so a reload behind the open
// dialog, for instance from setInputs(), does not discard it.
void CatalogCategoriesPage::newCategory() {
    spawnGuarded(m_alive.token(), edit(m_alive.token(), std::nullopt),
                 ErrorSink([this](const QString &message) { ledgraShowMessage(this, message); }));
}

// The category is copied into the coroutine's own parameter. The card whose button led here may be
// replaced while the dialog is open.
void CatalogCategoriesPage::editCategory(const CatalogCategory &category) {
    spawnGuarded(m_alive.token(), edit(m_alive.token(), category),
                 ErrorSink([this](const QString &message) { ledgraShowMessage(this, message); }));
}

void CatalogCategoriesPage::assignProducts() {
    spawnGuarded(m_alive.token(), products(m_alive.token()),
                 ErrorSink([this](const QString &message) { ledgraShowMessage(this, message); }));
}

QCoro::Task<void> CatalogCategoriesPage::edit(ResumeToken alive, std::optional<CatalogCategory> category) {
    // The same condition that enables the buttons in render(), repeated because the public methods
    // can be called without going through a button.
    if (!usable() || m_loading || m_error) {
        co_return;
    }
    auto *dialog = new CatalogCategoryEditor(
        {.workspaceId = m_selected->workspaceId(), .repository = m_inputs.repository, .category = std::move(category)},
        *m_ports.random, this);
    QCoro::Task<std::optional<bool>> asking = m_ports.openEditor(dialog);
    const std::optional<bool> saved = co_await resumeIn(alive, std::move(asking));
    // Compares with true on purpose: an optional holding false would pass a plain if. Both false
    // and an empty answer leave the grid as it is.
    if (saved == true) {
        QCoro::Task<void> reloading = load();
        co_await resumeIn(alive, std::move(reloading));
    }
}

QCoro::Task<void> CatalogCategoriesPage::products(ResumeToken alive) {
    if (!usable() || m_loading || m_error) {
        co_return;
    }
    // Receives the whole target, since assignment concerns one brand's products, where the editor
    // needs only the workspace. The loaded list is passed unfiltered, archived categories
    // included.
    auto *dialog = new CatalogCategoryProducts(
        {.target = *m_selected, .repository = m_inputs.repository, .categories = m_categories}, this);
    QCoro::Task<std::optional<bool>> asking = m_ports.openProducts(dialog);
    const std::optional<bool> assigned = co_await resumeIn(alive, std::move(asking));
    if (assigned == true) {
        QCoro::Task<void> reloading = load();
        co_await resumeIn(alive, std::move(reloading));
    }
}

// Cheap during a drag, because arrangeCards() returns at once while the column count stays the
// same.
void CatalogCategoriesPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrangeCards();
}

void CatalogCategoriesPage::render() {
    const bool shown = usable();
    m_notice->setVisible(!shown);
    m_body->setVisible(shown);
    // Past this point m_selected holds a value, which the dereference for the current brand below
    // relies on.
    if (!shown) {
        return;
    }
    QList<LedgraSelectField::Entry> entries;
    for (const InvoiceDraftTarget &brand : std::as_const(m_brands)) {
        entries.push_back({brandKey(brand), brand.businessProfileName()});
    }
    // Entries go in before the current value, so the selected key is already among them.
    m_brand->setEntries(entries);
    m_brand->setCurrentValue(brandKey(*m_selected));
    const bool ready = !m_loading && !m_error;
    m_new->setEnabled(ready);
    m_assign->setEnabled(ready);
    // Stays available after a failed load, which makes it the way to retry; creating and assigning
    // need a successful one.
    m_refresh->setEnabled(!m_loading);
    m_progress->setVisible(m_loading);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    // m_categories is also empty during a load and after a failure, so the "none created" text has
    // to wait for ready.
    m_empty->setVisible(ready && m_categories.empty());
    renderCards();
}

void CatalogCategoriesPage::renderCards() {
    for (QWidget *card : std::as_const(m_cards)) {
        m_gridLayout->removeWidget(card);
        card->hide();
        // Deletion is deferred because a card's edit button may still be delivering the click that
        // led back here. Hiding the card first keeps it from showing until the event loop removes
        // it.
        card->deleteLater();
    }
    m_cards.clear();
    const bool ready = !m_loading && !m_error;
    for (const CatalogCategory &category : m_categories) {
        auto *card = new LedgraCard({}, m_grid);
        card->setObjectName(QStringLiteral("category-card-") + category.id());
        card->setFixedHeight(kCardHeight);
        card->body()->setSpacing(2);
        auto *titleRow = new QHBoxLayout;
        titleRow->setContentsMargins(0, 0, 0, 0);
        titleRow->setSpacing(8);
        auto *name = new CatalogElidedLabel(category.name(), card);
        name->setObjectName(QStringLiteral("category-name"));
        name->setFont(LedgraTypography::font(LedgraTextRole::titleMedium));
        // The label may cut a long name short; the tooltip gives it in full.
        name->setToolTip(category.name());
        titleRow->addWidget(name, 1);
        auto *editButton = new QToolButton(card);
        editButton->setObjectName(QStringLiteral("category-edit"));
        editButton->setIcon(ledgraIcon(QStringLiteral("edit")));
        editButton->setToolTip(QStringLiteral("Modifier la catégorie"));
        editButton->setAccessibleName(QStringLiteral("Modifier la catégorie"));
        editButton->setAutoRaise(true);
        editButton->setEnabled(ready);
        // Captures a copy: the next load() clears m_categories, which would leave a reference
        // dangling. The copy also carries the revision that the editor sends when saving.
        connect(editButton, &QToolButton::clicked, this, [this, category] { editCategory(category); });
        titleRow->addWidget(editButton, 0, Qt::AlignVCenter);
        card->body()->addLayout(titleRow);
        card->body()->addWidget(ledgraPlainLabel(cardSubtitle(category), card,
                                                 {.objectName = QStringLiteral("category-subtitle"),
                                                  .role = LedgraRole::note,
                                                  .wrap = false}));
        card->body()->addStretch(1);
        m_cards << card;
    }
    // gridColumns() returns at least 1, so 0 never matches and arrangeCards() is forced to place
    // the new cards even when the column count has not changed.
    m_columns = 0;
    arrangeCards();
}

// Takes the page's own width: at 1000 pixels the inner width is 952, and 964 / 300 gives 3
// columns.
void CatalogCategoriesPage::arrangeCards() {
    // The grid spans the page inside its margins.
    const int columns = gridColumns(width() - 2 * kMargin);
    if (columns == m_columns) {
        return;
    }
    m_columns = columns;
    for (QWidget *card : std::as_const(m_cards)) {
        // Takes the card out of its old cell without deleting it, so it can be added again at its
        // new position.
        m_gridLayout->removeWidget(card);
    }
    // Covers all 5 possible columns, the upper limit of gridColumns(). The grid layout remembers
    // stretches, so after going from 5 columns to 3 the last two would otherwise keep claiming
    // width while empty.
    for (int column = 0; column < 5; ++column) {
        m_gridLayout->setColumnStretch(column, column < columns ? 1 : 0);
    }
    for (qsizetype n = 0; n < m_cards.size(); ++n) {
        // Fills row by row: with 3 columns, card 4 lands in row 1, column 1, both counted from 0.
        m_gridLayout->addWidget(m_cards[n], int(n / columns), int(n % columns));
        m_cards[n]->show();
    }
}

} // namespace ledgra
