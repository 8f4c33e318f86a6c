/*
 * Drives the pinned table the way a screen would and checks what its widgets then show. Owner
 * holds the selection, sort and widths, turns them into one content object and passes it to
 * setContent. Row clicks come back through callbacks that change those fields and render again,
 * while sort requests are just recorded. A test that changes a field itself must call render()
 * before the table can show it. The last tests use a bare table or a themed one to check refused
 * content, column resizing and painting.
 */
#include "core/domain/ledgra_errors.h"
#include "core/widgets/ledgra_pinned_data_table.h"
#include "core/widgets/ledgra_resizable_columns.h"
#include "widget_test_palettes.h"

#include "await_task.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace ledgra;
using ledgra::test::processEvents;

namespace {

// A tiny owner: keeps the selection and the sort, and hands the table fresh
// content on every change, as a screen's controller would.
class Owner {
public:
    explicit Owner(int rowCount, LedgraPinnedDataTableStyle style = {}) : table(std::move(style)) {
        // render() makes one row per entry of selected, so the list has to be filled before the
        // first render below. Owner(0) gives a table with no selectable row.
        for (int i = 0; i < rowCount; ++i) {
            selected.append(false);
        }
        table.resize(520, 320);
        render();
    }

    // Rebuilds the whole content from the fields and hands it over in one call. The row, resize
    // and select-all callbacks call it too, so the table must accept new content while it is still
    // handling the click or key that caused it.
    void render() {
        LedgraPinnedDataTableContent content;
        // Records the request and leaves sortColumn and ascending alone. The arrow therefore
        // changes only after a test sets those fields and renders.
        const auto sort = [this](int c, bool a) { sorts.append({c, a}); };
        // Boutique has no onSort, which makes it the unsortable column that the sort test clicks
        // without effect.
        content.columns = {
            {.label = QStringLiteral("Article"), .onSort = sort},
            {.label = QStringLiteral("Quantité"),
             .tooltip = QStringLiteral("Unités en stock"),
             .numeric = true,
             .onSort = sort},
            {.label = QStringLiteral("Boutique")},
        };
        if (resizable) {
            // The delta is added without bounds here; the test with LedgraColumnWidths covers
            // clamping.
            content.columns[0].onResize = [this](int delta) {
                widths[0] += delta;
                render();
            };
        }
        content.columnWidths = widths;
        content.sortColumnIndex = sortColumn;
        content.sortAscending = ascending;
        // When the flag is off, onSelectAll stays empty and a click on the select-all box has to
        // work through the rows' own onSelect, which renders after each row.
        if (useSelectAllAction) {
            content.onSelectAll = [this](bool value) {
                selectAllCalls.append(value);
                for (bool &s : selected) {
                    s = value;
                }
                render();
            };
        }
        for (int i = 0; i < selected.size(); ++i) {
            LedgraTableRow row;
            // The key depends on the index alone, so a row keeps its identity from one render to
            // the next. It also ends the object name of the row's checkbox, which rowBox() looks
            // up.
            row.key = QStringLiteral("r%1").arg(i);
            row.cells = {QStringLiteral("Article %1").arg(i), QString::number(i * 10), QStringLiteral("Douala")};
            row.selected = selected.at(i);
            // i is captured by value because the callback runs long after the loop has ended. The
            // new value is stored before render(), which reads it back.
            row.onSelect = [this, i](bool value) {
                selected[i] = value;
                render();
            };
            content.rows.append(row);
        }
        for (int i = 0; i < fixedRows; ++i) {
            LedgraTableRow row;
            row.key = QStringLiteral("fixed%1").arg(i);
            // The empty strings keep three cells for three columns, since setContent refuses a row
            // with another count. With no onSelect, the row cannot be selected.
            row.cells = {QStringLiteral("Total"), QString(), QString()};
            content.rows.append(row);
        }
        table.setContent(content);
    }

