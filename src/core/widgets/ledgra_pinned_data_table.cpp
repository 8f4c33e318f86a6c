/*
 * Draws a table whose heading stays in place while its rows scroll, and keeps its widgets in step
 * with content handed over as a whole. setContent checks the content, stores it, then refreshes
 * the heading cells by position and the rows by key, reusing widgets where it can. Clicks and keys
 * change no state here: they call the owner's actions, and the result shows once the owner calls
 * setContent again. Such a call may come from inside a running action, so row and heading actions
 * are copied before they run and widgets that leave are removed with deleteLater.
 */
#include "core/widgets/ledgra_pinned_data_table.h"

#include "core/domain/ledgra_errors.h"
#include "core/widgets/ledgra_resizable_columns.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

namespace {

// Space between a heading's label and its sort arrow; arrowRect and layoutChildren must both count
// it, or the label and the arrow would overlap.
constexpr int kArrowGap = 4;

// The table decides a box's state from its rows; a click only reports intent.
// Drawn from the palette so that it reads the same in both themes: a muted
// outline when empty, the primary colour when checked or mixed.
class IntentCheckBox final : public QCheckBox {
public:
    static constexpr int kBox = 18;

    explicit IntentCheckBox(QWidget *parent) : QCheckBox(parent) {
        setFixedSize(kBox + 4, kBox + 4);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Left empty so that a click still emits clicked() but leaves the state alone; the new state
    // arrives through setCheckState when the content is refreshed.
    void nextCheckState() override {}
    // Makes the whole widget clickable, the margin around the drawn box included, instead of the
    // area the style would give a check box.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled()) {
            painter.setOpacity(0.38);
        }
        // With the fixed size of 22, the 18 pixel box starts at 2 and ends at 20 in both
        // directions, which leaves room around it for the focus ring.
        const QRectF box = QRectF((width() - kBox) / 2.0, (height() - kBox) / 2.0, kBox, kBox);
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
        }
        const Qt::CheckState state = checkState();
        if (state == Qt::Unchecked) {
            painter.setPen(QPen(palette().color(QPalette::PlaceholderText), 2));
            painter.setBrush(Qt::NoBrush);
            // The 2 pixel pen straddles its path, so an inset of 1 puts the outer edge of the
            // outline flush with the filled box of the other states.
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawRoundedRect(box, 2, 2);
        QPen mark(palette().color(QPalette::HighlightedText), 2);
        mark.setCapStyle(Qt::RoundCap);
        mark.setJoinStyle(Qt::RoundJoin);
        painter.setPen(mark);
        if (state == Qt::PartiallyChecked) {
            painter.drawLine(QPointF(box.left() + 4.5, box.center().y()), QPointF(box.right() - 4.5, box.center().y()));
        } else {
            QPainterPath tick;
            // For a box from 2 to 20 the tick runs through (6, 11.5), (9.5, 15) and (16, 7).
            tick.moveTo(box.left() + 4, box.center().y() + 0.5);
            tick.lineTo(box.left() + 7.5, box.bottom() - 5);
            tick.lineTo(box.right() - 4, box.top() + 5);
            painter.drawPath(tick);
        }
    }
};

// Presents a heading cell to assistive tools as a column header named after its label, with a
// press action when the column can be sorted.
class HeadingCellAccessible final : public QAccessibleWidget {
public:
    explicit HeadingCellAccessible(LedgraTableHeadingCell *cell) : QAccessibleWidget(cell, QAccessible::ColumnHeader) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return static_cast<LedgraTableHeadingCell *>(widget())->label();
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        auto *cell = static_cast<LedgraTableHeadingCell *>(widget());
        return cell->isSortable() ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override {
        if (name == QAccessibleActionInterface::pressAction()) {
            // Goes through the same press() as the mouse and the keyboard, which does nothing when
            // the column has no action.
            static_cast<LedgraTableHeadingCell *>(widget())->press();
        }
    }
};

// Moves each channel from `base` towards `over` by `amount`: a channel at 1.0 mixed with 0.0 by
// 0.12 gives 0.88. Alpha is left out, so the result is opaque.
QColor mixed(const QColor &base, const QColor &over, qreal amount) {
    return QColor::fromRgbF(float(base.redF() + (over.redF() - base.redF()) * amount),
                            float(base.greenF() + (over.greenF() - base.greenF()) * amount),
                            float(base.blueF() + (over.blueF() - base.blueF()) * amount));
}

