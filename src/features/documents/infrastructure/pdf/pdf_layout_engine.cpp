#include "features/documents/infrastructure/pdf/pdf_layout_engine.h"

#include "features/documents/infrastructure/pdf/pdf_errors.h"

#include <QImage>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ledgra::pdf {
namespace {

constexpr double widthForUnbounded = 1.0e7;
const QChar ellipsisChar(0x2026);

double clampTo(double value, double low, double high) { return std::max(low, std::min(value, high)); }

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Text is measured on a 72 dpi device so that a font's point size is its size
// in layout units, exactly as on the 72 dpi PDF writer.
QPaintDevice *measureDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

LaidOutBox makeBox(const Element &element, BoxKind kind, const QSizeF &size) {
    LaidOutBox box;
    box.kind = kind;
    box.tag = element.tag();
    box.node = element.node();
    box.size = size;
    return box;
}

QString paragraphText(const QList<TextRun> &runs) {
    QString result;
    for (const TextRun &run : runs) {
        result += run.text;
    }
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QChar(u'\n'), QChar::LineSeparator);
    return result;
}

// Where a child of the given alignment starts in the free space beside it.
double startOf(int position, double free) { return free * position / 2.0; }
double horizontalOffset(HAlign align, double free) {
    return startOf(align == HAlign::left ? 0 : align == HAlign::center ? 1 : 2, free);
}
double verticalOffset(VAlign align, double free) {
    return startOf(align == VAlign::center ? 1 : align == VAlign::bottom ? 2 : 0, free);
}
double crossOffset(CrossAxis align, double free) {
    return startOf(align == CrossAxis::center ? 1 : align == CrossAxis::end ? 2 : 0, free);
}

// How many parts, given by their bottom edges from the top, end within `available`.
int partsWithin(const std::vector<double> &bottoms, double available) {
    return static_cast<int>(std::upper_bound(bottoms.begin(), bottoms.end(), available + 1e-6) - bottoms.begin());
}

// Nothing of the element fits: it moves to the next page, unless it already starts one.
LayoutEngine::Split nothingFits(const Element &element, bool fresh) {
    if (fresh) {
        throwTallerThanPage();
    }
    return {std::nullopt, element};
}

Element withNode(const Element &original, Node node) {
    return Element(std::make_shared<const Node>(std::move(node))).withFlex(original.flex()).withTag(original.tag());
}

std::vector<double> columnWidths(const Table &table, double width) {
    double total = 0;
    for (const auto &column : table.columns) {
        total += column.ratio;
    }
    std::vector<double> widths;
    for (const auto &column : table.columns) {
        widths.push_back(width * column.ratio / total);
    }
    return widths;
}

} // namespace

[[noreturn]] void throwTallerThanPage() {
    throw LayoutError(QStringLiteral("Un élément indivisible est plus haut que la page."));
}

QSizeF Constraints::constrainFixed(const QSizeF &size) const {
    return {std::max(0.0, std::min(size.width(), maxWidth)), std::max(0.0, std::min(size.height(), maxHeight))};
}

QSizeF Constraints::constrain(const QSizeF &size) const {
    return {clampTo(size.width(), minWidth, std::max(minWidth, maxWidth)),
            clampTo(size.height(), minHeight, std::max(minHeight, maxHeight))};
}

QStringList LaidOutBox::textLines() const {
    QStringList result;
    if (!lines) {
        return result;
    }
    for (int index : lines->visible) {
        const QTextLine line = lines->layout->lineAt(index);
        QString piece = lines->text.mid(line.textStart(), line.textLength());
        piece.remove(QChar::LineSeparator);
        result.append(piece.trimmed());
    }
    return result;
}

QList<QRectF> LaidOutBox::lineRects() const {
    QList<QRectF> result;
    if (lines) {
        for (int index : lines->visible) {
            const QTextLine line = lines->layout->lineAt(index);
            result.append(QRectF(line.x(), line.y(), line.naturalTextWidth(), line.height()));
        }
    }
    return result;
}

const LaidOutBox *LaidOutBox::find(const QString &wanted) const {
    if (tag == wanted) {
        return this;
    }
    for (const auto &child : children) {
        if (const LaidOutBox *found = child.find(wanted)) {
            return found;
        }
    }
    return nullptr;
}

