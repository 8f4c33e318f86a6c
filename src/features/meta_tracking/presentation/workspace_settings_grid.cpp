/*
 * Lays widgets out in equal columns whose number follows the available width. A private layout
 * does the measuring and placing with one shared routine, so the height it reports and the
 * positions it sets agree. The widget supplies the column arithmetic as static functions and swaps
 * its children on request. Hidden children take no cell, and rows are as high as their tallest
 * item.
 */
#include "features/meta_tracking/presentation/workspace_settings_grid.h"

#include <QLayout>
#include <QPointer>
#include <QWidgetItem>

#include <algorithm>

namespace ledgra {

namespace {

// Owns its items but not the widgets inside them: deleting a layout item leaves its widget alive
// under the grid.
class GridLayout final : public QLayout {
public:
    explicit GridLayout(QWidget *parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~GridLayout() override {
        while (QLayoutItem *item = takeAt(0)) {
            delete item;
        }
    }

    void addItem(QLayoutItem *item) override {
        m_items.append(item);
        invalidate();
    }
    int count() const override { return int(m_items.size()); }
    // value() gives null for an index out of range, which is how Qt's loops over a layout find the
    // end.
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override {
        if (index < 0 || index >= m_items.size()) {
            return nullptr;
        }
        QLayoutItem *item = m_items.takeAt(index);
        invalidate();
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override {
        // Prefers at most two columns: two or more children ask for 2 * 292 - 12 = 572 px, one
        // child for 280 px. Without visible children the width returned is 0.
        const int width = std::max(1, std::min(int(visibleItems().size()), 2)) * WorkspaceSettingsGrid::kColumnStep -
                          WorkspaceSettingsGrid::kColumnGap;
        return {visibleItems().isEmpty() ? 0 : width, heightForWidth(width)};
    }
    QSize minimumSize() const override {
        int width = 0;
        for (QLayoutItem *item : visibleItems()) {
            width = std::max(width, item->minimumSize().width());
        }
        // The width is that of the most demanding item, enough for a single column. The height is
        // left at 0 because it depends on the width and is given by heightForWidth().
        return {width, 0};
    }
    void setGeometry(const QRect &rect) override {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

    int columnsAt(int width) const {
        return WorkspaceSettingsGrid::columnsFor(width, int(visibleItems().size()));
    }

private:
    QList<QLayoutItem *> visibleItems() const {
        QList<QLayoutItem *> shown;
        for (QLayoutItem *item : m_items) {
            // An item whose widget is explicitly hidden reports itself empty, so hiding a child
            // closes its gap at the next layout pass.
            if (!item->isEmpty()) {
                shown.append(item);
            }
        }
        return shown;
    }

    static int heightOf(QLayoutItem *item, int width) {
        // Items that wrap, such as long labels, must be measured at the real column width; the
        // others use their fixed hint.
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }

    // Places the items in `rect` (when asked) and gives the height they take.
    int arrange(const QRect &rect, bool place) const {
        const QList<QLayoutItem *> items = visibleItems();
        if (items.isEmpty()) {
            return 0;
        }
        // Example: three items 40, 60 and 50 px high in 600 px give 612 / 292 = 2 columns of 294
        // px, the second at x = 306. The rows take 60 and 50 px, and with the 16 px gap the height
        // is 126.
        const int columns = WorkspaceSettingsGrid::columnsFor(rect.width(), int(items.size()));
        const int width = WorkspaceSettingsGrid::childWidthFor(rect.width(), columns);
        int y = rect.y();
        for (qsizetype start = 0; start < items.size(); start += columns) {
            int rowHeight = 0;
            const qsizetype end = std::min(items.size(), start + columns);
            for (qsizetype i = start; i < end; ++i) {
                rowHeight = std::max(rowHeight, heightOf(items[i], width));
            }
            if (place) {
                for (qsizetype i = start; i < end; ++i) {
                    const int x = rect.x() + int(i - start) * (width + WorkspaceSettingsGrid::kColumnGap);
                    // Each item keeps its own height at the top of the row and is not stretched to
                    // the tallest.
                    items[i]->setGeometry(QRect(x, y, width, heightOf(items[i], width)));
                }
            }
            y += rowHeight;
            // The gap is added between rows only, not after the last one.
            if (end < items.size()) {
                y += WorkspaceSettingsGrid::kRowGap;
            }
        }
        return y - rect.y();
    }

    QList<QLayoutItem *> m_items;
};

} // namespace

WorkspaceSettingsGrid::WorkspaceSettingsGrid(QWidget *parent) : QWidget(parent) {
    // Constructing the layout with this widget as parent installs it and gives the widget
    // ownership; columnCount() relies on its being this type.
    new GridLayout(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag an outer layout would use the plain size hint and not ask for the height
    // at the width it gives.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WorkspaceSettingsGrid::columnsFor(int width, int children) {
    // One gap is added to the width because the last column has none after it: 572 px holds two
    // columns (584 / 292), 571 px only one.
    const int fitting = (width + kColumnGap) / kColumnStep;
    // The upper bound is at least 1, even without children, since clamp needs its low bound not
    // above its high one.
    return std::clamp(fitting, 1, std::max(1, children));
}

int WorkspaceSettingsGrid::childWidthFor(int width, int columns) {
    // Integer division leaves spare pixels at the right: 1000 px in three columns gives (1000 -
    // 24) / 3 = 325 px each.
    return std::max(0, (width - (columns - 1) * kColumnGap) / std::max(1, columns));
}

void WorkspaceSettingsGrid::setChildren(const QList<QWidget *> &children) {
    // The same widgets in the same order need no work, so a caller may pass its list at every
    // redraw.
    if (children == gridChildren()) {
        return;
    }
    QLayout *grid = layout();
    while (QLayoutItem *item = grid->takeAt(0)) {
        // Widgets that stay are not hidden, which avoids hiding and showing them again; only their
        // layout item is replaced.
        if (QWidget *widget = item->widget(); widget && !children.contains(widget)) {
            widget->hide();
        }
        delete item;
    }
    for (QWidget *child : children) {
        grid->addWidget(child);
        // Needed for widgets hidden by an earlier call and for those newly placed under a visible
        // parent, which Qt keeps hidden until shown.
        child->show();
    }
    updateGeometry();
}

QList<QWidget *> WorkspaceSettingsGrid::gridChildren() const {
    QList<QWidget *> found;
    for (int i = 0; i < layout()->count(); ++i) {
        if (QWidget *widget = layout()->itemAt(i)->widget()) {
            found.append(widget);
        }
    }
    return found;
}

int WorkspaceSettingsGrid::columnCount() const {
    return static_cast<GridLayout *>(layout())->columnsAt(width());
}

} // namespace ledgra
