/*
 * Builds the article form's fields and keeps them in step with a CatalogItemEditorController,
 * which holds the state. An edit is passed to the controller, and its changed signal leads to
 * refresh(), which writes the state back into the widgets. CatalogFieldGridLayout spreads the
 * cells over as many columns as the width allows, and CatalogPrivateSection keeps its body hidden
 * until an asynchronous check grants access. The two private sections exist only while refresh()
 * finds cost access, so their pointers and those of the fields inside them may be null.
 */
#include "features/catalog/presentation/catalog_item_fields.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "features/catalog/application/catalog_item_editor_controller.h"
#include "features/payments/presentation/financial_choice_field.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

namespace {

constexpr int kTextLength = 200;
constexpr int kSkuLength = 100;
constexpr int kPriceLength = 24;
constexpr int kLinkLength = 2048;

// An item whose height depends on its width, such as a wrapped label, is measured at the real cell
// width; its plain size hint may be for another width.
int itemHeight(QLayoutItem *item, int width) {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

LedgraFieldRow *priceRow(const QString &objectName, const QString &label, QWidget *parent) {
    auto *row = new LedgraFieldRow({.objectName = objectName, .label = label, .maxLength = kPriceLength}, parent);
    row->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return row;
}

// The box's signals are blocked, so an index set from the controller's state is not announced as
// if it were a new choice.
void chooseIndex(FinancialChoiceField *field, int index) {
    const QSignalBlocker quiet(field->box());
    field->box()->setCurrentIndex(index);
}

} // namespace

CatalogFieldGridLayout::CatalogFieldGridLayout(QWidget *parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

CatalogFieldGridLayout::~CatalogFieldGridLayout() {
    // The layout owns the layout items, not the widgets they wrap; those belong to their parent
    // widget.
    qDeleteAll(m_items);
}

void CatalogFieldGridLayout::insertWidget(int index, QWidget *widget) {
    addChildWidget(widget);
    // The index is clamped, so one that is too high appends: with 3 items, 9 becomes 3 and -1
    // becomes 0.
    m_items.insert(std::clamp<qsizetype>(index, 0, m_items.size()), new QWidgetItem(widget));
    invalidate();
}

void CatalogFieldGridLayout::addItem(QLayoutItem *item) {
    m_items.append(item);
}

int CatalogFieldGridLayout::count() const {
    return int(m_items.size());
}

QLayoutItem *CatalogFieldGridLayout::itemAt(int index) const {
    // value() gives null outside the range, which is how Qt's own walks over a layout know where
    // to stop.
    return m_items.value(index);
}

// Null outside the range, as with itemAt(). The item leaves the list undeleted, so the caller
// becomes its owner.
QLayoutItem *CatalogFieldGridLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int CatalogFieldGridLayout::heightForWidth(int width) const {
    // Runs the same pass as setGeometry() without moving anything, so the height announced and the
    // height used follow from one calculation.
    return place(QRect(0, 0, width, 0), false);
}

void CatalogFieldGridLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

QSize CatalogFieldGridLayout::sizeHint() const {
    // Four cells side by side have three gaps between them.
    const int width = CatalogFieldGrid::kCellWidth * 4 + CatalogFieldGrid::kGapAcross * 3;
    return QSize(width, heightForWidth(width));
}

QSize CatalogFieldGridLayout::minimumSize() const {
    // The width may shrink to half a cell. No minimum height is given here, as the height needed
    // depends on the width and comes from heightForWidth().
    return QSize(CatalogFieldGrid::kCellWidth / 2, 0);
}

// Goes through the items row by row and returns the height used, setting geometries only when
// apply is true. A row is as high as its tallest item. With 7 items in 3 columns the rows hold
// items 0 to 2, 3 to 5 and 6; row heights of 60, 50 and 40 give 150 plus two gaps, as the last row
// adds none. grid.columns has to be at least 1 for the loop to advance.
int CatalogFieldGridLayout::place(const QRect &rect, bool apply) const {
    const CatalogFieldGrid grid = CatalogFieldGrid::forWidth(rect.width());
    int y = rect.y();
    for (qsizetype first = 0; first < m_items.size(); first += grid.columns) {
        const qsizetype last = std::min<qsizetype>(first + grid.columns, m_items.size());
        int rowHeight = 0;
        for (qsizetype index = first; index < last; ++index) {
            rowHeight = std::max(rowHeight, itemHeight(m_items[index], grid.cellWidth));
        }
        if (apply) {
            for (qsizetype index = first; index < last; ++index) {
                const int column = int(index - first);
                const int x = rect.x() + column * (grid.cellWidth + CatalogFieldGrid::kGapAcross);
                // Each item keeps its own height and sits at the top of the row; it is not
                // stretched to rowHeight.
                m_items[index]->setGeometry(
                    QRect(x, y, grid.cellWidth, itemHeight(m_items[index], grid.cellWidth)));
            }
        }
        y += rowHeight + (last < m_items.size() ? CatalogFieldGrid::kGapDown : 0);
    }
    return y - rect.y();
}

CatalogPrivateSection::CatalogPrivateSection(Texts texts, Reveal reveal, QWidget *parent)
    : QWidget(parent), m_texts(std::move(texts)), m_reveal(std::move(reveal)) {
    setObjectName(m_texts.objectName);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(10);
    auto *header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 0);
    QFont titleFont = font();
    titleFont.setWeight(QFont::DemiBold);
    header->addWidget(ledgraPlainLabel(m_texts.title, this, {.font = titleFont, .wrap = false}), 1);
    m_eye = new QToolButton(this);
    m_eye->setObjectName(m_texts.objectName + QStringLiteral("-eye"));
    m_eye->setAutoRaise(true);
    m_eye->setFocusPolicy(Qt::StrongFocus);
    m_eye->setIconSize(QSize(20, 20));
    connect(m_eye, &QToolButton::clicked, this, &CatalogPrivateSection::toggle);
    header->addWidget(m_eye);
    column->addLayout(header);
    m_body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(10);
    column->addWidget(m_body);
    refresh();
}

// Saving locks the eye but leaves the body as it is, shown or hidden.
void CatalogPrivateSection::setSaving(bool saving) {
    m_saving = saving;
    refresh();
}

void CatalogPrivateSection::toggle() {
    if (m_saving || m_revealing) {
        return;
    }
    // Hiding needs no check and happens at once. Showing goes through reveal() each time, so an
    // earlier grant is not reused.
    if (m_shown) {
        m_shown = false;
        refresh();
        return;
    }
    m_revealing = true;
    refresh();
    // A failed check ends here: m_shown is still false, so the body stays hidden, and the eye can
    // be pressed again unless a save is running.
    spawnGuarded(m_alive.token(), reveal(), ErrorSink([this](const QString &) {
                     m_revealing = false;
                     refresh();
                 }));
}

QCoro::Task<void> CatalogPrivateSection::reveal() {
    QCoro::Task<bool> asking = m_reveal();
    const bool granted = co_await resumeIn(m_alive.token(), std::move(asking));
    // Reached only when the check gave an answer. A refusal leaves the body hidden and simply
    // frees the eye.
    m_revealing = false;
    m_shown = granted;
    refresh();
}

void CatalogPrivateSection::refresh() {
    m_body->setVisible(m_shown);
    m_eye->setIcon(ledgraIcon(m_shown ? QStringLiteral("visibility_off") : QStringLiteral("visibility")));
    m_eye->setToolTip(m_shown ? m_texts.hideTip : m_texts.showTip);
    // The button shows an icon without text, so a screen reader needs the tip as its name; it is
    // read back after the tip was set for the current state.
    m_eye->setAccessibleName(m_eye->toolTip());
    m_eye->setEnabled(!m_saving && !m_revealing);
}

// The order here is the order of the entries in the type box. refresh() uses a kind's position in
// this list as its index in the box, so the two must stay aligned.
const QList<QPair<int, QString>> &CatalogItemFields::kindLabels() {
    static const QList<QPair<int, QString>> labels{
        {int(CatalogItemKind::physicalProduct), QStringLiteral("Produit physique")},
        {int(CatalogItemKind::service), QStringLiteral("Service")},
        {int(CatalogItemKind::training), QStringLiteral("Formation")},
        {int(CatalogItemKind::fitness), QStringLiteral("Fitness")},
        {int(CatalogItemKind::subscription), QStringLiteral("Abonnement")},
        {int(CatalogItemKind::bundle), QStringLiteral("Lot / pack")},
        {int(CatalogItemKind::fee), QStringLiteral("Frais")},
    };
    return labels;
}

// The controller must not be null and has to stay alive as long as these fields are in use: the
// edit handlers and refresh() go through it.
CatalogItemFields::CatalogItemFields(CatalogItemEditorController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_currency(controller->values().currency()) {
    setObjectName(QStringLiteral("catalog-item-fields"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *cells = new QWidget(this);
    m_grid = new CatalogFieldGridLayout(cells);
    column->addWidget(cells);

    m_name = new LedgraFieldRow({.objectName = QStringLiteral("catalog-item-name"), .label = QStringLiteral("Nom"),
                                 .maxLength = kTextLength},
                                cells);
    connect(m_name, &LedgraFieldRow::textEdited, this, [this](const QString &text) {
        // textsChanged() carries no text, so the new value has to be stored before the controller
        // is told.
        m_controller->values().setName(text);
        m_controller->textsChanged();
    });
    m_kind = new FinancialChoiceField(QStringLiteral("catalog-item-kind"), QStringLiteral("Type"), cells);
    for (const auto &[kind, label] : kindLabels()) {
        m_kind->addChoice(QString::number(kind), label);
    }
    connect(m_kind->box(), &QComboBox::activated, this, [this](int index) {
        // The entry's key is the enum's number written as text, hence the way back through
        // toInt().
        m_controller->chooseKind(CatalogItemKind(m_kind->keyAt(index).toInt()));
    });
    m_sku = new LedgraFieldRow({.objectName = QStringLiteral("catalog-item-sku"),
                                .label = QStringLiteral("Code produit / SKU"),
                                .maxLength = kSkuLength},
                               cells);
    connect(m_sku, &LedgraFieldRow::textEdited, this, [this](const QString &text) {
        m_controller->values().setSku(text);
        m_controller->textsChanged();
    });
    m_category = new FinancialChoiceField(QStringLiteral("catalog-item-category"), QStringLiteral("Catégorie"), cells);
    m_category->box()->view()->setTextElideMode(Qt::ElideRight);
    connect(m_category->box(), &QComboBox::activated, this, [this](int index) {
        const QString key = m_category->keyAt(index);
        // The "Sans catégorie" entry carries no key, which is passed on as no category.
        m_controller->chooseCategory(key.isEmpty() ? std::nullopt : std::optional<QString>(key));
    });
    // The label is worded once with the currency's code and refresh() does not touch it, so the
    // form relies on the currency staying the same.
    m_sale = priceRow(QStringLiteral("catalog-item-sale-price"),
                      QStringLiteral("Prix de vente (") + m_currency.code() + QLatin1Char(')'), cells);
    connect(m_sale, &LedgraFieldRow::textEdited, this, [this](const QString &text) {
        m_controller->values().setSalePrice(text);
        // The margin depends on both prices, so typing in either one updates it. Without the
        // private sections the call does nothing.
        refreshMargin();
        m_controller->textsChanged();
    });

    m_switches = new QWidget(cells);
    auto *switches = new QVBoxLayout(m_switches);
    switches->setContentsMargins(0, 0, 0, 0);
    switches->setSpacing(8);
    m_trackStock = new QCheckBox(QStringLiteral("Suivre le stock"), m_switches);
    m_trackStock->setObjectName(QStringLiteral("catalog-item-track-stock"));
    // clicked is not emitted by setChecked(), unlike toggled, so refresh() can set the box without
    // calling the controller back.
    connect(m_trackStock, &QCheckBox::clicked, this, [this](bool checked) { m_controller->setTrackStock(checked); });
    switches->addWidget(m_trackStock);
    m_stockNote = ledgraPlainLabel(QStringLiteral("Dans Stock, choisissez ce produit puis « Activer le suivi ». "
                                                  "Enregistrez ensuite une entrée avec la quantité réelle."),
                                   m_switches, {.objectName = QStringLiteral("catalog-item-stock-note"),
                                                .role = LedgraRole::note});
    switches->addWidget(m_stockNote);
    m_active = new QCheckBox(QStringLiteral("Article actif"), m_switches);
    m_active->setObjectName(QStringLiteral("catalog-item-active"));
    connect(m_active, &QCheckBox::clicked, this, [this](bool checked) { m_controller->setActive(checked); });
    switches->addWidget(m_active);
    switches->addStretch(1);

    // This order puts the sale price at index 4 and the switches at 5. buildPrivateSections()
    // inserts at 5 and 6 and counts on it.
    for (QWidget *cell : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_kind),
                          static_cast<QWidget *>(m_sku), static_cast<QWidget *>(m_category),
                          static_cast<QWidget *>(m_sale), m_switches}) {
        m_grid->insertWidget(m_grid->count(), cell);
    }
    column->addWidget(ledgraPlainLabel(
        QStringLiteral("Les catégories se gèrent depuis le menu Catégories. Désactiver un article conserve "
                       "l’historique. Le type et la devise restent fixes. Un abonnement ne crée pas de factures "
                       "récurrentes ici."),
        this, {.objectName = QStringLiteral("catalog-item-help"), .role = LedgraRole::note}));

    for (LedgraFieldRow *row : {m_name, m_sku, m_sale}) {
        connect(row, &LedgraFieldRow::submitted, this, &CatalogItemFields::submitted);
    }
    connect(m_controller, &CatalogItemEditorController::changed, this, &CatalogItemFields::refresh);
    // The signal covers later changes only, so the first state is written by hand. This call may
    // already build the private sections, which is why it comes after the grid is filled.
    refresh();
}

void CatalogItemFields::refresh() {
    const CatalogItemEditorController &state = *m_controller;
    const CatalogEditorValues &values = state.values();
    const bool saving = state.isSaving();

    m_name->syncText(values.name());
    m_sku->syncText(values.sku());
    m_sale->syncText(values.salePrice());
    for (LedgraFieldRow *row : {m_name, m_sku, m_sale}) {
        row->setEnabled(!saving);
    }
    const auto kinds = kindLabels();
    for (qsizetype index = 0; index < kinds.size(); ++index) {
        if (kinds[index].first == int(state.kind())) {
            chooseIndex(m_kind, int(index));
        }
    }
    // The type can be chosen only until the article exists.
    m_kind->setEnabled(!state.exists() && !saving);
    refreshCategories();
    m_category->setEnabled(!saving && state.categoriesReady());

    m_trackStock->setChecked(state.trackStock());
    // Tracking can be switched here only for a new physical product. For an existing one without
    // tracking, the note below sends the user to Stock instead.
    m_trackStock->setEnabled(!saving && !state.exists() && state.kind() == CatalogItemKind::physicalProduct);
    m_stockNote->setVisible(state.exists() && state.kind() == CatalogItemKind::physicalProduct &&
                            !state.trackStock());
    m_active->setChecked(state.isActive());
    m_active->setEnabled(!saving);

    // m_prices tells whether the sections exist, so a refresh with unchanged access neither builds
    // a second pair nor closes one the user has opened.
    if (state.costAccess() && !m_prices) {
        buildPrivateSections();
    } else if (!state.costAccess() && m_prices) {
        dropPrivateSections();
    }
    // The private pointers are set together and cleared together, so this one test also covers
    // m_supplier, m_purchase and m_sourceUrl.
    if (m_prices) {
        m_purchase->syncText(values.purchasePrice());
        m_sourceUrl->syncText(values.sourceUrl());
        m_purchase->setEnabled(!saving);
        m_sourceUrl->setEnabled(!saving);
        m_prices->setSaving(saving);
        m_supplier->setSaving(saving);
        refreshMargin();
    }
}

void CatalogItemFields::refreshCategories() {
    const CatalogItemEditorController &state = *m_controller;
    QList<QPair<QString, QString>> items{{QString(), QStringLiteral("Sans catégorie")}};
    for (const CatalogCategory &category : state.categories()) {
        // An archived category is left out unless this article has it. Without that exception such
        // an article would be shown under "Sans catégorie".
        if (category.isActive() || category.id() == state.categoryId()) {
            items.append({category.id(), category.isActive() ? category.name()
                                                             : category.name() + QStringLiteral(" · Archivée")});
        }
    }
    // Joins all keys and labels into one text to compare with the last list, so the box is
    // refilled only when an entry was added, removed, moved, renamed or archived. The separators
    // keep entries apart: without them key "a" with label "bc" would equal key "ab" with label
    // "c".
    QString listed;
    for (const auto &[key, label] : items) {
        listed += key + QChar(0x1F) + label + QChar(0x1E);
    }
    if (listed != m_categoryItems) {
        m_categoryItems = listed;
        // clear() and the first addItem() both move the current index; blocking the signals keeps
        // these passing states from listeners.
        const QSignalBlocker quiet(m_category->box());
        m_category->box()->clear();
        for (const auto &[key, label] : items) {
            m_category->box()->addItem(label, key);
            // The list view cuts long labels on the right, so the tooltip carries the whole one.
            m_category->box()->setItemData(m_category->box()->count() - 1, label, Qt::ToolTipRole);
        }
    }
    // Index 0, "Sans catégorie", stays chosen when no entry matches, so the search can start at 1.
    int current = 0;
    for (qsizetype index = 1; index < items.size(); ++index) {
        if (items[index].first == state.categoryId()) {
            current = int(index);
        }
    }
    chooseIndex(m_category, current);
}

void CatalogItemFields::buildPrivateSections() {
    // The sections need the same parent as the other cells, because that is the widget m_grid lays
    // out.
    QWidget *cells = m_name->parentWidget();
    // Each section calls this for itself when its eye is pressed, so showing the costs does not
    // show the supplier as well.
    const auto reveal = [this]() { return m_controller->checkAccess(false); };
    m_prices = new CatalogPrivateSection({.objectName = QStringLiteral("catalog-item-costs"),
                                          .title = QStringLiteral("Coût et marge"),
                                          .hideTip = QStringLiteral("Masquer le coût et la marge"),
                                          .showTip = QStringLiteral("Afficher le coût et la marge")},
                                         reveal, cells);
    m_purchase = priceRow(QStringLiteral("catalog-item-purchase-price"),
                          QStringLiteral("Prix d’achat (") + m_currency.code() + QStringLiteral(", facultatif)"),
                          m_prices->body());
    connect(m_purchase, &LedgraFieldRow::textEdited, this, [this](const QString &text) {
        m_controller->values().setPurchasePrice(text);
        refreshMargin();
        m_controller->textsChanged();
    });
    m_margin = new LedgraFieldRow({.objectName = QStringLiteral("catalog-item-margin"),
                                   .label = QStringLiteral("Marge unitaire"),
                                   .helper = QStringLiteral("Prix de vente − prix d’achat"),
                                   .readOnly = true},
                                  m_prices->body());
    m_prices->body()->layout()->addWidget(m_purchase);
    m_prices->body()->layout()->addWidget(m_margin);

    m_supplier = new CatalogPrivateSection({.objectName = QStringLiteral("catalog-item-supplier"),
                                            .title = QStringLiteral("Lien fournisseur"),
                                            .hideTip = QStringLiteral("Masquer le fournisseur"),
                                            .showTip = QStringLiteral("Afficher le fournisseur")},
                                           reveal, cells);
    m_sourceUrl = new LedgraFieldRow({.objectName = QStringLiteral("catalog-item-source-url"),
                                      .label = QStringLiteral("Lien fournisseur HTTPS"),
                                      .maxLength = kLinkLength},
                                     m_supplier->body());
    connect(m_sourceUrl, &LedgraFieldRow::textEdited, this, [this](const QString &text) {
        m_controller->values().setSourceUrl(text);
        m_controller->textsChanged();
    });
    m_supplier->body()->layout()->addWidget(m_sourceUrl);
    connect(m_purchase, &LedgraFieldRow::submitted, this, &CatalogItemFields::submitted);
    connect(m_sourceUrl, &LedgraFieldRow::submitted, this, &CatalogItemFields::submitted);
    // After the sale price, before the switches.
    m_grid->insertWidget(5, m_prices);
    m_grid->insertWidget(6, m_supplier);
    // A child added to a parent that is already visible stays hidden until it is shown. This
    // matters when access is gained while the form is open.
    m_prices->show();
    m_supplier->show();
}

void CatalogItemFields::dropPrivateSections() {
    // Later: the loss of access may be told from inside a section's own handler.
    for (CatalogPrivateSection *section : {m_prices, m_supplier}) {
        section->retire();
        // Taken out of the grid right away, so the cells after it can move up although the widget
        // itself lives until the event loop carries out deleteLater().
        m_grid->removeWidget(section);
        section->hide();
        section->deleteLater();
    }
    // The fields are children of the sections and go with them, so their pointers are cleared too.
    // A null m_margin stops refreshMargin(), and a null m_prices lets refresh() build the sections
    // again.
    m_prices = nullptr;
    m_supplier = nullptr;
    m_purchase = nullptr;
    m_margin = nullptr;
    m_sourceUrl = nullptr;
}

void CatalogItemFields::refreshMargin() {
    if (!m_margin) {
        return;
    }
    // Both prices are read from the controller and not from the rows, so a handler has to store
    // the edited text before it calls this.
    const CatalogEditorValues &values = m_controller->values();
    m_margin->setText(catalogUnitMarginText(values.salePrice(), values.purchasePrice(), m_currency));
}

} // namespace ledgra