    // Gives null when the row is gone or has no checkbox, as findChild does when nothing matches.
    QCheckBox *rowBox(int i) const {
        return table.findChild<QCheckBox *>(QStringLiteral("ledgraRowSelect_r%1").arg(i));
    }

    LedgraPinnedDataTable table;
    QList<bool> selected;
    // One width per column, 440 in all. These defaults are in place before the constructor's body
    // runs, so its first render already uses them.
    QList<int> widths{180, 120, 140};
    std::optional<int> sortColumn = 1;
    bool ascending = true;
    bool useSelectAllAction = false;
    bool resizable = false;
    int fixedRows = 0;
    // Column index and wanted direction, in the order the table asked for them.
    QList<std::pair<int, bool>> sorts;
    QList<bool> selectAllCalls;
};

} // namespace

// The full height is heading + rows x row height + 2. The result is the smaller of that and the
// space given or, with no space given, 0.6 of the screen height held between 160 and 480. The
// floor of 160 applies to the screen's share and not to the result: no rows at all give 56 + 0 + 2
// = 58.
TEST(LedgraPinnedDataTable, HeightRule) {
    struct Case {
        std::optional<int> available;
        int screen;
        int rows;
        int expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, 1000, 3, 56 + 3 * 48 + 2}, // 202: the rows fit under the preferred height
        {std::nullopt, 1000, 20, 480},            // 0.6 x 1000 = 600, clamped to 480
        {std::nullopt, 200, 20, 160},             // 0.6 x 200 = 120, raised to 160
        {std::nullopt, 700, 20, 420},
        {300, 1000, 20, 300}, // bounded: the space given
        {500, 1000, 3, 202},  // never taller than its rows
        {std::nullopt, 1000, 0, 58},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LedgraPinnedDataTable::heightFor(c.available, c.screen, 56, c.rows, 48), c.expected)
            << c.screen << " " << c.rows;
    }
    Owner owner(3);
    // Three rows need 56 + 144 + 2 = 202. With the same value as maximum, a layout cannot stretch
    // the table past its last row.
    EXPECT_EQ(owner.table.maximumHeight(), 202);
    EXPECT_EQ(owner.table.sizeHint().height(), 202);
}

TEST(LedgraPinnedDataTable, SelectAllCyclesThroughItsThreeStates) {
    Owner owner(3);
    owner.fixedRows = 1; // a row without action is not selectable and does not count
    owner.render();
    owner.table.show();
    // The pointer is used to the end of the test, so the box itself has to survive every render in
    // between.
    QCheckBox *all = owner.table.selectAllBox();
    ASSERT_TRUE(all->isVisible());
    // 24 for the selection column and 440 for the three data columns, 464 together. Without
    // selectable rows the 24 disappears.
    EXPECT_EQ(owner.table.totalWidth(), 24 + 180 + 120 + 140);
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    EXPECT_EQ(owner.table.findChild<QCheckBox *>(QStringLiteral("ledgraRowSelect_fixed0")), nullptr);

    QCheckBox *first = owner.rowBox(0);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(owner.selected, (QList<bool>{true, false, false}));
    // The row keeps its widgets across updates, so focus and pointers survive.
    EXPECT_EQ(owner.rowBox(0), first);
    EXPECT_EQ(first->checkState(), Qt::Checked);
    // A click on the row itself toggles it too.
    QTest::mouseClick(owner.table.rowWidget(QStringLiteral("r1")), Qt::LeftButton, {}, QPoint(300, 10));
    // x = 300 lies well to the right of the 24-pixel selection column, so this click reaches the
    // row and not its checkbox.
    EXPECT_EQ(owner.selected, (QList<bool>{true, true, false}));
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);

    // Mixed: a click selects every row.
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(owner.selected, (QList<bool>{true, true, true}));
    // Three of the three selectable rows are on. If the fixed row counted, the box would stay
    // partially checked at three of four.
    EXPECT_EQ(all->checkState(), Qt::Checked);
    // All: a click clears them.
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(owner.selected, (QList<bool>{false, false, false}));
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(all->checkState(), Qt::Checked);
}

