/*
 * Builds and runs a dialog that lists one brand's articles page by page, lets the user tick some
 * of them and sends one category for the ticked ones. Reads go through spawnLoad, load and read,
 * each with a ticket from m_requests, so a newer load takes over from an older one. Writes go
 * through assign and write, and a successful one ends in accept. Handlers change the state fields
 * and then call render, which brings the controls in line with them. m_loading, m_assigning and
 * m_error together decide what the user may do next.
 */
#include "features/catalog/presentation/catalog_category_products.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_thin_bar.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

namespace {

// Selector key for "no category": the chosen handler turns it into nullopt, and render turns
// nullopt back into it.
const QString kNoCategoryKey = QStringLiteral("none");

// An absent value and an empty one give the same fallback, so an article with neither field reads
// "Sans SKU · Sans catégorie".
QString rowSubtitle(const CatalogRecord &record) {
    const CatalogItem &item = record.item();
    const QString sku = item.sku() && !item.sku()->isEmpty() ? *item.sku() : QStringLiteral("Sans SKU");
    const QString category =
        item.category() && !item.category()->isEmpty() ? *item.category() : QStringLiteral("Sans catégorie");
    return sku + QStringLiteral(" · ") + category;
}

} // namespace

CatalogCategoryProducts::CatalogCategoryProducts(CatalogCategoryProductsInputs inputs, QWidget *anchor)
    : LedgraDialog(QStringLiteral("Affecter des produits"), anchor, kContentWidth), m_inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("catalog-category-products"));

    auto *content = new QWidget(this);
    // The fixed height keeps the dialog's size steady while rows come and go; the scroll area,
    // added with stretch 1, takes what the other widgets leave.
    content->setFixedHeight(kContentHeight);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    body()->addWidget(content);

    column->addWidget(ledgraPlainLabel(m_inputs.target.businessProfileName(), content,
                                       {.objectName = QStringLiteral("category-products-brand"), .wrap = false}));

    m_categorySelect = new LedgraSelectField({.objectName = QStringLiteral("category-products-category"),
                                              .label = QStringLiteral("Catégorie des produits sélectionnés")},
                                             content);
    m_categorySelect->comboBox()->view()->setTextElideMode(Qt::ElideRight);
    // The entry for no category comes first. Inactive categories are left out, so they cannot be
    // chosen here.
    QList<LedgraSelectField::Entry> entries{{kNoCategoryKey, kNoCategory}};
    for (const CatalogCategory &category : m_inputs.categories) {
        if (category.isActive()) {
            entries.push_back({category.id(), category.name()});
        }
    }
    m_categorySelect->setEntries(entries);
    m_categorySelect->setCurrentValue(kNoCategoryKey);
    connect(m_categorySelect, &LedgraSelectField::chosen, this, [this](const QString &key) {
        chooseCategory(key == kNoCategoryKey ? std::nullopt : std::optional<QString>(key));
    });
    column->addWidget(m_categorySelect);

    m_search = new LedgraFieldRow({.objectName = QStringLiteral("category-products-search"),
                                   .label = QStringLiteral("Rechercher nom ou SKU"),
                                   .maxLength = kSearchLength},
                                  content);
    m_searchButton = new QToolButton(m_search);
    m_searchButton->setObjectName(QStringLiteral("category-products-search-button"));
    m_searchButton->setIcon(ledgraIcon(QStringLiteral("search")));
    m_searchButton->setToolTip(QStringLiteral("Rechercher les produits"));
    m_searchButton->setAccessibleName(QStringLiteral("Rechercher les produits"));
    m_searchButton->setAutoRaise(true);
    connect(m_searchButton, &QToolButton::clicked, this, [this] { search(); });
    m_search->addTrailing(m_searchButton);
    // The field stays editable during a read, but a submit then does nothing, as search also
    // checks m_loading.
    connect(m_search, &LedgraFieldRow::submitted, this, [this] {
        if (!m_assigning) {
            search();
        }
    });
    column->addWidget(m_search);

    m_progress = new LedgraThinBar(content);
    column->addWidget(m_progress);
    m_counter = ledgraPlainLabel({}, content, {.objectName = QStringLiteral("category-products-counter")});
    column->addWidget(m_counter);
    m_errorLabel = ledgraPlainLabel({}, content, {.objectName = QStringLiteral("category-products-error"),
                                                  .role = LedgraRole::error});
    column->addWidget(m_errorLabel);

    auto *scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("category-products-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget(scroll);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(4);
    // This stretch stays the last item: rebuildRows inserts before it, which keeps a short list at
    // the top.
    m_listLayout->addStretch(1);
    scroll->setWidget(m_list);
    // The surface below shows through.
    scroll->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    m_more = new LedgraActionButton(ledgraIcon(QStringLiteral("expand_more")), QStringLiteral("Afficher la suite"),
                                    LedgraActionStyle::text, content);
    m_more->setObjectName(QStringLiteral("category-products-more"));
    m_more->setOnPressed([this] { showMore(); });
    footer->addWidget(m_more);
    m_reload = new LedgraActionButton(ledgraIcon(QStringLiteral("refresh")), QStringLiteral("Actualiser les produits"),
                                      LedgraActionStyle::outlined, content);
    m_reload->setObjectName(QStringLiteral("category-products-reload"));
    // Unlike search, this does not check m_loading: the button shows only while m_error is set,
    // and load clears m_error before it reads.
    m_reload->setOnPressed([this] {
        if (!m_assigning) {
            spawnLoad(false);
        }
    });
    footer->addWidget(m_reload);
    footer->addStretch(1);
    column->addLayout(footer);

    m_close = new LedgraActionButton(QIcon(), QStringLiteral("Fermer"), LedgraActionStyle::text, this);
    m_close->setObjectName(QStringLiteral("category-products-close"));
    m_close->setOnPressed([this] {
        if (!m_assigning) {
            // Set before reject, since run reads the flag afterwards to tell this button from the
            // title's close.
            m_closedByAction = true;
            reject();
        }
    });
    actions()->addWidget(m_close);
    m_apply = new LedgraActionButton(ledgraIcon(QStringLiteral("check")), QStringLiteral("Appliquer la catégorie"),
                                     LedgraActionStyle::filled, this);
    m_apply->setObjectName(QStringLiteral("category-products-apply"));
    m_apply->setOnPressed([this] { assign(); });
    actions()->addWidget(m_apply);

    // Comes last because load runs at once up to its first wait, and by then it has used m_search
    // and, through render, the other widgets.
    spawnLoad(false);
}

