/*
 * Draws a tree of laid-out boxes with a QPainter, without measuring text or choosing a size for a
 * box. paintBox moves the origin to a box's top left corner, picks the drawing code by the type of
 * the box's node and moves the origin back; paintChildren calls it again for the boxes inside. The
 * node gives the style and content, the box gives size, offset, scale and text lines, so both must
 * describe the same element. Order is stacking: what is painted later covers what came before.
 */
#include "features/documents/infrastructure/pdf/pdf_layout_engine.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ledgra::pdf {
namespace {

void paintChildren(QPainter &painter, const LaidOutBox &box) {
    for (const auto &child : box.children) {
        paintBox(painter, child);
    }
}

// Left and right come last and span the full height, so where sides of different colours meet, the
// vertical one shows in the corner.
void paintBorders(QPainter &painter, const QRectF &rect, const Borders &borders) {
    // Drawn inside the box so that a frame never spills over its neighbours.
    if (borders.top.visible()) {
        painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), borders.top.width), borders.top.color);
    }
    if (borders.bottom.visible()) {
        painter.fillRect(QRectF(rect.left(), rect.bottom() - borders.bottom.width, rect.width(), borders.bottom.width),
                         borders.bottom.color);
    }
    if (borders.left.visible()) {
        painter.fillRect(QRectF(rect.left(), rect.top(), borders.left.width, rect.height()), borders.left.color);
    }
    if (borders.right.visible()) {
        painter.fillRect(QRectF(rect.right() - borders.right.width, rect.top(), borders.right.width, rect.height()),
                         borders.right.color);
    }
}

// Paints the fill, then the borders, then the children, so a child that reaches the edge covers
// the frame.
void paintBoxNode(QPainter &painter, const LaidOutBox &box, const BoxNode &node) {
    const BoxStyle &style = node.style;
    const QRectF rect(QPointF(), box.size);
    QPainterPath shape;
    if (style.radius > 0) {
        shape.addRoundedRect(rect, style.radius, style.radius);
    }
    if (!style.fill.isNone()) {
        if (style.radius > 0) {
            painter.fillPath(shape, style.fill.brushFor(rect));
        } else {
            painter.fillRect(rect, style.fill.brushFor(rect));
        }
    }
    const Borders &borders = style.borders;
    const bool uniform = borders.top == borders.right && borders.top == borders.bottom && borders.top == borders.left;
    // Only four equal sides can follow the rounded corners as one stroke; with mixed sides the
    // borders are straight strips, even when the box has a radius.
    if (style.radius > 0 && uniform && borders.top.visible()) {
        // A stroke is centred on its path, so the path moves in by half the width to keep the
        // frame inside the box. With width 2 and radius 8 the path is inset by 1 with radius 7,
        // and the ink covers 0 to 2 from the edge. The radius stops at 0 when the border is
        // thicker than twice the radius.
        const double half = borders.top.width / 2;
        QPainterPath frame;
        frame.addRoundedRect(rect.adjusted(half, half, -half, -half), std::max(0.0, style.radius - half),
                             std::max(0.0, style.radius - half));
        painter.strokePath(frame, QPen(borders.top.color, borders.top.width));
    } else if (borders.any()) {
        paintBorders(painter, rect, borders);
    }
    if (style.radius > 0 && !box.children.empty()) {
        painter.save();
        // Intersecting keeps the clip of an enclosing box in force; replacing it would let the
        // children show outside that one.
        painter.setClipPath(shape, Qt::IntersectClip);
        paintChildren(painter, box);
        painter.restore();
    } else {
        paintChildren(painter, box);
    }
}

void paintText(QPainter &painter, const LaidOutBox &box, const TextNode &node) {
    if (!box.lines) {
        return;
    }
    const QRectF rect(QPointF(), box.size);
    // The brush is made for the whole box, so a gradient runs once across the paragraph and does
    // not restart on each line.
    painter.setPen(QPen(node.style.paint.brushFor(rect), 0));
    for (int index : box.lines->visible) {
        // The lines already carry their positions from the layout pass, so they are drawn at the
        // origin of the box.
        box.lines->layout->lineAt(index).draw(&painter, QPointF());
    }
}