// Starting from two rows of three, the first click asks for true. The owner sets the flags and
// renders, the table then holds three selected rows, and the second click asks for false.
TEST(LedgraPinnedDataTable, SelectAllActionReceivesTheWantedValue) {
    Owner owner(3);
    owner.useSelectAllAction = true;
    owner.selected = {true, true, false};
    owner.render();
    owner.table.show();
    EXPECT_EQ(owner.table.selectAllState(), Qt::PartiallyChecked);
    QTest::mouseClick(owner.table.selectAllBox(), Qt::LeftButton);
    QTest::mouseClick(owner.table.selectAllBox(), Qt::LeftButton);
    EXPECT_EQ(owner.selectAllCalls, (QList<bool>{true, false}));
}

// Two rows exist but neither has an onSelect, so it is the action that brings the selection
// column, not the presence of rows.
TEST(LedgraPinnedDataTable, NoSelectionColumnWithoutSelectableRows) {
    Owner owner(0);
    owner.fixedRows = 2;
    owner.render();
    owner.table.show();
    EXPECT_FALSE(owner.table.isSelectable());
    EXPECT_FALSE(owner.table.selectAllBox()->isVisible());
    EXPECT_EQ(owner.table.totalWidth(), 180 + 120 + 140);
    // The first heading cell starts one pixel in. A selection column that was hidden but still
    // took its space would push it to 25.
    EXPECT_EQ(owner.table.headingCell(0)->mapTo(&owner.table, QPoint(0, 0)).x(), 1);
}

TEST(LedgraPinnedDataTable, SortClickReversesTheSortColumnAndStartsOthersAscending) {
    Owner owner(3);
    owner.table.show();
    LedgraTableHeadingCell *quantity = owner.table.headingCell(1);
    EXPECT_EQ(quantity->arrow(), LedgraTableHeadingCell::Arrow::up);
    EXPECT_EQ(owner.table.headingCell(0)->arrow(), LedgraTableHeadingCell::Arrow::none);

    QTest::mouseClick(quantity, Qt::LeftButton);
    // Column 1 was ascending, so the click asks for descending. The arrow turns only after the
    // owner applies that and renders.
    ASSERT_EQ(owner.sorts, (QList<std::pair<int, bool>>{{1, false}}));
    owner.ascending = false;
    owner.render();
    // The heading cell is reused across renders, which lets the focus set on it below and the
    // pointer held here stay good.
    EXPECT_EQ(owner.table.headingCell(1), quantity);
    EXPECT_EQ(quantity->arrow(), LedgraTableHeadingCell::Arrow::down);

    quantity->setFocus();
    QTest::keyClick(quantity, Qt::Key_Space);
    QTest::mouseClick(owner.table.headingCell(0), Qt::LeftButton);
    QTest::mouseClick(owner.table.headingCell(2), Qt::LeftButton); // not sortable
    // The table now shows column 1 descending, so Space asks for ascending. Column 0 was not the
    // sort column and starts ascending, and column 2 adds nothing.
    EXPECT_EQ(owner.sorts, (QList<std::pair<int, bool>>{{1, false}, {1, true}, {0, true}}));

    // Assistive technologies see column headers and can press sortable ones.
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(quantity);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Quantité"));
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press action takes the same path as a click and adds a fourth request to the three
    // above.
    EXPECT_EQ(owner.sorts.size(), 4);
    // A heading without onSort offers no action names, so assistive tools are not shown a press
    // that would do nothing.
    EXPECT_TRUE(
        QAccessible::queryAccessibleInterface(owner.table.headingCell(2))->actionInterface()->actionNames().isEmpty());
}