namespace {

template <typename Matches>
void collect(const LaidOutBox &box, const Matches &matches, std::vector<const LaidOutBox *> &found) {
    if (matches(box)) {
        found.push_back(&box);
    }
    for (const auto &child : box.children) {
        collect(child, matches, found);
    }
}

} // namespace

std::vector<const LaidOutBox *> LaidOutBox::findAll(const QString &wanted) const {
    std::vector<const LaidOutBox *> result;
    collect(*this, [&](const LaidOutBox &box) { return box.tag == wanted; }, result);
    return result;
}

std::vector<const LaidOutBox *> LaidOutBox::findAll(BoxKind wanted) const {
    std::vector<const LaidOutBox *> result;
    collect(*this, [&](const LaidOutBox &box) { return box.kind == wanted; }, result);
    return result;
}

void assignPageRects(LaidOutBox &box, const QPointF &parentOrigin, double parentScale) {
    box.pageRect = QRectF(parentOrigin + box.offset * parentScale, box.size * parentScale);
    for (auto &child : box.children) {
        assignPageRects(child, box.pageRect.topLeft(), parentScale * box.scale);
    }
}

LayoutEngine::LayoutEngine(const FontSet &fonts) : m_fonts(fonts) {}

LaidOutBox LayoutEngine::layout(const Element &element, const Constraints &c) const {
    if (!element.node()) {
        return makeBox(element, BoxKind::space, c.constrain({0, 0}));
    }
    return std::visit(
        [&](const auto &node) -> LaidOutBox {
            using T = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<T, TextNode>) {
                return layoutText(element, node, c);
            } else if constexpr (std::is_same_v<T, FlexNode>) {
                return layoutFlex(element, node, c);
            } else if constexpr (std::is_same_v<T, BoxNode>) {
                return layoutBox(element, node, c);
            } else if constexpr (std::is_same_v<T, SpaceNode>) {
                return makeBox(element, BoxKind::space, c.constrain({node.width, node.height}));
            } else if constexpr (std::is_same_v<T, RuleNode>) {
                return makeBox(element, BoxKind::rule,
                               c.constrain({finiteOr(c.maxWidth, c.minWidth), node.height}));
            } else if constexpr (std::is_same_v<T, WrapNode>) {
                return layoutWrap(element, node, c);
            } else if constexpr (std::is_same_v<T, StackNode>) {
                return layoutStack(element, node, c);
            } else if constexpr (std::is_same_v<T, ScaleDownNode>) {
                return layoutScaleDown(element, node, c);
            } else if constexpr (std::is_same_v<T, PageBreakNode>) {
                return makeBox(element, BoxKind::space, c.constrain({0, 0}));
            } else if constexpr (std::is_same_v<T, CustomPaintNode>) {
                return makeBox(element, BoxKind::custom, c.constrainFixed(node.preferred));
            } else if constexpr (std::is_same_v<T, TableNode>) {
                return layoutTable(element, node, c);
            } else if constexpr (std::is_same_v<T, ImageNode>) {
                QSizeF size(node.options.width, node.options.height);
                if (size.height() <= 0 && size.width() > 0) {
                    size.setHeight(size.width() * node.image.height() / node.image.width());
                } else if (size.width() <= 0 && size.height() > 0) {
                    size.setWidth(size.height() * node.image.width() / node.image.height());
                }
                return makeBox(element, BoxKind::image, c.constrainFixed(size));
            } else if constexpr (std::is_same_v<T, QrNode>) {
                return makeBox(element, BoxKind::qrCode, c.constrainFixed({node.size, node.size}));
            } else if constexpr (std::is_same_v<T, PathNode>) {
                return makeBox(element, BoxKind::path, c.constrainFixed(node.size));
            } else {
                static_assert(std::is_same_v<T, MultiplyNode>);
                LaidOutBox child = layout(node.child, c);
                LaidOutBox result = makeBox(element, BoxKind::multiply, child.size);
                result.children.push_back(std::move(child));
                return result;
            }
        },
        element.node()->value);
}

