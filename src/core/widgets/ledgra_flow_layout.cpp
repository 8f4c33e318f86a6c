/*
 * Wraps a list of layout items into rows. The height query and the real placement share one pass,
 * place(), run dry for the first and moving the items for the second, so the height given to the
 * parent matches the rows laid out. The layout owns its items, while the widgets in them stay with
 * their parent widget.
 */
#include "core/widgets/ledgra_flow_layout.h"

#include <QWidget>

namespace ledgra {

LedgraFlowLayout::LedgraFlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_gap(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

LedgraFlowLayout::~LedgraFlowLayout() {
    while (QLayoutItem *item = takeAt(0)) {
        delete item;
    }
}

void LedgraFlowLayout::addItem(QLayoutItem *item) {
    m_items.append(item);
}

int LedgraFlowLayout::count() const {
    return int(m_items.size());
}

QLayoutItem *LedgraFlowLayout::itemAt(int index) const {
    return m_items.value(index);
}

// Out of range gives null, which is what ends the destructor's loop.
QLayoutItem *LedgraFlowLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations LedgraFlowLayout::expandingDirections() const {
    return {};
}

bool LedgraFlowLayout::hasHeightForWidth() const {
    return true;
}

int LedgraFlowLayout::heightForWidth(int width) const {
    return place(QRect(0, 0, width, 0), false);
}

void LedgraFlowLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

QSize LedgraFlowLayout::sizeHint() const {
    return minimumSize();
}

// The largest width and height of any single item, not a sum, since a row can break before each of
// them.
QSize LedgraFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem *item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    return size;
}

int LedgraFlowLayout::place(const QRect &rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // The first item of a row stays even when it is too wide, so no empty row appears above
        // it. With width 100, gap 8 and items 40, 40 and 30 wide, the third would start at 96 and
        // end at 126, so it opens a new row.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += rowHeight + m_gap;
            rowHeight = 0;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), hint));
        }
        x += hint.width() + m_gap;
        rowHeight = qMax(rowHeight, hint.height());
    }
    // No gap follows the last row: two rows of 20 with a gap of 8 give 48, and no items give 0.
    return y + rowHeight - rect.y();
}

} // namespace ledgra