TEST(LedgraPinnedDataTable, HeadingStaysWhileTheBodyScrolls) {
    Owner owner(30);
    // 1000 pixels of columns in a table 500 wide, and 30 x 48 = 1440 pixels of rows in one 300
    // high, make both scroll bars necessary.
    owner.widths = {400, 300, 300};
    owner.render();
    owner.table.resize(500, 300);
    owner.table.show();
    // The scroll ranges depend on the layout, so pending events are run before they are read.
    processEvents();

    QScrollBar *vertical = owner.table.body()->verticalScrollBar();
    QScrollBar *horizontal = owner.table.body()->horizontalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    ASSERT_GT(horizontal->maximum(), 0);
    QWidget *heading = owner.table.heading();
    QWidget *firstRow = owner.table.rowWidget(QStringLiteral("r0"));
    const QPoint headingAt = heading->mapTo(&owner.table, QPoint(0, 0));
    const QPoint rowAt = firstRow->mapTo(&owner.table, QPoint(0, 0));

    vertical->setValue(vertical->maximum());
    processEvents();
    EXPECT_EQ(heading->mapTo(&owner.table, QPoint(0, 0)), headingAt);
    EXPECT_TRUE(heading->isVisible());
    // The rows travel by the whole vertical range, at least 1440 - 244 = 1196 pixels once the
    // 56-pixel heading is taken from 300. The limit of 500 leaves ample room.
    EXPECT_LT(firstRow->mapTo(&owner.table, QPoint(0, 0)).y(), rowAt.y() - 500);
    EXPECT_EQ(owner.table.heading()->height(), 56);

    // Sideways, heading and body move together.
    const int cellX = owner.table.headingCell(1)->mapTo(&owner.table, QPoint(0, 0)).x();
    // Both positions are read after the vertical scroll and before the sideways one, so the
    // differences below come from the horizontal bar alone.
    const int rowCellX = owner.table.rowWidget(QStringLiteral("r29"))->mapTo(&owner.table, QPoint(0, 0)).x();
    horizontal->setValue(150);
    processEvents();
    EXPECT_EQ(owner.table.headingCell(1)->mapTo(&owner.table, QPoint(0, 0)).x(), cellX - 150);
    EXPECT_EQ(owner.table.rowWidget(QStringLiteral("r29"))->mapTo(&owner.table, QPoint(0, 0)).x(), rowCellX - 150);
}

TEST(LedgraPinnedDataTable, CellsKeepFixedWidthsAndTextStaysPlain) {
    Owner owner(2);
    owner.table.show();
    processEvents();
    auto *row = owner.table.rowWidget(QStringLiteral("r0"));
    const QList<QLabel *> labels = row->findChildren<QLabel *>();
    // The row's checkbox is not a QLabel, so three labels means one for each cell, compared below
    // with the widths in column order.
    ASSERT_EQ(labels.size(), 3);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels.at(i)->width(), owner.widths.at(i));
        // With plain text, a value holding markup characters is shown as typed instead of being
        // interpreted.
        EXPECT_EQ(labels.at(i)->textFormat(), Qt::PlainText);
    }
    EXPECT_TRUE(labels.at(1)->alignment() & Qt::AlignRight);
    EXPECT_EQ(row->height(), 48);
    // Rows in another order move rather than rebuild; a row that leaves goes.
    owner.selected = {false};
    // One entry is left in selected, so the new content holds r0 alone. Its widget must be the
    // same object, and r1 must no longer be found.
    owner.render();
    processEvents();
    EXPECT_EQ(owner.table.rowWidget(QStringLiteral("r0")), row);
    EXPECT_EQ(owner.table.rowWidget(QStringLiteral("r1")), nullptr);
}

// Content needs one width per column, one cell per column in each row, and unique row keys. Each
// step mends the previous mistake before making the next, so every throw has a single cause.
TEST(LedgraPinnedDataTable, RefusesContentThatDoesNotMatchItsColumns) {
    LedgraPinnedDataTable table({}, QStringLiteral("stockBody"));
    EXPECT_EQ(table.body()->objectName(), QStringLiteral("stockBody"));
    LedgraPinnedDataTableContent content;
    content.columns = {{.label = QStringLiteral("A")}, {.label = QStringLiteral("B")}};
    content.columnWidths = {100};
    EXPECT_THROW(table.setContent(content), ArgumentException);
    content.columnWidths = {100, 100};
    content.rows = {{.key = QStringLiteral("k"), .cells = {QStringLiteral("a")}}};
    EXPECT_THROW(table.setContent(content), ArgumentException);
    content.rows = {{.key = QStringLiteral("k"), .cells = {QStringLiteral("a"), QStringLiteral("b")}},
                    {.key = QStringLiteral("k"), .cells = {QStringLiteral("c"), QStringLiteral("d")}}};
    EXPECT_THROW(table.setContent(content), ArgumentException);
}