std::unique_ptr<QTextLayout> LayoutEngine::shape(const TextNode &node, int characters, bool ellipsis,
                                                 double width) const {
    QString content = paragraphText(node.runs);
    QList<QTextLayout::FormatRange> formats;
    int at = 0;
    for (const TextRun &run : node.runs) {
        QString runText = run.text;
        runText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const int length = static_cast<int>(runText.size());
        if (length > 0) {
            QTextCharFormat format;
            format.setFont(m_fonts.font(node.style.typeface, node.style.size, run.bold, run.italic));
            format.setFontUnderline(run.underline);
            formats.append({at, length, format});
        }
        at += length;
    }
    if (characters < content.size()) {
        content.truncate(characters);
        while (!content.isEmpty() && (content.back().isSpace() || content.back() == QChar::LineSeparator)) {
            content.chop(1);
        }
        const int kept = static_cast<int>(content.size());
        QList<QTextLayout::FormatRange> clamped;
        for (auto range : formats) {
            if (range.start >= kept) {
                break;
            }
            range.length = std::min(range.length, kept - range.start);
            clamped.append(range);
        }
        formats = clamped;
    }
    if (ellipsis) {
        content += ellipsisChar;
        if (!formats.isEmpty()) {
            auto &last = formats.last();
            last.length = static_cast<int>(content.size()) - last.start;
        }
    }
    auto layout = std::make_unique<QTextLayout>(content, m_fonts.font(node.style), measureDevice());
    layout->setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    while (true) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
    }
    layout->endLayout();
    return layout;
}

LaidOutBox LayoutEngine::layoutText(const Element &element, const TextNode &node, const Constraints &c) const {
    const double width = std::isfinite(c.maxWidth) ? c.maxWidth : widthForUnbounded;
    const int length = static_cast<int>(paragraphText(node.runs).size());
    auto shaped = shape(node, length, false, width);
    bool elided = false;
    const int maxLines = node.keepLines == 0 ? node.options.maxLines : 0;
    if (maxLines > 0 && shaped->lineCount() > node.skipLines + maxLines) {
        // Keep the longest prefix that still fits with the ellipsis on the last kept line.
        const int lastStart = shaped->lineAt(node.skipLines + maxLines - 1).textStart();
        int low = lastStart;
        int high = length;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (shape(node, middle, true, width)->lineCount() <= node.skipLines + maxLines) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        shaped = shape(node, low, true, width);
        elided = true;
    }
    auto lines = std::make_shared<TextLines>();
    lines->text = shaped->text();
    int last = shaped->lineCount();
    if (node.keepLines > 0) {
        last = std::min(last, node.skipLines + node.keepLines);
    }
    if (maxLines > 0 || elided) {
        last = std::min(last, node.skipLines + maxLines);
    }
    double natural = 0;
    double height = 0;
    for (int index = node.skipLines; index < last; ++index) {
        const QTextLine line = shaped->lineAt(index);
        natural = std::max(natural, line.naturalTextWidth());
        lines->visible.push_back(index);
    }
    const QSizeF size = c.constrain({natural, 0});
    for (int index : lines->visible) {
        QTextLine line = shaped->lineAt(index);
        if (index > node.skipLines) {
            height += node.options.lineSpacing;
        }
        line.setPosition({horizontalOffset(node.options.align, size.width() - line.naturalTextWidth()), height});
        height += line.height();
    }
    lines->layout = std::move(shaped);
    LaidOutBox box = makeBox(element, BoxKind::text, c.constrain({size.width(), height}));
    box.lines = std::move(lines);
    return box;
}