void paintImage(QPainter &painter, const LaidOutBox &box, const ImageNode &node) {
    const QRectF rect(QPointF(), box.size);
    const QSizeF source = node.image.size();
    // An empty source or box would lead to a division by zero or a zero scale below.
    if (source.isEmpty() || rect.isEmpty()) {
        return;
    }
    const bool rounded = node.options.radius > 0;
    if (rounded) {
        QPainterPath clip;
        clip.addRoundedRect(rect, node.options.radius, node.options.radius);
        painter.save();
        painter.setClipPath(clip, Qt::IntersectClip);
    }
    if (node.options.fit == ImageFit::cover) {
        // The larger ratio fills the box and the overflow is cut evenly from both sides. A 400 x
        // 200 image in a 100 x 100 box gives max(0.25, 0.5) = 0.5, so 200 x 200 source pixels are
        // visible, starting at x = 100.
        const double scale = std::max(rect.width() / source.width(), rect.height() / source.height());
        const QSizeF visible(rect.width() / scale, rect.height() / scale);
        const QRectF cut(QPointF((source.width() - visible.width()) / 2, (source.height() - visible.height()) / 2),
                         visible);
        painter.drawImage(rect, node.image, cut);
    } else {
        // The smaller ratio shows the whole image, centred. The same 400 x 200 image gets scale
        // 0.25 and is drawn 100 x 50, starting at y = 25.
        const double scale = std::min(rect.width() / source.width(), rect.height() / source.height());
        const QSizeF drawn = source * scale;
        const QRectF target(QPointF((rect.width() - drawn.width()) / 2, (rect.height() - drawn.height()) / 2), drawn);
        painter.drawImage(target, node.image);
    }
    if (rounded) {
        painter.restore();
    }
}

// Modules form a square grid: each row must hold at least as many entries as there are rows. The
// code takes the shorter side of the box and starts at its top left.
void paintQr(QPainter &painter, const LaidOutBox &box, const QrNode &node) {
    const int count = static_cast<int>(node.modules.size());
    if (count == 0) {
        return;
    }
    const double module = std::min(box.size.width(), box.size.height()) / count;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // One rectangle per run of dark modules keeps the page small.
    for (int y = 0; y < count; ++y) {
        int x = 0;
        while (x < count) {
            if (!node.modules[y][x]) {
                ++x;
                continue;
            }
            // A row of dark, dark, light, dark with modules of 3 points gives two rectangles: x =
            // 0 with width 6 and x = 9 with width 3.
            const int start = x;
            while (x < count && node.modules[y][x]) {
                ++x;
            }
            path.addRect(QRectF(start * module, y * module, (x - start) * module, module));
        }
    }
    painter.fillPath(path, node.color);
}

void paintPath(QPainter &painter, const LaidOutBox &box, const PathNode &node) {
    if (node.viewBox.isEmpty()) {
        return;
    }
    const double scale = std::min(box.size.width() / node.viewBox.width(), box.size.height() / node.viewBox.height());
    painter.save();
    // Transforms apply to the path in reverse order of these calls: its view box corner moves to
    // the origin, then it is scaled, then centred in the box. The stroke width is therefore in
    // view box units and scales with the drawing.
    painter.translate((box.size.width() - node.viewBox.width() * scale) / 2,
                      (box.size.height() - node.viewBox.height() * scale) / 2);
    painter.scale(scale, scale);
    painter.translate(-node.viewBox.topLeft());
    QPen pen(node.stroke.color, node.stroke.width);
    pen.setCapStyle(node.stroke.cap);
    pen.setJoinStyle(node.stroke.join);
    painter.strokePath(node.path, pen);
    painter.restore();
}