TEST(LedgraPinnedDataTable, ResizableColumnKeepsItsGripWhileTheOwnerAppliesWidths) {
    LedgraPinnedDataTable table;
    LedgraColumnWidths widths({160, 120}, 80, 240);
    // Declared before it is assigned because the resize callback inside its body calls it again.
    std::function<void()> render;
    render = [&] {
        LedgraPinnedDataTableContent content;
        content.columns = {{.label = QStringLiteral("Nom"),
                            .onResize =
                                [&](int delta) {
                                    // resized() returns a new value, so it has to be stored before
                                    // the render that shows it.
                                    widths = widths.resized(0, delta);
                                    render();
                                }},
                           {.label = QStringLiteral("Prix"), .numeric = true}};
        content.columnWidths = widths.values();
        content.rows = {{.key = QStringLiteral("a"), .cells = {QStringLiteral("Savon"), QStringLiteral("500")}}};
        table.setContent(content);
    };
    render();
    table.show();
    LedgraColumnResizeGrip *grip = table.headingCell(0)->resizeGrip();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(table.headingCell(1)->resizeGrip(), nullptr);
    EXPECT_EQ(grip->toolTip(), QStringLiteral("Redimensionner la colonne Nom"));
    grip->setFocus();
    QTest::keyClick(grip, Qt::Key_Right);
    QTest::keyClick(grip, Qt::Key_Right);
    // The grip's own key press triggers a render. Replacing the grip at that point would lose the
    // focus and send the second key to a widget that is gone.
    EXPECT_EQ(table.headingCell(0)->resizeGrip(), grip);
    // Two presses of 16 each: 160 + 32 = 192. The body cell must follow the heading to the same
    // width.
    EXPECT_EQ(table.headingCell(0)->width(), 192);
    EXPECT_EQ(table.rowWidget(QStringLiteral("a"))->findChildren<QLabel *>().at(0)->width(), 192);
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(grip, Qt::Key_Right);
    }
    // Ten more presses would reach 352, but the owner's widths stop at 240.
    EXPECT_EQ(table.headingCell(0)->width(), 240);
}

TEST(LedgraPinnedDataTable, RendersLightAndDark) {
    // When the variable is unset the folder is empty and no image is written; the checks run
    // either way.
    const QString folder = qEnvironmentVariable("LEDGRA_WIDGET_PNG_DIR");
    for (const auto &[name, palette] : test::themes()) {
        Owner owner(6);
        owner.table.setPalette(palette);
        owner.selected = {false, true, false, false, true, false};
        owner.sortColumn = 1;
        owner.ascending = false;
        owner.resizable = true;
        owner.render();
        // Six rows would need 56 + 288 + 2 = 346 pixels, so at 260 the body is cut and has to
        // scroll.
        owner.table.resize(owner.table.sizeHint().width(), 260);
        owner.table.show();
        processEvents();
        const QImage image = owner.table.grab().toImage();
        EXPECT_FALSE(image.isNull());
        // Heading and selected row are painted from the palette.
        const QPoint inHeading(owner.table.width() - 20, 10);
        // The sampled point is 10 pixels down, inside the 56-pixel heading, and near the right
        // edge, away from the start of the last label.
        EXPECT_EQ(image.pixelColor(inHeading), palette.color(QPalette::AlternateBase)) << name;
        if (!folder.isEmpty()) {
            image.save(QDir(folder).filePath(QStringLiteral("pinned_table_%1.png").arg(QLatin1String(name))));
        }
    }
}