LaidOutBox LayoutEngine::layoutFlex(const Element &element, const FlexNode &node, const Constraints &c) const {
    const bool vertical = node.vertical;
    const CrossAxis cross = node.options.cross.value_or(vertical ? CrossAxis::stretch : CrossAxis::start);
    const double maxMain = vertical ? c.maxHeight : c.maxWidth;
    const double minMain = vertical ? c.minHeight : c.minWidth;
    const double maxCross = vertical ? c.maxWidth : c.maxHeight;
    const double minCross = vertical ? c.minWidth : c.minHeight;
    const bool stretch = cross == CrossAxis::stretch && std::isfinite(maxCross);
    const auto constraintsFor = [&](double mainLow, double mainHigh, double crossSize) {
        const double crossLow = stretch ? crossSize : 0;
        return vertical ? Constraints{crossLow, crossSize, mainLow, mainHigh}
                        : Constraints{mainLow, mainHigh, crossLow, crossSize};
    };
    const auto mainOf = [&](const LaidOutBox &box) { return vertical ? box.size.height() : box.size.width(); };
    const auto crossOf = [&](const LaidOutBox &box) { return vertical ? box.size.width() : box.size.height(); };

    const int count = static_cast<int>(node.children.size());
    std::vector<LaidOutBox> boxes(count);
    double totalFlex = 0;
    double used = node.options.gap * std::max(0, count - 1);
    for (int index = 0; index < count; ++index) {
        const Element &child = node.children[index];
        if (child.flex() > 0) {
            totalFlex += child.flex();
            continue;
        }
        const double room = std::isfinite(maxMain) ? std::max(0.0, maxMain - used) : unbounded;
        boxes[index] = layout(child, constraintsFor(0, room, maxCross));
        used += mainOf(boxes[index]);
    }
    const double free = std::isfinite(maxMain) ? std::max(0.0, maxMain - used) : 0;
    for (int index = 0; index < count; ++index) {
        const Element &child = node.children[index];
        if (child.flex() <= 0) {
            continue;
        }
        if (std::isfinite(maxMain)) {
            const double share = free * child.flex() / totalFlex;
            boxes[index] = layout(child, constraintsFor(share, share, maxCross));
        } else {
            boxes[index] = layout(child, constraintsFor(0, unbounded, maxCross));
        }
        used += mainOf(boxes[index]);
    }
    double crossSize = stretch ? maxCross : 0;
    if (!stretch) {
        for (const auto &box : boxes) {
            crossSize = std::max(crossSize, crossOf(box));
        }
        crossSize = clampTo(crossSize, minCross, std::max(minCross, maxCross));
        if (cross == CrossAxis::stretch) {
            // Unbounded cross size: stretch to the largest child.
            for (int index = 0; index < count; ++index) {
                if (crossOf(boxes[index]) < crossSize) {
                    const double main = mainOf(boxes[index]);
                    boxes[index] = layout(node.children[index], vertical
                                                                    ? Constraints{crossSize, crossSize, main, main}
                                                                    : Constraints{main, main, crossSize, crossSize});
                }
            }
        }
    }
    const bool fillMain = std::isfinite(maxMain) && (totalFlex > 0 || node.options.main != MainAxis::start);
    double mainSize = fillMain ? maxMain : used;
    mainSize = clampTo(mainSize, minMain, std::max(minMain, maxMain));
    const double extra = std::max(0.0, mainSize - used);
    double position = 0;
    double gap = node.options.gap;
    switch (node.options.main) {
    case MainAxis::start: break;
    case MainAxis::center: position = extra / 2; break;
    case MainAxis::end: position = extra; break;
    case MainAxis::spaceBetween:
        if (count > 1) {
            gap += extra / (count - 1);
        } else {
            position = 0;
        }
        break;
    }
    LaidOutBox result =
        makeBox(element, vertical ? BoxKind::column : BoxKind::row,
                vertical ? QSizeF(crossSize, mainSize) : QSizeF(mainSize, crossSize));
    for (int index = 0; index < count; ++index) {
        LaidOutBox &box = boxes[index];
        const double across = crossOffset(cross, crossSize - crossOf(box));
        box.offset = vertical ? QPointF(across, position) : QPointF(position, across);
        position += mainOf(box) + gap;
        result.children.push_back(std::move(box));
    }
    return result;
}

