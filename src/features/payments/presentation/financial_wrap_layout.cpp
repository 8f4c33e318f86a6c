/*
 * Lays children out in rows, left to right. One routine, arrange, serves both measuring and
 * placing: heightForWidth runs it without moving anything, and setGeometry runs it again to place
 * the items, so the reported height matches the rows drawn. Items that report themselves empty
 * take neither room nor spacing.
 */
#include "features/payments/presentation/financial_wrap_layout.h"

#include <QWidget>

namespace ledgra {

FinancialWrapLayout::FinancialWrapLayout(QWidget *parent, int spacing) : QLayout(parent), m_spacing(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items. The loop ends because takeAt returns null once the list is empty.
FinancialWrapLayout::~FinancialWrapLayout() {
    while (QLayoutItem *item = takeAt(0)) {
        delete item;
    }
}

void FinancialWrapLayout::addItem(QLayoutItem *item) {
    m_items.append(item);
}

int FinancialWrapLayout::count() const {
    return int(m_items.size());
}

QLayoutItem *FinancialWrapLayout::itemAt(int index) const {
    return m_items.value(index);
}

QLayoutItem *FinancialWrapLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FinancialWrapLayout::expandingDirections() const {
    return {};
}

bool FinancialWrapLayout::hasHeightForWidth() const {
    return true;
}

int FinancialWrapLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

void FinancialWrapLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize FinancialWrapLayout::sizeHint() const {
    // As wide as one row of everything; heightForWidth gives the wrapped height.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        width += (width > 0 ? m_spacing : 0) + item->sizeHint().width();
        height = qMax(height, item->sizeHint().height());
    }
    return {width, height};
}

// The widest and the tallest minimum among the items, so that any one of them fits on a row of its
// own.
QSize FinancialWrapLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem *item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    return size;
}

int FinancialWrapLayout::arrange(const QRect &rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // The first item of a row is never wrapped, even when too wide. QRect::right() is x +
        // width - 1, hence the + 1: in a width of 100 with spacing 8, a 60 wide item leaves x at
        // 68, so a 32 wide one ends at 100 and stays, while a 33 wide one wraps.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += rowHeight + m_spacing;
            rowHeight = 0;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), QSize(qMin(hint.width(), rect.width()), hint.height())));
        }
        x += hint.width() + m_spacing;
        rowHeight = qMax(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y();
}

} // namespace ledgra