CatalogCategoryProducts::~CatalogCategoryProducts() {
    m_requests.invalidate();
}

void CatalogCategoryProducts::done(int result) {
    // A read still running changes nothing once the dialog has closed.
    m_requests.drop();
    LedgraDialog::done(result);
}

QCoro::Task<std::optional<bool>> CatalogCategoryProducts::run(CatalogCategoryProducts *dialog) {
    // The dialog may be deleted while this coroutine waits, so the flag is read only through a
    // pointer that becomes null in that case.
    QPointer<CatalogCategoryProducts> watched(dialog);
    const std::optional<int> result = co_await LedgraDialog::ask(dialog);
    if (result == QDialog::Accepted) {
        co_return true;
    }
    if (watched && watched->closedByAction()) {
        co_return false;
    }
    co_return std::nullopt;
}

// The maximum is written out in the text, so it has to change together with kMaxSelection.
QString CatalogCategoryProducts::counterText() const {
    return QString::number(m_selection.size()) + QStringLiteral(" produit(s) sélectionné(s) · maximum 100 par opération");
}

QList<QCheckBox *> CatalogCategoryProducts::rows() const {
    return m_list->findChildren<QCheckBox *>(QString(), Qt::FindDirectChildrenOnly);
}

void CatalogCategoryProducts::spawnLoad(bool append) {
    // The sink gets errors that leave load; a failed listing does not come here, because read
    // turns it into kLoadFailed.
    spawnGuarded(m_alive.token(), load(append), ErrorSink([this](const QString &message) {
                     m_error = message;
                     render();
                 }));
}