LaidOutBox LayoutEngine::layoutBox(const Element &element, const BoxNode &node, const Constraints &c) const {
    const BoxStyle &style = node.style;
    const auto range = [](std::optional<double> fixed, std::optional<double> limit, double low, double high,
                          bool expand) {
        if (fixed) {
            // An explicit size holds even where the parent would stretch the box.
            const double value = std::max(0.0, std::min(*fixed, high));
            return std::pair{value, value};
        }
        const double top = limit ? std::min(high, *limit) : high;
        const double bottom = expand && std::isfinite(top) ? top : std::min(low, top);
        return std::pair{bottom, top};
    };
    const auto [minWidth, maxWidth] = range(style.width, style.maxWidth, c.minWidth, c.maxWidth, style.expand);
    const auto [minHeight, maxHeight] = range(style.height, style.maxHeight, c.minHeight, c.maxHeight, false);
    const double padX = style.padding.horizontal();
    const double padY = style.padding.vertical();
    LaidOutBox child;
    QSizeF childSize(0, 0); // without a child the padding alone
    if (node.child) {
        const bool widthPassed = style.align == HAlign::left && !style.expand;
        const Constraints inner{widthPassed ? std::max(0.0, minWidth - padX) : 0, std::max(0.0, maxWidth - padX),
                                style.verticalAlign == VAlign::stretch ? std::max(0.0, minHeight - padY) : 0,
                                std::max(0.0, maxHeight - padY)};
        child = layout(*node.child, inner);
        childSize = child.size;
    }
    const QSizeF size(clampTo(childSize.width() + padX, minWidth, std::max(minWidth, maxWidth)),
                      clampTo(childSize.height() + padY, minHeight, std::max(minHeight, maxHeight)));
    LaidOutBox result = makeBox(element, BoxKind::box, size);
    if (node.child) {
        child.offset = {style.padding.left + horizontalOffset(style.align, size.width() - padX - childSize.width()),
                        style.padding.top +
                            verticalOffset(style.verticalAlign, size.height() - padY - childSize.height())};
        result.children.push_back(std::move(child));
    }
    return result;
}

LaidOutBox LayoutEngine::layoutWrap(const Element &element, const WrapNode &node, const Constraints &c) const {
    const double maxWidth = std::isfinite(c.maxWidth) ? c.maxWidth : widthForUnbounded;
    struct Run {
        std::vector<LaidOutBox> boxes;
        double width = 0;
        double height = 0;
    };
    std::vector<Run> runs(1);
    for (const Element &child : node.children) {
        LaidOutBox box = layout(child, Constraints::loose(maxWidth));
        Run *run = &runs.back();
        const double needed = run->boxes.empty() ? box.size.width() : run->width + node.options.spacing + box.size.width();
        if (!run->boxes.empty() && needed > maxWidth + 1e-6) {
            runs.emplace_back();
            run = &runs.back();
        }
        run->width = run->boxes.empty() ? box.size.width() : run->width + node.options.spacing + box.size.width();
        run->height = std::max(run->height, box.size.height());
        run->boxes.push_back(std::move(box));
    }
    double widest = 0;
    for (const Run &run : runs) {
        widest = std::max(widest, run.width);
    }
    const double width = std::isfinite(c.maxWidth) ? c.maxWidth : widest;
    LaidOutBox result = makeBox(element, BoxKind::wrap, {});
    double y = 0;
    for (Run &run : runs) {
        if (run.boxes.empty()) {
            continue;
        }
        if (y > 0) {
            y += node.options.runSpacing;
        }
        double x = horizontalOffset(node.options.align, width - run.width);
        for (LaidOutBox &box : run.boxes) {
            box.offset = {x, y};
            x += box.size.width() + node.options.spacing;
            result.children.push_back(std::move(box));
        }
        y += run.height;
    }
    result.size = c.constrain({width, y});
    return result;
}

LaidOutBox LayoutEngine::layoutStack(const Element &element, const StackNode &node, const Constraints &c) const {
    const QSizeF size = std::isfinite(node.size.width())
                            ? c.constrainFixed(node.size)
                            : c.constrainFixed({finiteOr(c.maxWidth, c.minWidth), node.size.height()});
    LaidOutBox result = makeBox(element, BoxKind::stack, size);
    for (const Positioned &positioned : node.children) {
        LaidOutBox child = layout(positioned.child,
                                  Constraints::loose(std::max(0.0, size.width() - positioned.topLeft.x())));
        child.offset = positioned.topLeft;
        result.children.push_back(std::move(child));
    }
    return result;
}

LaidOutBox LayoutEngine::layoutScaleDown(const Element &element, const ScaleDownNode &node,
                                         const Constraints &c) const {
    LaidOutBox child = layout(node.child, Constraints::loose(unbounded));
    double scale = 1;
    if (child.size.width() > 0 && std::isfinite(c.maxWidth)) {
        scale = std::min(scale, c.maxWidth / child.size.width());
    }
    if (child.size.height() > 0 && std::isfinite(c.maxHeight)) {
        scale = std::min(scale, c.maxHeight / child.size.height());
    }
    const QSizeF size = c.constrain(child.size * scale);
    LaidOutBox result = makeBox(element, BoxKind::scaleDown, size);
    result.scale = scale;
    child.offset = QPointF((size.width() - child.size.width() * scale) / 2,
                           (size.height() - child.size.height() * scale) / 2) / scale;
    result.children.push_back(std::move(child));
    return result;
}

