/*
 * Lays widgets out as equal-width tiles in wrapping rows. The static tiles() turns a width into a
 * column count and tile width, and the private layout's place() uses that to walk the rows.
 * Measuring and positioning share place(), so the height reported for a width is the height the
 * tiles then take up.
 */
#include "features/documents/presentation/document_brand_fields_grid.h"

#include <QLayout>

#include <algorithm>
#include <cmath>

namespace ledgra {

DocumentBrandFieldsGrid::Tiles DocumentBrandFieldsGrid::tiles(double width, int minimumTileWidth, qsizetype children,
                                                              std::optional<int> maximumColumns) {
    // Each column costs its minimum plus one gap, and the last has no gap after it, hence kGap
    // added to the width. For 1000 and a minimum of 300: 1024 / 324 gives 3 columns, each (1000 -
    // 48) / 3 = 317.33 wide.
    int columns = int(std::floor((width + kGap) / double(std::max(1, minimumTileWidth) + kGap)));
    // At least one column remains even without children, which keeps the division below valid.
    columns = std::clamp(columns, 1, int(std::max<qsizetype>(1, children)));
    if (maximumColumns) {
        columns = std::clamp(columns, 1, std::max(1, *maximumColumns));
    }
    return Tiles{columns, std::max(0.0, (width - (columns - 1) * kGap) / columns)};
}

// Rows of tiles; each tile spans from the rounded start to the rounded end of
// its fractional place, so that the row fills the width exactly.
class DocumentBrandFieldsGrid::Layout final : public QLayout {
public:
    Layout(DocumentBrandFieldsGrid *grid, int minimumTileWidth, std::optional<int> maximumColumns)
        : QLayout(grid), m_minimum(minimumTileWidth), m_maximumColumns(maximumColumns) {
        // place() uses the full rectangle without subtracting margins, so they have to stay zero.
        setContentsMargins(0, 0, 0, 0);
    }
    ~Layout() override {
        while (QLayoutItem *item = takeAt(0)) {
            delete item;
        }
    }

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override {
        // Null past the end is what stops the destructor's loop. The items belong to the layout;
        // their widgets belong to the parent widget.
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override {
        const int width = m_minimum * int(std::max<qsizetype>(1, std::min<qsizetype>(m_items.size(), 2))) + kGap;
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSize() const override {
        int width = 0;
        for (QLayoutItem *item : m_items) {
            width = std::max(width, item->minimumSize().width());
        }
        // The height is left at 0 because it depends on the width and is given by
        // heightForWidth().
        return QSize(width, 0);
    }
    void setGeometry(const QRect &rect) override {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

private:
    // Returns the total height of the rows and moves the items only when `apply` is set. Empty
    // items, such as hidden widgets, take no place, so the later tiles close up.
    int place(const QRect &rect, bool apply) const {
        QList<QLayoutItem *> shown;
        for (QLayoutItem *item : m_items) {
            if (!item->isEmpty()) {
                shown.append(item);
            }
        }
        const Tiles grid = tiles(rect.width(), m_minimum, shown.size(), m_maximumColumns);
        int y = rect.y();
        for (qsizetype start = 0; start < shown.size(); start += grid.columns) {
            int rowHeight = 0;
            const qsizetype end = std::min(shown.size(), start + grid.columns);
            for (qsizetype i = start; i < end; ++i) {
                const double left = double(i - start) * (grid.width + kGap);
                // Rounding both edges, not the width, stops errors adding up: three tiles in 1000
                // pixels span 0–317, 341–659 and 683–1000.
                const int x0 = int(std::lround(left));
                const int x1 = int(std::lround(left + grid.width));
                QLayoutItem *item = shown.at(i);
                const int height =
                    item->hasHeightForWidth() ? item->heightForWidth(x1 - x0) : item->sizeHint().height();
                rowHeight = std::max(rowHeight, height);
                if (apply) {
                    item->setGeometry(QRect(rect.x() + x0, y, x1 - x0, height));
                }
            }
            // The gap goes between rows only; the last row adds none.
            y += rowHeight + (end < shown.size() ? kGap : 0);
        }
        return y - rect.y();
    }

    QList<QLayoutItem *> m_items;
    int m_minimum;
    std::optional<int> m_maximumColumns;
};

DocumentBrandFieldsGrid::DocumentBrandFieldsGrid(const QList<QWidget *> &children, int minimumTileWidth,
                                                 std::optional<int> maximumColumns, QWidget *parent)
    : QWidget(parent), m_children(children) {
    auto *layout = new Layout(this, minimumTileWidth, maximumColumns);
    for (QWidget *child : children) {
        // addWidget() also makes the child a child widget of this grid, which then owns it.
        layout->addWidget(child);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

DocumentBrandFieldsGrid::~DocumentBrandFieldsGrid() = default;

} // namespace ledgra