// Only the weight is set by default, so the heading follows the theme's font.
QFont headingFontOf(const LedgraPinnedDataTableStyle &style) {
    if (style.headingFont) {
        return *style.headingFont;
    }
    QFont font;
    font.setWeight(QFont::Medium);
    return font;
}

// A fixed-width box holding a check box, or nothing for a row without action.
QWidget *selectionSlot(QWidget *parent, QCheckBox **box) {
    auto *slot = new QWidget(parent);
    // The same constant is counted by totalWidth() and used for the empty slot of rows without
    // action, which keeps the columns aligned with their headings.
    slot->setFixedWidth(LedgraPinnedDataTable::kSelectionWidth);
    auto *layout = new QHBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    *box = new IntentCheckBox(slot);
    layout->addWidget(*box, 0, Qt::AlignCenter);
    return slot;
}

} // namespace

// --- heading cell ---------------------------------------------------------

LedgraTableHeadingCell::LedgraTableHeadingCell(QWidget *parent)
    : QWidget(parent), m_label(new LedgraElidedLabel({}, this)) {
    detail::installAccessibleFactory<LedgraTableHeadingCell, HeadingCellAccessible>();
    // Lets presses on the text through to the cell, which handles them itself.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Runs on every content update for a cell that may already be on screen, so it sets each property
// again, including those that go back to their default. A cell whose `onPress` is empty takes no
// focus and shows the plain arrow cursor.
void LedgraTableHeadingCell::setColumn(const LedgraTableColumn &column, int width, Arrow arrow,
                                       std::function<void()> onPress) {
    m_label->setText(column.label);
    m_label->setAlignment((column.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    m_numeric = column.numeric;
    m_arrow = arrow;
    m_onPress = std::move(onPress);
    setToolTip(column.tooltip);
    setAccessibleDescription(column.tooltip);
    setFocusPolicy(m_onPress ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(m_onPress ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_onResize = column.onResize;
    if (column.onResize && !m_grip) {
        // The grip outlives updates so that a drag survives the owner's
        // re-rendering; it always calls the latest action.
        m_grip = new LedgraColumnResizeGrip(
            [this](int delta) {
                if (m_onResize) {
                    m_onResize(delta);
                }
            },
            this);
        m_grip->show();
    } else if (!column.onResize && m_grip) {
        // Deletion waits for the event loop because this update may have been set off from the
        // grip's own drag callback.
        m_grip->hide();
        m_grip->deleteLater();
        m_grip = nullptr;
    }
    if (m_grip) {
        m_grip->setColumnLabel(column.label);
    }
    setFixedWidth(width);
    // Called even when the width is unchanged, since a new label, arrow or grip moves the children
    // without causing a resize event.
    layoutChildren();
    update();
}

QString LedgraTableHeadingCell::label() const {
    return m_label->text();
}

// The common end of a mouse click, a key press and the accessible action; without an action it
// does nothing.
void LedgraTableHeadingCell::press() {
    if (m_onPress) {
        // Copy: the action may hand the table new content, which replaces it.
        const auto action = m_onPress;
        action();
    }
}

// Computes where the arrow is painted. The label's natural width decides the spot, and the limits
// match the space layoutChildren keeps free, so a change to one method must be made in the other.
// Without an arrow the rectangle is empty.
QRect LedgraTableHeadingCell::arrowRect() const {
    if (m_arrow == Arrow::none) {
        return {};
    }
    // The grip takes the place of the right padding when there is one, just as in layoutChildren.
    const int right = width() - (m_grip ? m_grip->width() : kPadding);
    const int y = (height() - kArrowSize) / 2;
    if (m_numeric) {
        // Right next to the right-aligned label.
        const int labelLeft = std::max(kPadding + kArrowSize + kArrowGap, right - m_label->sizeHint().width());
        return {labelLeft - kArrowGap - kArrowSize, y, kArrowSize, kArrowSize};
    }
    // Mirror case for text columns: the arrow follows the end of the label until a long label
    // would push it past the right limit, where it stops.
    const int labelRight = std::min(kPadding + m_label->sizeHint().width(), right - kArrowSize - kArrowGap);
    return {labelRight + kArrowGap, y, kArrowSize, kArrowSize};
}

// Places the grip at the right edge and gives the label what remains once the arrow has its share,
// on the left for numeric columns and on the right for the others.
void LedgraTableHeadingCell::layoutChildren() {
    int left = kPadding;
    int right = width() - kPadding;
    if (m_grip) {
        right = width() - m_grip->width();
        m_grip->move(right, (height() - m_grip->height()) / 2);
    }
    if (m_arrow != Arrow::none) {
        if (m_numeric) {
            left += kArrowSize + kArrowGap;
        } else {
            right -= kArrowSize + kArrowGap;
        }
    }
    // A column narrower than its padding, arrow and grip would give a negative width; the label
    // then gets zero.
    const int available = std::max(0, right - left);
    if (m_numeric) {
        // A numeric label takes the whole remaining width so that its right alignment brings the
        // text to the column's edge, while a text label stops at its natural width.
        m_label->setGeometry(left, 0, available, height());
    } else {
        m_label->setGeometry(left, 0, std::min(available, m_label->sizeHint().width()), height());
    }
}

void LedgraTableHeadingCell::resizeEvent(QResizeEvent *) {
    layoutChildren();
}

void LedgraTableHeadingCell::paintEvent(QPaintEvent *) {
    // The cell paints no background, so the heading row shows through, and with neither arrow nor
    // focus there is nothing to draw.
    if (m_arrow == Arrow::none && !hasFocus()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        QPen focus(palette().color(QPalette::Highlight));
        focus.setWidth(2);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 6, -2, -6), 4, 4);
    }
    if (m_arrow == Arrow::none) {
        return;
    }
    // An arrow like the material sort glyph: a shaft and a head.
    const QRectF box = arrowRect();
    const QPointF c = box.center();
    // The head goes as far sideways as it goes along the shaft, which makes 45 degree strokes: a
    // 10 pixel box would give 3 pixels each way.
    const qreal half = box.width() * 0.3;
    QPainterPath path;
    if (m_arrow == Arrow::up) {
        path.moveTo(c.x(), box.top() + 3);
        path.lineTo(c.x(), box.bottom() - 3);
        path.moveTo(c.x() - half, box.top() + 3 + half);
        path.lineTo(c.x(), box.top() + 3);
        path.lineTo(c.x() + half, box.top() + 3 + half);
    } else {
        path.moveTo(c.x(), box.bottom() - 3);
        path.lineTo(c.x(), box.top() + 3);
        path.moveTo(c.x() - half, box.bottom() - 3 - half);
        path.lineTo(c.x(), box.bottom() - 3);
        path.lineTo(c.x() + half, box.bottom() - 3 - half);
    }
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(path);
}

void LedgraTableHeadingCell::mousePressEvent(QMouseEvent *event) {
    // Presses that start no action go to the base class, which ignores them so that they can reach
    // the parent widget.
    if (m_onPress && event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void LedgraTableHeadingCell::mouseReleaseEvent(QMouseEvent *event) {
    if (m_pressed && event->button() == Qt::LeftButton) {
        // Cleared before the action runs, since the action may update this very cell.
        m_pressed = false;
        // Qt sends the release to the widget that was pressed even when the pointer has left it,
        // so dragging out of the cell before letting go cancels the click.
        if (rect().contains(event->position().toPoint())) {
            press();
        }
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void LedgraTableHeadingCell::keyPressEvent(QKeyEvent *event) {
    if (m_onPress &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        press();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- row ---------------------------------------------------------------------

class LedgraPinnedDataTable::Row final : public QWidget {
public:
    // The trailing stretch absorbs the width beyond the columns, so the fixed-width cells stay
    // packed to the left under their headings.
    explicit Row(LedgraPinnedDataTable *table, QWidget *parent) : QWidget(parent), m_table(table) {
        m_layout = new QHBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        m_layout->addStretch(1);
    }

    QCheckBox *box() const { return m_box; }

    // Brings the row in line with new content, whether it was just created or kept from before.
    // `columns` and `widths` must have an entry for each cell of the row, which setContent checks
    // beforehand.
    void apply(const LedgraTableRow &row, const QList<LedgraTableColumn> &columns, const QList<int> &widths,
               bool tableSelectable, bool lastRow) {
        const LedgraPinnedDataTableStyle &style = m_table->tableStyle();
        setObjectName(QStringLiteral("ledgraTableRow_") + row.key);
        setMinimumHeight(style.rowMinHeight);
        setMaximumHeight(style.rowMaxHeight);
        m_onSelect = row.onSelect;
        m_selected = row.selected;
        m_color = row.color;
        // The last row goes without a divider, so the flag can change for a kept row when rows are
        // added or removed below it.
        m_divider = style.innerBorder && !lastRow;
        m_dividerThickness = std::max(0, style.dividerThickness);
        setCursor(row.onSelect ? Qt::PointingHandCursor : Qt::ArrowCursor);

        // Must come before updateCells, which reads m_slot to find the layout position of the
        // first cell.
        updateSelectionSlot(row, tableSelectable);
        updateCells(row, columns, widths);
        // Fill and divider are painted by the row itself, so changing their fields needs an
        // explicit repaint.
        QWidget::update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QColor base = palette().color(QPalette::Base);
        QColor fill = base;
        if (m_color) {
            // A colour given by the owner wins over the selection tint: a coloured row looks the
            // same selected or not, apart from its check box.
            fill = *m_color;
        } else if (m_selected) {
            fill = mixed(base, palette().color(QPalette::Highlight), 0.12);
        }
        painter.fillRect(rect(), fill);
        if (m_divider && m_dividerThickness > 0) {
            painter.fillRect(QRect(0, height() - m_dividerThickness, width(), m_dividerThickness),
                             palette().color(QPalette::Mid));
        }
    }

    void mousePressEvent(QMouseEvent *event) override {
        // Also resets the flag when another button goes down, so a right press during a left one
        // cancels the click.
        m_pressed = m_onSelect && event->button() == Qt::LeftButton;
        // Accepted even without an action, so a press on a row goes no further up to the parents.
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override {
        if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // Cleared first because toggle() can lead back into the table; the row outlives such a
            // call since updateRows removes rows with deleteLater.
            m_pressed = false;
            toggle();
        }
        m_pressed = false;
        event->accept();
    }

private:
    struct Cell {
        QWidget *widget = nullptr;
        QLabel *label = nullptr; // set for text cells
    };

    // Asks for the opposite of the state last applied and leaves m_selected alone; two calls
    // without new content in between therefore ask for the same value. The copy keeps the function
    // alive if the action leads to apply(), which overwrites m_onSelect.
    void toggle() {
        if (m_onSelect) {
            const auto action = m_onSelect;
            action(!m_selected);
        }
    }

    // Keeps the left slot in one of three forms: absent when no row of the table is selectable, a
    // check box when this row is, and an empty spacer of the same width when only other rows are.
    void updateSelectionSlot(const LedgraTableRow &row, bool tableSelectable) {
        const bool wantBox = tableSelectable && bool(row.onSelect);
        const bool wantSlot = tableSelectable;
        // Also true when the kind of slot changes, for example when a row gains or loses its
        // action while the table stays selectable.
        if (m_slot && (!wantSlot || (m_box != nullptr) != wantBox)) {
            m_layout->removeWidget(m_slot);
            m_slot->hide();
            // The box in this slot may be the sender of the click being handled, hence the delayed
            // deletion.
            m_slot->deleteLater();
            m_slot = nullptr;
            m_box = nullptr;
        }
        if (wantSlot && !m_slot) {
            if (wantBox) {
                m_slot = selectionSlot(this, &m_box);
                QObject::connect(m_box, &QCheckBox::clicked, this, [this] { toggle(); });
            } else {
                m_slot = new QWidget(this);
                m_slot->setFixedWidth(kSelectionWidth);
            }
            m_layout->insertWidget(0, m_slot);
        }
        if (m_box) {
            m_box->setObjectName(QStringLiteral("ledgraRowSelect_") + row.key);
            // The first cell's text tells the boxes apart for a screen reader; a row starting with
            // a built widget usually has no such text and keeps the plain phrase.
            const QString first = row.cells.isEmpty() ? QString() : row.cells.first().text.trimmed();
            m_box->setAccessibleName(first.isEmpty() ? QStringLiteral("Sélectionner la ligne")
                                                     : QStringLiteral("Sélectionner la ligne ") + first);
            // Setting the state from code does not emit clicked(), so this refresh cannot call the
            // row's action again.
            m_box->setCheckState(row.selected ? Qt::Checked : Qt::Unchecked);
        }
    }

    // Matches cells by position. A text label is reused when the new cell is text too; a cell with
    // a builder gets a new widget on each update, so state held inside that widget is lost.
    void updateCells(const LedgraTableRow &row, const QList<LedgraTableColumn> &columns, const QList<int> &widths) {
        const LedgraPinnedDataTableStyle &style = m_table->tableStyle();
        // The slot, when present, sits at index 0, so cell 2 goes to layout index 3 with a slot
        // and 2 without. The stretch stays last.
        const int offset = m_slot ? 1 : 0;
        while (m_cells.size() > row.cells.size()) {
            dropCell(m_cells.takeLast());
        }
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            const LedgraTableCell &cell = row.cells.at(i);
            const bool isText = !cell.build;
            if (i < m_cells.size() && (!isText || !m_cells.at(i).label)) {
                // A built widget cannot be compared; build it again.
                dropCell(m_cells.at(i));
                m_cells[i] = Cell{};
            }
            if (i >= m_cells.size()) {
                m_cells.append(Cell{});
            }
            Cell &slot = m_cells[i];
            if (!slot.widget) {
                if (isText) {
                    slot.label = new QLabel(this);
                    slot.label->setTextFormat(Qt::PlainText);
                    slot.label->setWordWrap(true);
                    slot.label->setContentsMargins(kCellPadding, 0, kCellPadding, 0);
                    // Text cells let the mouse through, so a click on the text counts as a click
                    // on the row.
                    slot.label->setAttribute(Qt::WA_TransparentForMouseEvents);
                    slot.widget = slot.label;
                } else {
                    // The built widget sits in a holder that carries the padding and the column's
                    // width. If the builder returns null, the holder stays empty and the later
                    // columns keep their place.
                    slot.widget = new QWidget(this);
                    auto *layout = new QHBoxLayout(slot.widget);
                    layout->setContentsMargins(kCellPadding, 0, kCellPadding, 0);
                    layout->setSpacing(0);
                    if (QWidget *content = cell.build()) {
                        layout->addWidget(content);
                    }
                }
                m_layout->insertWidget(int(offset + i), slot.widget);
            }
            const bool numeric = columns.at(i).numeric;
            if (slot.label) {
                slot.label->setText(cell.text);
                slot.label->setAlignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
                // Without a style font the label follows the font it inherits.
                if (style.cellFont) {
                    slot.label->setFont(*style.cellFont);
                }
            }
            slot.widget->setFixedWidth(widths.at(i));
        }
    }

    // Takes the widget out of the layout but leaves the m_cells entry to the caller, which removes
    // or overwrites it.
    void dropCell(const Cell &cell) {
        if (cell.widget) {
            m_layout->removeWidget(cell.widget);
            cell.widget->hide();
            cell.widget->deleteLater();
        }
    }

    LedgraPinnedDataTable *m_table;
    QHBoxLayout *m_layout;
    QWidget *m_slot = nullptr;
    QCheckBox *m_box = nullptr;
    QList<Cell> m_cells;
    std::function<void(bool)> m_onSelect;
    bool m_selected = false;
    bool m_pressed = false;
    bool m_divider = false;
    int m_dividerThickness = 1;
    std::optional<QColor> m_color;
};

// --- table -------------------------------------------------------------------

namespace {

// The strip behind the heading cells. It is wider than its viewport when the columns do not fit,
// and placeHeadingRow shifts it sideways.
class HeadingRow final : public QWidget {
public:
    HeadingRow(const LedgraPinnedDataTableStyle &style, QWidget *parent) : QWidget(parent), m_style(style) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), m_style.headingColor.value_or(palette().color(QPalette::AlternateBase)));
        // The line under the heading is at least one pixel thick, whereas a thickness of 0 removes
        // the dividers between rows.
        const int thickness = std::max(1, m_style.dividerThickness);
        painter.fillRect(QRect(0, height() - thickness, width(), thickness), palette().color(QPalette::Mid));
    }

private:
    // A reference, not a copy: it must be given the table's own m_style, which lasts as long as
    // the heading is painted.
    const LedgraPinnedDataTableStyle &m_style;
};

} // namespace

LedgraPinnedDataTable::LedgraPinnedDataTable(LedgraPinnedDataTableStyle style, const QString &scrollKey,
                                             QWidget *parent)
    : QWidget(parent), m_style(std::move(style)) {
    // Checked once here, since the later height sums rely on it: a minimum of 48 with a maximum of
    // 40 is refused, equal values are accepted.
    if (m_style.rowMinHeight < 0 || m_style.rowMaxHeight < m_style.rowMinHeight || m_style.headingHeight < 0) {
        throw ArgumentException(QStringLiteral("Hauteurs de tableau invalides"));
    }
    setObjectName(QStringLiteral("ledgraPinnedDataTable"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    auto *layout = new QVBoxLayout(this);
    // One pixel of outline on every side.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    // Clips the heading row. The row is a plain child outside any layout, so it can be moved to
    // negative positions as the body scrolls.
    m_headingViewport = new QWidget(this);
    m_headingViewport->setObjectName(QStringLiteral("ledgraTableHeading"));
    m_headingViewport->setFixedHeight(m_style.headingHeight);
    m_headingViewport->installEventFilter(this);
    // Uses the member, because the `style` argument has already been moved from.
    m_headingRow = new HeadingRow(m_style, m_headingViewport);
    m_headingRow->setFont(headingFontOf(m_style));
    auto *headingLayout = new QHBoxLayout(m_headingRow);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    headingLayout->setSpacing(0);
    QWidget *slot = selectionSlot(m_headingRow, &m_selectAll);
    m_selectAll->setObjectName(QStringLiteral("ledgraSelectAll"));
    m_selectAll->setTristate(true);
    m_selectAll->setAccessibleName(QStringLiteral("Sélectionner toutes les lignes"));
    connect(m_selectAll, &QCheckBox::clicked, this, &LedgraPinnedDataTable::selectAllPressed);
    headingLayout->addWidget(slot);
    headingLayout->addStretch(1);
    // Hidden until setContent finds a row that can be selected.
    slot->hide();
    layout->addWidget(m_headingViewport);

    m_body = new QScrollArea(this);
    m_body->setObjectName(scrollKey.isEmpty() ? QStringLiteral("ledgraTableBody") : scrollKey);
    m_body->setFrameShape(QFrame::NoFrame);
    // The rows widget grows with the viewport, while the minimum width set in updateRows makes the
    // horizontal bar appear when the columns need more room.
    m_body->setWidgetResizable(true);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_body->viewport()->setBackgroundRole(QPalette::Base);
    m_bodyWidget = new QWidget;
    m_bodyWidget->setObjectName(QStringLiteral("ledgraTableRows"));
    m_bodyWidget->setBackgroundRole(QPalette::Base);
    m_bodyWidget->setAutoFillBackground(true);
    m_rowsLayout = new QVBoxLayout(m_bodyWidget);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // Keeps a short list of rows at the top; rows are inserted ahead of this stretch.
    m_rowsLayout->addStretch(1);
    m_body->setWidget(m_bodyWidget);
    layout->addWidget(m_body, 1);

    connect(m_body->horizontalScrollBar(), &QScrollBar::valueChanged, this, &LedgraPinnedDataTable::placeHeadingRow);
    setMaximumHeight(maximumTableHeight());
}

LedgraPinnedDataTable::~LedgraPinnedDataTable() = default;

// Does all its checks before touching m_content, so content that is refused with an exception
// leaves the table showing what it had.
void LedgraPinnedDataTable::setContent(LedgraPinnedDataTableContent content) {
    if (content.columnWidths.size() != content.columns.size()) {
        throw ArgumentException(QStringLiteral("Une largeur par colonne est attendue"), QStringLiteral("columnWidths"));
    }
    QSet<QString> keys;
    for (const LedgraTableRow &row : content.rows) {
        // Keys decide which row widget is reused. With a key used twice, the second row would
        // replace the first in m_rows and leave its widget on screen, untracked.
        if (keys.contains(row.key)) {
            throw ArgumentException(QStringLiteral("Clé de ligne en double"), QStringLiteral("key"), row.key);
        }
        keys.insert(row.key);
        if (row.cells.size() != content.columns.size()) {
            throw ArgumentException(QStringLiteral("Une cellule par colonne est attendue"), QStringLiteral("cells"),
                                    row.key);
        }
    }
    // A sort index out of range is dropped rather than refused: with 3 columns, index 3 or -1
    // shows the table without an arrow.
    if (content.sortColumnIndex &&
        (*content.sortColumnIndex < 0 || *content.sortColumnIndex >= content.columns.size())) {
        content.sortColumnIndex.reset();
    }
    m_content = std::move(content);
    // One row with an action is enough to open the selection column for the whole table. Set
    // before the updates below, which read it.
    m_selectable = std::any_of(m_content.rows.cbegin(), m_content.rows.cend(),
                               [](const LedgraTableRow &row) { return bool(row.onSelect); });
    updateHeading();
    updateRows();
    setMaximumHeight(maximumTableHeight());
    updateGeometry();
}

// Width of the columns plus the selection slot, without the outline or a scroll bar; heading and
// body both use it, so they scroll over the same distance.
int LedgraPinnedDataTable::totalWidth() const noexcept {
    int total = m_selectable ? kSelectionWidth : 0;
    for (int width : m_content.columnWidths) {
        total += width;
    }
    return total;
}

// Counts only rows that have an action: with 3 of 5 rows selectable and 2 of those selected the
// result is mixed. Without selectable rows it is unchecked.
Qt::CheckState LedgraPinnedDataTable::selectAllState() const noexcept {
    qsizetype selectable = 0;
    qsizetype selected = 0;
    for (const LedgraTableRow &row : m_content.rows) {
        if (row.onSelect) {
            ++selectable;
            selected += row.selected ? 1 : 0;
        }
    }
    if (selected == 0) {
        return Qt::Unchecked;
    }
    return selected == selectable ? Qt::Checked : Qt::PartiallyChecked;
}

QWidget *LedgraPinnedDataTable::heading() const {
    return m_headingViewport;
}

LedgraTableHeadingCell *LedgraPinnedDataTable::headingCell(int columnIndex) const {
    // An index outside the columns gives null instead of failing.
    return m_headingCells.value(columnIndex);
}

QWidget *LedgraPinnedDataTable::rowWidget(const QString &key) const {
    return m_rows.value(key);
}

int LedgraPinnedDataTable::heightFor(std::optional<int> available, int screenHeight, int headingHeight,
                                     qsizetype rowCount, int rowMaxHeight) {
    // Without a given height the table asks for 60% of the screen within limits: 1080 gives 648,
    // cut to 480; 600 gives 360; 200 gives 120, raised to 160.
    const int preferred = available ? *available : std::clamp(int(screenHeight * 0.6), 160, 480);
    // The extra 2 is the outline above and below. A heading of 56 and 3 rows of 52 make 214, which
    // wins over a preferred 480. The sum is 64 bits wide so that a large row count cannot overflow
    // it.
    const qint64 tallest = qint64(headingHeight) + qint64(rowCount) * rowMaxHeight + 2;
    return int(std::min<qint64>(preferred, tallest));
}

int LedgraPinnedDataTable::maximumTableHeight() const {
    const qint64 tallest = qint64(m_style.headingHeight) + qint64(m_content.rows.size()) * m_style.rowMaxHeight + 2;
    // Capped at Qt's largest widget size: a million rows of 52 pixels would exceed it.
    return int(std::min<qint64>(tallest, QWIDGETSIZE_MAX));
}

QSize LedgraPinnedDataTable::sizeHint() const {
    const int screenHeight = screen() ? screen()->availableGeometry().height() : 800;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {totalWidth() + 2 + scrollBar,
            heightFor(std::nullopt, screenHeight, m_style.headingHeight, m_content.rows.size(), m_style.rowMaxHeight)};
}

QSize LedgraPinnedDataTable::minimumSizeHint() const {
    const int oneRow = m_content.rows.isEmpty() ? 0 : m_style.rowMinHeight;
    // Enough height for the heading and one row at its minimum; the width can shrink far below the
    // columns because the body scrolls sideways.
    return {kSelectionWidth + 2, m_style.headingHeight + oneRow + 2};
}

void LedgraPinnedDataTable::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    // The one pixel pen draws on the right and bottom edges of the rectangle it is given, so
    // without the -1 those two lines would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool LedgraPinnedDataTable::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_headingViewport && event->type() == QEvent::Resize) {
        // The heading row is in no layout, so a change of the viewport's size has to be passed on
        // by hand. The event itself continues as usual.
        placeHeadingRow();
    }
    return QWidget::eventFilter(watched, event);
}

void LedgraPinnedDataTable::placeHeadingRow() {
    // The heading scrolls sideways with the body but never vertically.
    const int width = std::max(totalWidth(), m_headingViewport->width());
    m_headingRow->setGeometry(-m_body->horizontalScrollBar()->value(), 0, width, m_style.headingHeight);
}

// Adjusts the number of cells to the columns, then sets up each one again. Cells are kept by
// position, not by column identity, so a grip being dragged stays alive through the update.
void LedgraPinnedDataTable::updateHeading() {
    auto *layout = static_cast<QHBoxLayout *>(m_headingRow->layout());
    QWidget *slot = m_selectAll->parentWidget();
    slot->setVisible(m_selectable);
    m_selectAll->setCheckState(selectAllState());

    while (m_headingCells.size() > m_content.columns.size()) {
        LedgraTableHeadingCell *cell = m_headingCells.takeLast();
        layout->removeWidget(cell);
        cell->hide();
        // The cell may be the one whose press led to this update, so it must outlast the call.
        cell->deleteLater();
    }
    while (m_headingCells.size() < m_content.columns.size()) {
        auto *cell = new LedgraTableHeadingCell(m_headingRow);
        cell->setObjectName(QStringLiteral("ledgraColumnHeading_%1").arg(m_headingCells.size()));
        // The list size before the append is the new cell's index, and the slot holds layout
        // position 0: the first cell is named with 0 and inserted at 1.
        layout->insertWidget(int(m_headingCells.size()) + 1, cell);
        m_headingCells.append(cell);
    }
    for (int i = 0; i < m_content.columns.size(); ++i) {
        const LedgraTableColumn &column = m_content.columns.at(i);
        const bool sorted = m_content.sortColumnIndex == i;
        const auto arrow = !sorted                   ? LedgraTableHeadingCell::Arrow::none
                           : m_content.sortAscending ? LedgraTableHeadingCell::Arrow::up
                                                     : LedgraTableHeadingCell::Arrow::down;
        std::function<void()> onPress;
        if (column.onSort) {
            // Pressing the sorted column asks for the reverse order, pressing another one asks for
            // ascending. The function captures copies, so it does not depend on m_content staying
            // in place.
            const bool ascending = sorted ? !m_content.sortAscending : true;
            onPress = [sort = column.onSort, i, ascending] { sort(i, ascending); };
        }
        m_headingCells.at(i)->setColumn(column, m_content.columnWidths.at(i), arrow, std::move(onPress));
        // A child created under a parent that is already visible stays hidden until it is shown.
        m_headingCells.at(i)->show();
    }
    placeHeadingRow();
}

void LedgraPinnedDataTable::updateRows() {
    QHash<QString, Row *> kept;
    QList<Row *> ordered;
    for (qsizetype i = 0; i < m_content.rows.size(); ++i) {
        const LedgraTableRow &row = m_content.rows.at(i);
        // Taking each reused widget out of m_rows leaves there exactly the rows that are missing
        // from the new content, which the loop below removes.
        Row *widget = m_rows.take(row.key);
        if (!widget) {
            widget = new Row(this, m_bodyWidget);
        }
        widget->apply(row, m_content.columns, m_content.columnWidths, m_selectable, i == m_content.rows.size() - 1);
        kept.insert(row.key, widget);
        ordered.append(widget);
    }
    // Rows that left: their own action may be running right now.
    for (Row *gone : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
    QWidget *previousBox = nullptr;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        Row *widget = ordered.at(i);
        // Reinserting the rows in turn brings them into the new order: after step i, positions 0
        // to i are final and the stretch is still last.
        m_rowsLayout->removeWidget(widget);
        m_rowsLayout->insertWidget(int(i), widget);
        widget->show();
        if (QCheckBox *box = widget->box()) {
            if (previousBox) {
                // Kept rows may have moved and new ones were created late, so the Tab key would
                // otherwise follow creation order instead of the order on screen.
                QWidget::setTabOrder(previousBox, box);
            }
            previousBox = box;
        }
    }
    m_bodyWidget->setMinimumWidth(totalWidth());
}

void LedgraPinnedDataTable::selectAllPressed() {
    // An unchecked or mixed box asks to select, a fully checked one asks to clear.
    const bool value = selectAllState() != Qt::Checked;
    // The owner's own action replaces the calls to single rows, so a large selection can change in
    // one step.
    if (m_content.onSelectAll) {
        const auto action = m_content.onSelectAll;
        action(value);
        return;
    }
    // Copied first: each action may hand the table new content.
    QList<std::function<void(bool)>> actions;
    for (const LedgraTableRow &row : std::as_const(m_content.rows)) {
        if (row.onSelect) {
            actions.append(row.onSelect);
        }
    }
    for (const auto &action : actions) {
        // Rows already in the wanted state are called as well, so a row's action must accept a
        // value it already has.
        action(value);
    }
}

} // namespace ledgra