LaidOutBox LayoutEngine::layoutTableRow(const Table &table, const TableRow &row, const std::vector<double> &widths,
                                        bool heading) const {
    const Insets &padding = table.style.padding;
    std::vector<LaidOutBox> contents;
    double height = 0;
    const auto cellConstraints = [&](int index, const Element &content, double fixedHeight) {
        const TableColumn &column = table.columns[index];
        const double inner = std::max(0.0, widths[index] - padding.horizontal());
        const bool isText = content.node() && std::holds_alternative<TextNode>(content.node()->value);
        const VAlign vertical = heading ? column.headingVerticalAlign : column.cellVerticalAlign;
        Constraints constraints{isText ? inner : 0, inner, 0, unbounded};
        if (fixedHeight >= 0 && vertical == VAlign::stretch) {
            constraints.minHeight = constraints.maxHeight = fixedHeight;
        }
        return constraints;
    };
    // A cell's text takes the alignment of its column.
    const auto contentOf = [&](int index) {
        const Element &content = row.cells[index].content;
        if (content.node() && std::holds_alternative<TextNode>(content.node()->value)) {
            TextNode text = std::get<TextNode>(content.node()->value);
            text.options.align = heading ? table.columns[index].headingAlign : table.columns[index].cellAlign;
            return withNode(content, Node{std::move(text)});
        }
        return content;
    };
    std::vector<Element> elements;
    for (int index = 0; index < table.columns.size(); ++index) {
        elements.push_back(contentOf(index));
        contents.push_back(layout(elements.back(), cellConstraints(index, elements.back(), -1)));
        height = std::max(height, contents.back().size.height() + padding.vertical());
    }
    LaidOutBox result;
    result.kind = BoxKind::tableRow;
    double x = 0;
    for (int index = 0; index < table.columns.size(); ++index) {
        const TableColumn &column = table.columns[index];
        const VAlign vertical = heading ? column.headingVerticalAlign : column.cellVerticalAlign;
        const HAlign horizontal = heading ? column.headingAlign : column.cellAlign;
        if (vertical == VAlign::stretch) {
            contents[index] = layout(elements[index], cellConstraints(index, elements[index],
                                                                      height - padding.vertical()));
        }
        LaidOutBox &content = contents[index];
        LaidOutBox cell;
        cell.kind = BoxKind::tableCell;
        cell.offset = {x, 0};
        cell.size = {widths[index], height};
        content.offset = {padding.left + horizontalOffset(horizontal, widths[index] - padding.horizontal() -
                                                                          content.size.width()),
                          padding.top + verticalOffset(vertical, height - padding.vertical() - content.size.height())};
        cell.children.push_back(std::move(content));
        result.children.push_back(std::move(cell));
        x += widths[index];
    }
    result.size = {x, height};
    return result;
}

LaidOutBox LayoutEngine::layoutTable(const Element &element, const TableNode &node, const Constraints &c) const {
    const double width = finiteOr(c.maxWidth, c.minWidth);
    const auto widths = columnWidths(node.table, width);
    LaidOutBox result = makeBox(element, BoxKind::table, {});
    double y = 0;
    for (const auto &[rows, heading] : {std::pair{&node.table.headingRows, true}, std::pair{&node.table.rows, false}}) {
        for (const TableRow &row : *rows) {
            LaidOutBox laid = layoutTableRow(node.table, row, widths, heading);
            laid.offset = {0, y};
            y += laid.size.height();
            result.children.push_back(std::move(laid));
        }
    }
    result.size = c.constrain({width, y});
    return result;
}

LayoutEngine::Split LayoutEngine::split(const Element &element, const Constraints &c, double available,
                                        bool fresh) const {
    if (element.node()) {
        if (const auto *flex = std::get_if<FlexNode>(&element.node()->value); flex && flex->vertical) {
            return splitColumn(element, *flex, c, available, fresh);
        }
        if (const auto *node = std::get_if<TableNode>(&element.node()->value)) {
            return splitTable(element, *node, c, available, fresh);
        }
        if (const auto *node = std::get_if<TextNode>(&element.node()->value); node && node->options.maxLines == 0) {
            return splitText(element, *node, c, available, fresh);
        }
    }
    const LaidOutBox laid = layout(element, c);
    if (laid.size.height() <= available + 1e-6) {
        return {element, std::nullopt};
    }
    return nothingFits(element, fresh);
}