QCoro::Task<void> CatalogCategoryProducts::load(bool append) {
    // The new ticket is taken before any state changes, so that an earlier read still waiting is
    // abandoned instead of adding its page to this list.
    ResumeToken ticket = m_requests.next();
    m_loading = true;
    m_error.reset();
    // A fresh load drops the articles, the cursor and the ticks; appending keeps all three and
    // reads on from m_cursor.
    if (!append) {
        m_articles.clear();
        m_cursor.reset();
        m_hasMore = false;
        // The text is captured here and reused when appending: after a search for "vis", the next
        // page still asks for "vis" even if the field has been edited since.
        m_query = m_search->text();
        m_selection.clear();
        rebuildRows();
    }
    render();
    QCoro::Task<void> reading = read(ticket, append ? m_cursor : std::nullopt, m_query);
    co_await std::move(reading);
}

QCoro::Task<void> CatalogCategoryProducts::read(ResumeToken ticket, std::optional<CatalogItemId> after,
                                                QString query) {
    std::optional<RepositoryPage<CatalogRecord>> page;
    try {
        QCoro::Task<RepositoryPage<CatalogRecord>> listing = m_inputs.repository->list(
            after, m_inputs.target.businessProfileId(), m_inputs.target.workspaceId(), query);
        page.emplace(co_await resumeIn(ticket, std::move(listing)));
    } catch (const ResumeAbandoned &) {
        throw; // a later read, or the dialog's end, owns the state now
    } catch (...) {
    }
    // No page means that the listing failed. A search without matches still gives a page, shown as
    // an empty list with no error.
    if (page) {
        m_articles.insert(m_articles.end(), page->items().begin(), page->items().end());
        m_cursor = page->nextCursor() ? std::optional<CatalogItemId>(CatalogItemId(*page->nextCursor())) : std::nullopt;
        m_hasMore = page->hasMore();
    } else {
        // A failed append also drops the pages already shown and their ticks. With m_hasMore false
        // and m_error set, showMore and assign both refuse, so the user goes on with a fresh load.
        m_articles.clear();
        m_selection.clear();
        m_hasMore = false;
        m_error = kLoadFailed;
    }
    m_loading = false;
    // The rows must exist before render, which sets their ticks: after an append all boxes are
    // new, while m_selection still holds the earlier choices.
    rebuildRows();
    render();
}

void CatalogCategoryProducts::search() {
    if (m_assigning || m_loading) {
        return;
    }
    spawnLoad(false);
}

void CatalogCategoryProducts::showMore() {
    if (m_assigning || m_loading || !m_hasMore) {
        return;
    }
    spawnLoad(true);
}

bool CatalogCategoryProducts::isSelected(const QString &id) const {
    return std::any_of(m_selection.begin(), m_selection.end(), [&id](const auto &entry) { return entry.first == id; });
}

// At kMaxSelection a further tick adds nothing and render clears the box again: with 100 entries,
// ticking another article leaves 100. Unticking still works and keeps the order of the rest.
void CatalogCategoryProducts::toggle(const CatalogRecord &record, bool ticked) {
    const QString id = record.item().id().value();
    if (ticked) {
        if (!isSelected(id) && m_selection.size() < std::size_t(kMaxSelection)) {
            m_selection.emplace_back(id, record);
        }
    } else {
        std::erase_if(m_selection, [&id](const auto &entry) { return entry.first == id; });
    }
    render();
}

// The choice survives searches and reloads, since load does not touch m_category.
void CatalogCategoryProducts::chooseCategory(const std::optional<QString> &categoryId) {
    if (m_assigning) {
        return;
    }
    m_category = categoryId;
    render();
}