// Fills and cell contents go first and the ruled lines last, otherwise the fill of a neighbouring
// cell would hide half of a line.
void paintTable(QPainter &painter, const LaidOutBox &box, const TableNode &node) {
    const Table &table = node.table;
    const int headings = static_cast<int>(table.headingRows.size());
    // The row boxes hold the heading rows first, then the body rows: with 2 headings, box 3 is
    // rows[1].
    const auto rowOf = [&](int index) -> const TableRow & {
        return index < headings ? table.headingRows[index] : table.rows[index - headings];
    };
    for (int index = 0; index < static_cast<int>(box.children.size()); ++index) {
        const LaidOutBox &laidRow = box.children[index];
        const TableRow &row = rowOf(index);
        const QRectF rowRect(laidRow.offset, laidRow.size);
        if (!row.fill.isNone()) {
            painter.fillRect(rowRect, row.fill.brushFor(rowRect));
        }
        for (int column = 0; column < static_cast<int>(laidRow.children.size()); ++column) {
            const LaidOutBox &cell = laidRow.children[column];
            // A cell's offset is relative to its row, and the row's to the table, so both are
            // added.
            const QRectF cellRect(laidRow.offset + cell.offset, cell.size);
            if (!row.cells[column].fill.isNone()) {
                painter.fillRect(cellRect, row.cells[column].fill.brushFor(cellRect));
            }
            painter.translate(cellRect.topLeft());
            paintChildren(painter, cell);
            painter.translate(-cellRect.topLeft());
        }
    }
    // Lines are centred on the cell edges, as on a ruled sheet.
    const auto line = [&](const QPointF &from, const QPointF &to, const BorderSide &side) {
        if (side.visible()) {
            QPen pen(side.color, side.width);
            // The square cap extends a line by half its width at each end, which closes the outer
            // corners.
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLine(from, to);
        }
    };
    const double width = box.size.width();
    const double height = box.size.height();
    if (!box.children.empty()) {
        for (int index = 1; index < static_cast<int>(box.children.size()); ++index) {
            const double y = box.children[index].offset.y();
            line({0, y}, {width, y}, table.style.innerHorizontal);
        }
        // Column edges are read from the first row alone and drawn over the full height of the
        // table.
        const LaidOutBox &first = box.children.front();
        for (int column = 1; column < static_cast<int>(first.children.size()); ++column) {
            const double x = first.children[column].offset.x();
            line({x, 0}, {x, height}, table.style.innerVertical);
        }
    }
    line({0, 0}, {width, 0}, table.style.outer.top);
    line({0, height}, {width, height}, table.style.outer.bottom);
    line({0, 0}, {0, height}, table.style.outer.left);
    line({width, 0}, {width, height}, table.style.outer.right);
}

} // namespace

// The translation is undone by hand rather than with save and restore, so each branch must leave
// the transform as it found it. Pen changes can remain, so drawing code sets the pen it needs.
void paintBox(QPainter &painter, const LaidOutBox &box) {
    painter.translate(box.offset);
    const QRectF rect(QPointF(), box.size);
    if (!box.node) {
        paintChildren(painter, box);
        painter.translate(-box.offset);
        return;
    }
    std::visit(
        [&](const auto &node) {
            using T = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<T, TextNode>) {
                paintText(painter, box, node);
            } else if constexpr (std::is_same_v<T, BoxNode>) {
                paintBoxNode(painter, box, node);
            } else if constexpr (std::is_same_v<T, RuleNode>) {
                // The rule is centred in the height of its box: thickness 2 in a height of 10
                // starts at y = 4.
                painter.fillRect(QRectF(0, (box.size.height() - node.thickness) / 2, box.size.width(), node.thickness),
                                 node.color);
            } else if constexpr (std::is_same_v<T, StackNode>) {
                painter.save();
                if (node.clip) {
                    painter.setClipRect(rect, Qt::IntersectClip);
                }
                paintChildren(painter, box);
                painter.restore();
            } else if constexpr (std::is_same_v<T, ScaleDownNode>) {
                painter.save();
                // Scaling comes after the move to the offset, so the offset stays in the parent's
                // units while the children's sizes and offsets shrink.
                painter.scale(box.scale, box.scale);
                paintChildren(painter, box);
                painter.restore();
            } else if constexpr (std::is_same_v<T, CustomPaintNode>) {
                // Saving around the callback keeps whatever it changes on the painter from
                // reaching later boxes.
                painter.save();
                node.paint(PaintContext{painter, rect});
                painter.restore();
            } else if constexpr (std::is_same_v<T, TableNode>) {
                paintTable(painter, box, node);
            } else if constexpr (std::is_same_v<T, ImageNode>) {
                paintImage(painter, box, node);
            } else if constexpr (std::is_same_v<T, QrNode>) {
                paintQr(painter, box, node);
            } else if constexpr (std::is_same_v<T, PathNode>) {
                paintPath(painter, box, node);
            } else if constexpr (std::is_same_v<T, MultiplyNode>) {
                painter.save();
                // setOpacity replaces the current value instead of multiplying it, so nested
                // multiply nodes still carry exactly the marker opacity.
                painter.setOpacity(multiplyMarkerAlpha / 255.0);
                paintChildren(painter, box);
                painter.restore();
            } else {
                paintChildren(painter, box);
            }
        },
        box.node->value);
    painter.translate(-box.offset);
}

} // namespace ledgra::pdf
