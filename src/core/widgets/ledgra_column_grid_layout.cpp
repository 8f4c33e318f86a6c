/*
 * Arranges layout items in equal columns whose number depends on the width. Rule does the
 * arithmetic of columns and cells, and place() walks the visible items row by row. Measuring and
 * positioning both go through place(), so the height promised to the parent matches the one used.
 */
#include "core/widgets/ledgra_column_grid_layout.h"

#include <QWidget>

#include <algorithm>

namespace ledgra {

int LedgraColumnGridLayout::Rule::columnsFor(int width) const {
    // With cells of 220 and at most 4 columns, a width of 700 gives 3 and a width of 100 still
    // gives 1. The inner max calls prevent a division by zero and keep the upper bound of clamp
    // from falling below the lower one.
    return std::clamp(width / std::max(1, minimumCell), 1, std::max(1, maximumColumns));
}

int LedgraColumnGridLayout::Rule::cellWidthFor(int width) const {
    const int columns = columnsFor(width);
    // For 700 px, 3 columns and gaps of 12: (700 - 24) / 3 = 225, and the odd pixel stays free on
    // the right.
    return std::max(0, (width - gapAcross * (columns - 1)) / columns);
}

LedgraColumnGridLayout::LedgraColumnGridLayout(QWidget *parent, Rule rule) : QLayout(parent), m_rule(rule) {
    setContentsMargins(0, 0, 0, 0);
}

LedgraColumnGridLayout::~LedgraColumnGridLayout() {
    // The layout owns its items; the widgets belong to their parent widget.
    qDeleteAll(m_items);
}

void LedgraColumnGridLayout::addItem(QLayoutItem *item) {
    m_items.append(item);
}

int LedgraColumnGridLayout::count() const {
    return int(m_items.size());
}

QLayoutItem *LedgraColumnGridLayout::itemAt(int index) const {
    // Gives null past the end, which is how Qt's loops over a layout know where to stop.
    return m_items.value(index);
}

QLayoutItem *LedgraColumnGridLayout::takeAt(int index) {
    // The caller owns the item it takes out.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int LedgraColumnGridLayout::heightForWidth(int width) const {
    return place(QRect(0, 0, width, 0), false);
}

void LedgraColumnGridLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

QSize LedgraColumnGridLayout::sizeHint() const {
    return minimumSize();
}

QSize LedgraColumnGridLayout::minimumSize() const {
    int width = 0;
    for (QLayoutItem *item : m_items) {
        width = std::max(width, item->minimumSize().width());
    }
    // The height is that of a single column, the tallest arrangement.
    return {std::min(width, m_rule.minimumCell), heightForWidth(m_rule.minimumCell)};
}

// Returns the height used; with `apply` false nothing moves, so heightForWidth() can call it
// freely.
int LedgraColumnGridLayout::place(const QRect &rect, bool apply) const {
    const int columns = m_rule.columnsFor(rect.width());
    const int cell = m_rule.cellWidthFor(rect.width());
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty()) {
            shown.append(item);
        }
    }
    int y = rect.y();
    for (qsizetype first = 0; first < shown.size(); first += columns) {
        const qsizetype last = std::min<qsizetype>(first + columns, shown.size());
        int rowHeight = 0;
        for (qsizetype index = first; index < last; ++index) {
            QLayoutItem *item = shown[index];
            rowHeight = std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(cell)
                                                                      : item->sizeHint().height());
        }
        if (apply) {
            for (qsizetype index = first; index < last; ++index) {
                const int column = int(index - first);
                shown[index]->setGeometry(
                    QRect(rect.x() + column * (cell + m_rule.gapAcross), y, cell, rowHeight));
            }
        }
        // The gap comes between rows and not after the last: 5 items of 40 px in 2 columns take 3
        // * 40 + 2 * 12 = 144.
        y += rowHeight + (last < shown.size() ? m_rule.gapDown : 0);
    }
    return y - rect.y();
}

} // namespace ledgra
