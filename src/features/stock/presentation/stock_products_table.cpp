/*
 * Shows the shop's products as a filtered, sorted table with resizable columns, under a filter bar
 * and an optional tracking bar. Inputs, search, status, sort and widths are kept in members; a
 * change to one of them goes through its setter, which stores it and calls `refresh`. `refresh`
 * derives the visible rows with `shown`, updates the counts, and hands the pinned table new
 * content whose cell builders make the widgets. Clicks on a quantity or a tracking button leave
 * through the callbacks in `Inputs`.
 */
#include "features/stock/presentation/stock_products_table.h"

#include "core/formatters/currency_amount_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/widgets/ledgra_icon_glyph.h"
#include "core/widgets/ledgra_pinned_data_table.h"
#include "core/widgets/ledgra_resizable_columns.h"
#include "features/stock/presentation/stock_product_quantity_cell.h"
#include "features/stock/presentation/stock_product_status_badge.h"
#include "features/stock/presentation/stock_products_tracking_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The table's full width, scrolled sideways with a bar that is always there;
// the rows scroll up and down inside the table itself.
class SidewaysScroll final : public QScrollArea {
public:
    // The area must not resize its widget, because `fitTable` sets the size itself. The inner
    // height always follows the viewport, so no outer vertical bar is needed.
    explicit SidewaysScroll(QWidget *parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        viewport()->setAutoFillBackground(false);
    }
    // Takes the width from the table's size hint and the height from the viewport. A hint 950 wide
    // in a viewport of 700 by 400 gives a table of 950 by 400, with 250 pixels to scroll sideways.
    // Does nothing while no widget is set.
    void fitTable() {
        if (QWidget *inner = widget()) {
            inner->resize(inner->sizeHint().width(), qMax(0, viewport()->height()));
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QScrollArea::resizeEvent(event);
        fitTable();
    }
};

// Linear search; the first row with the id wins, and null means there is none. The pointer leads
// into `rows`, so it holds only while that list is alive and unchanged.
const StockRetailAvailability *availabilityOf(const QList<StockRetailAvailability> &rows, const QString &id) {
    for (const StockRetailAvailability &row : rows) {
        if (row.catalogItemId == id) {
            return &row;
        }
    }
    return nullptr;
}

// An unknown quantity, or a product without an availability row, becomes -1 and so sorts below a
// known zero.
qint64 quantityKey(const QList<StockRetailAvailability> &rows, const StockRetailProduct &product) {
    const StockRetailAvailability *row = availabilityOf(rows, product.catalogItemId);
    return row && row->quantityKnown ? row->currentOnHandMilliunits : -1;
}

// Compares by character code, so "B1" comes before "a1". Callers that want case ignored lower both
// sides first, as the name sort does.
int compareText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseSensitive); }

// Compares instead of subtracting, which could overflow for distant values.
int compareNumbers(qint64 a, qint64 b) { return a < b ? -1 : a > b ? 1 : 0; }

// Holds `content` at the left of a box of fixed width. The layout makes `content` a child of the
// box; the box itself has no parent yet, so whoever receives it must take it over.
QWidget *boxed(QWidget *content, int width) {
    auto *box = new QWidget;
    box->setFixedWidth(width);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addWidget(content);
    line->addStretch(1);
    return box;
}

} // namespace

// The position of a heading is the column index used by the sort cases, the widths and the cells
// in `refresh`. Keep the number of entries equal to `kColumnCount`, which bounds the loop reading
// them.
QStringList StockProductsTable::headings() {
    return {u"Code / SKU"_s, u"Nom"_s, u"Quantité"_s, u"Prix de vente"_s, u"Devise"_s, u"Statut"_s,
            u"Suivi / actions"_s};
}

