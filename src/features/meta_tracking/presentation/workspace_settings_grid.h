#pragma once

#include <QList>
#include <QWidget>

namespace ledgra {

// Children in equal columns, left to right: as many 280 px columns as the
// width holds (12 px between columns), at least one and at most one per
// child; 16 px between rows. With no children it takes no room.
class WorkspaceSettingsGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumnGap = 12;
    static constexpr int kRowGap = 16;
    static constexpr int kColumnStep = 292; // a 280 px column and its gap

    explicit WorkspaceSettingsGrid(QWidget *parent = nullptr);

    // The columns for a width and a number of children, and each child's width.
    static int columnsFor(int width, int children);
    static int childWidthFor(int width, int columns);

    // Puts exactly these widgets into the grid, in this order; a widget taken
    // out is hidden and handed back to the caller (still a child of this grid).
    void setChildren(const QList<QWidget *> &children);
    QList<QWidget *> gridChildren() const;
    int columnCount() const;
};

} // namespace ledgra