LayoutEngine::Split LayoutEngine::splitColumn(const Element &element, const FlexNode &node, const Constraints &c,
                                              double available, bool fresh) const {
    const CrossAxis cross = node.options.cross.value_or(CrossAxis::stretch);
    const Constraints childConstraints{cross == CrossAxis::stretch ? finiteOr(c.maxWidth, 0) : 0, c.maxWidth, 0,
                                       unbounded};
    QList<Element> head;
    double y = 0;
    const int count = static_cast<int>(node.children.size());
    for (int index = 0; index < count; ++index) {
        const Element &child = node.children[index];
        const bool isBreak = child.node() && std::holds_alternative<PageBreakNode>(child.node()->value);
        if (isBreak) {
            if (head.isEmpty() && fresh) {
                continue; // a break at the top of a page makes no empty page
            }
            QList<Element> rest = node.children.mid(index + 1);
            FlexNode tailNode = node;
            tailNode.children = rest;
            FlexNode headNode = node;
            headNode.children = head;
            return {withNode(element, Node{headNode}),
                    rest.isEmpty() ? std::nullopt : std::optional(withNode(element, Node{tailNode}))};
        }
        const double gap = head.isEmpty() ? 0 : node.options.gap;
        const double room = available - y - gap;
        Split part = split(child, childConstraints, room, fresh && head.isEmpty());
        if (part.head) {
            y += gap + layout(*part.head, childConstraints).size.height();
            head.append(*part.head);
        }
        if (part.tail) {
            QList<Element> rest{*part.tail};
            rest.append(node.children.mid(index + 1));
            FlexNode tailNode = node;
            tailNode.children = rest;
            std::optional<Element> headElement;
            if (!head.isEmpty()) {
                FlexNode headNode = node;
                headNode.children = head;
                headElement = withNode(element, Node{headNode});
            } else if (fresh) {
                throwTallerThanPage();
            }
            return {headElement, withNode(element, Node{tailNode})};
        }
    }
    return {element, std::nullopt};
}

LayoutEngine::Split LayoutEngine::splitTable(const Element &element, const TableNode &node, const Constraints &c,
                                             double available, bool fresh) const {
    const LaidOutBox laid = layoutTable(element, node, c);
    if (laid.size.height() <= available + 1e-6) {
        return {element, std::nullopt};
    }
    const int headings = static_cast<int>(node.table.headingRows.size());
    std::vector<double> bottoms;
    double y = 0;
    for (int index = 0; index < static_cast<int>(laid.children.size()); ++index) {
        y += laid.children[index].size.height();
        if (index >= headings) {
            bottoms.push_back(y);
        }
    }
    const int fitting = partsWithin(bottoms, available);
    if (fitting == 0) {
        return nothingFits(element, fresh);
    }
    TableNode head = node;
    head.table.rows = node.table.rows.mid(0, fitting);
    TableNode tail = node;
    tail.table.rows = node.table.rows.mid(fitting);
    return {withNode(element, Node{head}), withNode(element, Node{tail})};
}

LayoutEngine::Split LayoutEngine::splitText(const Element &element, const TextNode &node, const Constraints &c,
                                            double available, bool fresh) const {
    const LaidOutBox laid = layoutText(element, node, c);
    if (laid.size.height() <= available + 1e-6) {
        return {element, std::nullopt};
    }
    std::vector<double> bottoms;
    for (int index : laid.lines->visible) {
        const QTextLine line = laid.lines->layout->lineAt(index);
        bottoms.push_back(line.y() + line.height());
    }
    const int fitting = partsWithin(bottoms, available);
    if (fitting == 0) {
        return nothingFits(element, fresh);
    }
    TextNode head = node;
    head.keepLines = fitting;
    TextNode tail = node;
    tail.skipLines = node.skipLines + fitting;
    tail.keepLines = node.keepLines > 0 ? node.keepLines - fitting : 0;
    return {withNode(element, Node{head}), withNode(element, Node{tail})};
}

} // namespace ledgra::pdf