QList<StockRetailProduct> StockProductsTable::shown(const QList<StockRetailProduct> &products,
                                                    const QList<StockRetailAvailability> &availability,
                                                    const View &view) {
    // Code and name are joined by a space and lowered, so "ab-1 vis" finds code "AB-1" with name
    // "Vis 4 mm". An empty search matches every product.
    const QString needle = view.search.toLower();
    QList<StockRetailProduct> kept;
    for (const StockRetailProduct &product : products) {
        const QString haystack = (product.sku.value_or(QString()) + u" "_s + product.name).toLower();
        // `isActive` may be unset, and then equals neither true nor false: such a product appears
        // only under `all`.
        const bool allowed = view.filter == StockProductActivityFilter::all ||
                             (view.filter == StockProductActivityFilter::active && product.isActive == true) ||
                             (view.filter == StockProductActivityFilter::inactive && product.isActive == false);
        if (allowed && haystack.contains(needle)) {
            kept.append(product);
        }
    }
    // Column 1 has no case of its own and falls to the name order, as does a column without a sort
    // rule.
    const auto compare = [&availability, &view](const StockRetailProduct &a, const StockRetailProduct &b) {
        switch (view.sortColumn) {
        case 0: return compareText(a.sku.value_or(QString()), b.sku.value_or(QString()));
        case 2: return compareNumbers(quantityKey(availability, a), quantityKey(availability, b));
        case 3:
            // Minor amounts are compared only within one currency; otherwise the currency codes
            // decide, which groups the rows by currency. A missing price counts as -1, below a
            // price of zero.
            if (a.currencyCode == b.currencyCode) {
                return compareNumbers(a.salePriceMinor.value_or(-1), b.salePriceMinor.value_or(-1));
            }
            return compareText(a.currencyCode, b.currencyCode);
        default: return compareText(a.name.toLower(), b.name.toLower());
        }
    };
    // Descending order flips the test rather than reversing the list, so products that compare
    // equal keep their input order both ways. The test must stay strict: `<=` would break the
    // sort's contract.
    std::stable_sort(kept.begin(), kept.end(), [&compare, &view](const StockRetailProduct &a, const StockRetailProduct &b) {
        const int order = compare(a, b);
        return view.ascending ? order < 0 : order > 0;
    });
    return kept;
}

// A width of 85 with a delta of -20 gives 65, raised to 80; 640 with +30 gives 670, cut to 650.
int StockProductsTable::resizedWidth(int width, int delta) {
    return std::clamp(width + delta, kMinimumColumnWidth, kMaximumColumnWidth);
}