// A standing error blocks the write until a load clears it. After a failed write the next request
// is therefore built from newly listed records.
void CatalogCategoryProducts::assign() {
    if (m_assigning || m_loading || m_error || m_selection.empty()) {
        return;
    }
    m_assigning = true;
    m_error.reset();
    setBusy(true);
    render();
    // The records are copied in tick order, so the request owns its data and the error callback
    // can clear m_selection.
    std::vector<CatalogRecord> records;
    for (const auto &entry : m_selection) {
        records.push_back(entry.second);
    }
    spawnGuarded(
        m_alive.token(), write(m_alive.token(), m_category, std::move(records)), ErrorSink([this](const QString &) {
            // The received message is dropped for a fixed text. The ticks go too, because their
            // records may no longer match what is stored.
            m_selection.clear();
            m_error = kAssignFailed;
        }),
        [this] {
            // The error callback does not redraw; the render here does it.
            m_assigning = false;
            setBusy(false);
            render();
        });
}

QCoro::Task<void> CatalogCategoryProducts::write(ResumeToken alive, std::optional<QString> category,
                                                 std::vector<CatalogRecord> records) {
    QCoro::Task<void> assigning = m_inputs.repository->assignCategory(
        m_inputs.target.businessProfileId(), std::move(category), std::move(records), m_inputs.target.workspaceId());
    // Waits on the m_alive token rather than a ticket from m_requests, so that starting or
    // dropping a read does not abandon the write.
    co_await resumeIn(alive, std::move(assigning));
    // Reached only after a successful assignment, as a failure leaves the coroutine at the wait
    // above.
    m_assigning = false;
    setBusy(false);
    accept();
}

void CatalogCategoryProducts::rebuildRows() {
    // Taking the parent away removes an old row from the list and its layout at once, while its
    // deletion waits for the event loop. Otherwise rows() would return old and new boxes together.
    for (QCheckBox *row : rows()) {
        row->hide();
        row->deleteLater();
        row->setParent(nullptr);
    }
    for (QLabel *label : m_list->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        label->deleteLater();
        label->setParent(nullptr);
    }
    // Each article takes two places, the box and then its subtitle: two articles fill 0 to 3, and
    // the stretch moves to 4.
    int at = 0;
    for (const CatalogRecord &record : m_articles) {
        auto *box = new QCheckBox(record.item().name(), m_list);
        box->setObjectName(QStringLiteral("category-product-") + record.item().id().value());
        // Unlike toggled, clicked is not emitted by setChecked, so render can set ticks without
        // calling toggle again. The lambda keeps its own copy of the record, independent of
        // m_articles.
        connect(box, &QCheckBox::clicked, this, [this, record](bool ticked) { toggle(record, ticked); });
        m_listLayout->insertWidget(at++, box);
        auto *subtitle = ledgraPlainLabel(rowSubtitle(record), m_list, {.role = LedgraRole::note, .wrap = false});
        subtitle->setContentsMargins(26, 0, 0, 6);
        m_listLayout->insertWidget(at++, subtitle);
    }
}

void CatalogCategoryProducts::render() {
    // After a failed write the rows stay visible, but cannot be ticked until a load clears
    // m_error.
    const bool rowsEnabled = !m_assigning && !m_loading && !m_error;
    for (QCheckBox *row : rows()) {
        // The id is read back from the objectName given in rebuildRows, so the two prefixes must
        // match: "category-product-A7" gives "A7".
        const QString id = row->objectName().mid(QStringLiteral("category-product-").size());
        row->setChecked(isSelected(id));
        row->setEnabled(rowsEnabled);
    }
    m_categorySelect->setCurrentValue(m_category.value_or(kNoCategoryKey));
    m_categorySelect->setEnabled(!m_assigning);
    m_search->setEnabled(!m_assigning);
    m_searchButton->setEnabled(!m_assigning && !m_loading);
    m_progress->setVisible(m_loading);
    m_counter->setText(counterText());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_more->setVisible(m_hasMore);
    m_more->setEnabled(!m_assigning && !m_loading);
    m_reload->setVisible(m_error.has_value());
    m_reload->setEnabled(!m_assigning);
    m_close->setEnabled(!m_assigning);
    // The title's close is locked during a write as well; the title row may have no such button.
    if (QToolButton *close = titleRow()->closeButton()) {
        close->setEnabled(!m_assigning);
    }
    // These are the conditions that assign checks again, so the two have to stay in step.
    m_apply->setEnabled(!m_assigning && !m_loading && !m_error && !m_selection.empty());
}

} // namespace ledgra
