#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QScrollArea;
class QVBoxLayout;

namespace ledgra {

class LedgraColumnResizeGrip;
class LedgraElidedLabel;

struct LedgraTableColumn {
    QString label{};
    QString tooltip{};
    // Numeric columns align right, their sort arrow before the label.
    bool numeric = false;
    // Called with the column index and the wanted direction.
    std::function<void(int columnIndex, bool ascending)> onSort{};
    // When set, the heading carries a resize grip reporting pixel deltas.
    std::function<void(int delta)> onResize{};
};

// A cell shows plain text, or a widget built by the table when the row appears.
struct LedgraTableCell {
    LedgraTableCell(QString text = {}) : text(std::move(text)) {}
    static LedgraTableCell widget(std::function<QWidget *()> build) {
        LedgraTableCell cell;
        cell.build = std::move(build);
        return cell;
    }

    QString text{};
    std::function<QWidget *()> build{};
};

struct LedgraTableRow {
    // Stable across updates: a row keeps its widgets (and focus) by its key.
    QString key{};
    QList<LedgraTableCell> cells{};
    bool selected = false;
    // Rows with an action are selectable; the table then shows a box column.
    std::function<void(bool selected)> onSelect{};
    std::optional<QColor> color{};
};

// What changes with the data.
struct LedgraPinnedDataTableContent {
    QList<LedgraTableColumn> columns{};
    QList<LedgraTableRow> rows{};
    QList<int> columnWidths{};
    std::optional<int> sortColumnIndex{};
    bool sortAscending = true;
    // Without it, the select-all box calls each selectable row's action.
    std::function<void(bool selected)> onSelectAll{};
};

// What a screen fixes once.
struct LedgraPinnedDataTableStyle {
    int headingHeight = 56;
    int rowMinHeight = 48;
    int rowMaxHeight = 48;
    std::optional<QColor> headingColor{};
    // Lines between rows.
    bool innerBorder = true;
    int dividerThickness = 1;
    std::optional<QFont> headingFont{};
    std::optional<QFont> cellFont{};
};

// One heading cell: label, sort arrow, optional resize grip. Focusable and
// pressable when its column sorts.
class LedgraTableHeadingCell : public QWidget {
    Q_OBJECT
public:
    enum class Arrow { none, up, down };
    static constexpr int kPadding = 12;
    static constexpr int kArrowSize = 16;

    explicit LedgraTableHeadingCell(QWidget *parent = nullptr);

    void setColumn(const LedgraTableColumn &column, int width, Arrow arrow, std::function<void()> onPress);
    Arrow arrow() const noexcept { return m_arrow; }
    QString label() const;
    bool isSortable() const { return bool(m_onPress); }
    // What a click, Space or Enter does: the column's sort action.
    void press();
    LedgraColumnResizeGrip *resizeGrip() const { return m_grip; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutChildren();
    QRect arrowRect() const;

    LedgraElidedLabel *m_label;
    LedgraColumnResizeGrip *m_grip = nullptr;
    bool m_pressed = false;
    Arrow m_arrow = Arrow::none;
    bool m_numeric = false;
    std::function<void()> m_onPress;
    std::function<void(int)> m_onResize;
};

// A table whose heading row stays in place while the rows scroll below it.
class LedgraPinnedDataTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSelectionWidth = 24;
    static constexpr int kCellPadding = 12;

    // `scrollKey` names the scrolling body (its objectName).
    explicit LedgraPinnedDataTable(LedgraPinnedDataTableStyle style = {}, const QString &scrollKey = {},
                                   QWidget *parent = nullptr);
    ~LedgraPinnedDataTable() override;

    // Rows keep their widgets by key; calling this from a row's or a
    // heading's own action is safe.
    void setContent(LedgraPinnedDataTableContent content);
    const LedgraPinnedDataTableContent &content() const noexcept { return m_content; }
    const LedgraPinnedDataTableStyle &tableStyle() const noexcept { return m_style; }

    bool isSelectable() const noexcept { return m_selectable; }
    // Sum of the column widths, plus the box column when selectable.
    int totalWidth() const noexcept;
    Qt::CheckState selectAllState() const noexcept;

    QWidget *heading() const;
    QScrollArea *body() const { return m_body; }
    QCheckBox *selectAllBox() const { return m_selectAll; }
    LedgraTableHeadingCell *headingCell(int columnIndex) const;
    QWidget *rowWidget(const QString &key) const;

    // The height rule: the available height when bounded, else 0.6 of the
    // screen within 160..480; never more than the heading and every row at
    // its tallest, plus the outline.
    static int heightFor(std::optional<int> available, int screenHeight, int headingHeight, qsizetype rowCount,
                         int rowMaxHeight);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Row;
    void updateHeading();
    void updateRows();
    void placeHeadingRow();
    void selectAllPressed();
    int maximumTableHeight() const;

    LedgraPinnedDataTableStyle m_style;
    LedgraPinnedDataTableContent m_content;
    bool m_selectable = false;

    QWidget *m_headingViewport;
    QWidget *m_headingRow;
    QCheckBox *m_selectAll;
    QList<LedgraTableHeadingCell *> m_headingCells;
    QScrollArea *m_body;
    QWidget *m_bodyWidget;
    QVBoxLayout *m_rowsLayout;
    QHash<QString, Row *> m_rows;
};

} // namespace ledgra