StockProductsTable::StockProductsTable(StockProductsTrackingBar *trackingBar, QWidget *parent)
    : QWidget(parent), m_widths(initialWidths()), m_trackingBar(trackingBar) {
    setObjectName(u"stock-products-table"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The tracking bar may be null. Otherwise it becomes a child of this widget, which then
    // deletes it.
    if (m_trackingBar) {
        m_trackingBar->setParent(this);
        column->addWidget(m_trackingBar);
    }
    m_filterBar = new StockProductsFilterBar(
        m_view.filter, [this](StockProductActivityFilter filter) { setActivityFilter(filter); },
        [this](const QString &text) { setSearch(text); }, this);
    column->addWidget(m_filterBar);

    QFont heading = font();
    heading.setWeight(QFont::DemiBold);
    m_table = new LedgraPinnedDataTable({.headingHeight = 38, .rowMinHeight = 40, .rowMaxHeight = 44,
                                         .headingFont = heading},
                                        u"stock-products-vertical"_s);
    m_table->setObjectName(u"stock-products-pinned"_s);
    auto *scroll = new SidewaysScroll(this);
    m_horizontal = scroll;
    scroll->setObjectName(u"stock-products-horizontal"_s);
    // The scroll area takes ownership of the table here. `setWidget` also switches on the table's
    // background fill, so turning it off has to come afterwards.
    scroll->setWidget(m_table);
    m_table->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    QFont small = font();
    small.setPixelSize(12);
    auto *note = new QLabel(u"Quantité : registre physique de l’emplacement filtré. Inconnue avant une base fiable. "
                            u"Les coûts privés se gèrent dans Produits."_s,
                            this);
    note->setObjectName(u"stock-products-note"_s);
    note->setFont(small);
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(note);
    // Must stay last: `refresh` uses the filter bar, the table and the scroll area without
    // checking them.
    refresh();
}

StockProductsTable::~StockProductsTable() = default;

// Replaces the whole set, so a callback or an error missing from `inputs` is gone after the call.
void StockProductsTable::setInputs(Inputs inputs) {
    m_inputs = std::move(inputs);
    refresh();
}

void StockProductsTable::setSearch(const QString &text) {
    if (m_view.search == text) {
        return;
    }
    // Stored before the field is touched: `setText` emits `textChanged`, which calls this method
    // again, and the equality test above then ends that inner call. When the user types, the field
    // already holds the text and is left alone.
    m_view.search = text;
    if (m_filterBar->searchField()->text() != text) {
        m_filterBar->searchField()->setText(text);
    }
    refresh();
}

void StockProductsTable::setActivityFilter(StockProductActivityFilter filter) {
    m_view.filter = filter;
    refresh();
}

void StockProductsTable::sortBy(int column, bool ascending) {
    m_view.sortColumn = column;
    m_view.ascending = ascending;
    refresh();
}

// `column` must be from 0 to 6. `delta` is relative to the present width, so successive steps add
// up from the clamped result.
void StockProductsTable::resizeColumn(int column, int delta) {
    m_widths[column] = resizedWidth(m_widths.at(column), delta);
    refresh();
}

// A tracked product gets a tick, joined by a spinner while busy. An untracked one gets the add
// button, or the spinner in its place while busy, so tracking can't be requested again meanwhile.
// An error mark may follow in each case. The cell is returned without a parent.
QWidget *StockProductsTable::trackingCell(const StockRetailProduct &product) const {
    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    const QString id = product.catalogItemId;
    const bool busy = m_inputs.isBusy && m_inputs.isBusy(id);
    if (product.trackStock) {
        auto *tracked = new LedgraIconGlyph(ledgraIcon(u"check_circle"_s, QColor(0x2E, 0x7D, 0x32)), 20, cell);
        tracked->setObjectName(u"stock-tracked-"_s + id);
        tracked->setToolTip(u"Produit suivi"_s);
        tracked->setAccessibleName(u"Produit suivi"_s);
        line->addWidget(tracked);
    }
    if (busy) {
        auto *ring = new LedgraBusySpinner(cell, 20);
        ring->setObjectName(u"stock-tracking-"_s + id);
        line->addWidget(ring);
    } else if (!product.trackStock) {
        // The unset status has to be tested first, because the next test dereferences `isActive`.
        const QString tip = !product.isActive  ? u"Statut non confirmé"_s
                            : !*product.isActive ? u"Article inactif"_s
                            : product.hasCode()  ? u"Activer le suivi"_s
                                                 : u"Renseignez un SKU dans Produits"_s;
        auto *add = new QToolButton(cell);
        add->setObjectName(u"stock-track-"_s + id);
        add->setAutoRaise(true);
        add->setIcon(ledgraIcon(u"add"_s));
        add->setIconSize(QSize(20, 20));
        add->setToolTip(tip);
        add->setAccessibleName(tip);
        add->setEnabled(m_inputs.canManage && product.isActive == true && product.hasCode() && bool(m_inputs.track));
        const auto track = m_inputs.track;
        // Captures copies of the callback and the product, so the click doesn't depend on
        // `m_inputs`, which `setInputs` may replace.
        QObject::connect(add, &QToolButton::clicked, add, [track, product] {
            if (track) {
                track(product);
            }
        });
        line->addWidget(add);
    }
    if (const auto error = m_inputs.errors.constFind(id); error != m_inputs.errors.cend()) {
        const QColor red = LedgraTheme::isDark(palette()) ? LedgraTheme::dark().colors().error
                                                         : LedgraTheme::light().colors().error;
        auto *mark = new LedgraIconGlyph(ledgraIcon(u"error_outline"_s, red), 20, cell);
        mark->setObjectName(u"stock-tracking-error-"_s + id);
        mark->setToolTip(*error);
        mark->setAccessibleName(*error);
        line->addWidget(mark);
    }
    line->addStretch(1);
    return cell;
}

// Rebuilds the rows and the table content from the inputs and the view; nothing is patched in
// place.
void StockProductsTable::refresh() {
    m_rows = shown(m_inputs.products, m_inputs.availability, m_view);
    // Counts tracked products among the rows kept by the filters, not in the whole shop.
    const qsizetype tracked = std::count_if(m_rows.begin(), m_rows.end(),
                                            [](const StockRetailProduct &product) { return product.trackStock; });
    m_filterBar->setCounts(m_rows.size(), tracked);
    if (m_trackingBar) {
        m_trackingBar->refresh();
    }

    LedgraPinnedDataTableContent content;
    const QStringList labels = headings();
    for (int index = 0; index < kColumnCount; ++index) {
        LedgraTableColumn column{.label = labels.at(index), .tooltip = labels.at(index),
                                 .numeric = index == 2 || index == 3};
        // Only the first four columns sort, in line with the comparisons in `shown`.
        if (index < 4) {
            column.onSort = [this](int columnIndex, bool ascending) { sortBy(columnIndex, ascending); };
        }
        column.onResize = [this, index](int delta) { resizeColumn(index, delta); };
        content.columns.append(column);
        // The stored width is that of the cell's content; the padding of both sides is added for
        // the column, so a box of `w.at(index)` fits inside.
        content.columnWidths.append(m_widths.at(index) + 2 * LedgraPinnedDataTable::kCellPadding);
    }
    content.sortColumnIndex = m_view.sortColumn;
    content.sortAscending = m_view.ascending;
    for (const StockRetailProduct &product : m_rows) {
        const StockRetailAvailability *row = availabilityOf(m_inputs.availability, product.catalogItemId);
        const bool known = row && row->quantityKnown;
        const qint64 onHand = row ? row->currentOnHandMilliunits : 0;
        const bool busy = m_inputs.isBusy && m_inputs.isBusy(product.catalogItemId);
        std::function<void()> tap;
        // `tap` stays empty unless the user may manage stock, the product is confirmed active and
        // tracked, an action exists and no work is running on it.
        if (m_inputs.canManage && product.isActive == true && product.trackStock && m_inputs.quantityAction && !busy) {
            tap = [action = m_inputs.quantityAction, product] { action(product); };
        }
        // The builders capture `w` by value, which copies the list itself, so they keep no
        // reference to `m_widths`.
        const QList<int> &w = m_widths;
        LedgraTableRow line;
        line.key = product.catalogItemId;
        const QString sku = product.sku.value_or(QString());
        // A missing or blank code shows "Sans code", which can't be selected as if it were a real
        // code.
        line.cells << LedgraTableCell::widget([sku, w] {
            auto *label = new QLabel(sku.trimmed().isEmpty() ? u"Sans code"_s : sku);
            label->setObjectName(u"stock-product-sku"_s);
            label->setTextFormat(Qt::PlainText);
            if (!sku.trimmed().isEmpty()) {
                label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            }
            return boxed(label, w.at(0));
        });
        line.cells << LedgraTableCell::widget([name = product.name, w] {
            auto *label = new LedgraElidedLabel(name);
            label->setObjectName(u"stock-product-name"_s);
            label->setToolTip(name);
            label->setFixedWidth(w.at(1));
            return label;
        });
        // The stretch comes before the cell to push it right; `boxed` would put it left.
        line.cells << LedgraTableCell::widget([known, onHand, tap, w] {
            auto *cell = new StockProductQuantityCell(known, onHand, tap);
            auto *box = new QWidget;
            box->setFixedWidth(w.at(2));
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->addStretch(1);
            row->addWidget(cell);
            return box;
        });
        line.cells << LedgraTableCell(product.salePriceMinor ? formatCurrencyMinor(*product.salePriceMinor,
                                                                                   product.currencyCode)
                                                             : u"Non renseigné"_s);
        line.cells << LedgraTableCell(product.currencyCode);
        line.cells << LedgraTableCell::widget(
            [active = product.isActive, w] { return boxed(new StockProductStatusBadge(active), w.at(5)); });
        // Unlike the other builders, this one reads `m_inputs` for the busy state and the error
        // when it runs, not when the row is put together.
        line.cells << LedgraTableCell::widget([this, product, w] { return boxed(trackingCell(product), w.at(6)); });
        content.rows.append(line);
    }
    m_table->setContent(std::move(content));
    // The grips are named after `setContent`, once the headings for this content are in place; a
    // heading or its grip may be absent.
    for (int index = 0; index < kColumnCount; ++index) {
        if (LedgraTableHeadingCell *cell = m_table->headingCell(index); cell && cell->resizeGrip()) {
            cell->resizeGrip()->setObjectName(u"stock-resize-column-"_s + QString::number(index));
        }
    }
    // New column widths change the size hint without resizing the scroll area, so the fit is asked
    // for here. The cast holds because the constructor stores a `SidewaysScroll` in
    // `m_horizontal`.
    static_cast<SidewaysScroll *>(m_horizontal)->fitTable();
}

} // namespace ledgra
