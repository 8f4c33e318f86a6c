/*
 * Turns trees of elements into trees of boxes with a size and an offset from their parent. There
 * are two routes: layout() measures an element as one piece, while remainderOf() and place() put
 * as much of it on a page as the remaining height allows and keep the rest in a Remainder for the
 * next page. Both share the helpers for text, columns and table rows, so a part on a page is
 * arranged like a whole element. Shaped texts and fonts are cached in the engine and reused
 * between calls. Page positions are filled in by assignPageRects(), which needs the final offsets.
 */
#include "features/documents/infrastructure/pdf/pdf_layout_engine.h"

#include "features/documents/infrastructure/pdf/pdf_errors.h"

#include <QImage>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ledgra::pdf {
namespace {

// Text lines need a finite width. This one is used where the width offered is infinite, and is so
// large that ordinary text breaks only at its own line separators.
constexpr double widthForUnbounded = 1.0e7;
const QChar ellipsisChar(0x2026);

// The lower bound wins when the bounds cross: clampTo(5, 8, 3) gives 8.
double clampTo(double value, double low, double high) { return std::max(low, std::min(value, high)); }

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Text is measured on a 72 dpi device so that a font's point size is its size
// in layout units, exactly as on the 72 dpi PDF writer.
QPaintDevice *measureDevice() {
    // 2835 dots per metre are 72 dots per inch after rounding. The image is static, so it outlives
    // the text layouts that are made with it.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

// The offset stays at zero; whoever takes the box as a child sets it.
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
    // Pairs are replaced first, as otherwise a carriage return would be left in front of each
    // separator. A line separator breaks the line while the text remains one paragraph for
    // QTextLayout. Each pair shrinks to one character here, and shape() shortens the runs likewise
    // when it counts positions.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QChar(u'\n'), QChar::LineSeparator);
    return result;
}

// Where a child of the given alignment starts in the free space beside it.
double startOf(int position, double free) { return free * position / 2.0; }
// The position counts halves of the free space: with 40 points free, left starts at 0, center at
// 20 and the remaining case at 40. Where the child is larger than its room the free space is
// negative, and centring lets it stick out equally on both sides.
double horizontalOffset(HAlign align, double free) {
    return startOf(align == HAlign::left ? 0 : align == HAlign::center ? 1 : 2, free);
}
// Values other than center and bottom, stretch among them, start at the top.
double verticalOffset(VAlign align, double free) {
    return startOf(align == VAlign::center ? 1 : align == VAlign::bottom ? 2 : 0, free);
}
double crossOffset(CrossAxis align, double free) {
    return startOf(align == CrossAxis::center ? 1 : align == CrossAxis::end ? 2 : 0, free);
}

// How many parts, given by their bottom edges from the top, end within `available`.
int partsWithin(const std::vector<double> &bottoms, double available) {
    // The edges must be in ascending order for the binary search. With edges at 12, 24 and 36 and
    // 24 available the answer is 2; the small tolerance keeps rounding errors from pushing out a
    // part that fits exactly.
    return static_cast<int>(std::upper_bound(bottoms.begin(), bottoms.end(), available + 1e-6) - bottoms.begin());
}

// Nodes are immutable, so a changed one needs a new element. Flex and tag are carried over, which
// lets a search by tag find each part of a split element.
Element withNode(const Element &original, Node node) {
    return Element(std::make_shared<const Node>(std::move(node))).withFlex(original.flex()).withTag(original.tag());
}

// Divides the width by ratio: 1, 2 and 1 on a width of 400 give 100, 200 and 100. The ratios must
// add up to more than zero.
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

// Ignores the minimum sizes, so a stretching parent does not enlarge an image, a QR code or a
// path. Each side is cut on its own: 80 by 40 with a maximum width of 60 becomes 60 by 40.
QSizeF Constraints::constrainFixed(const QSizeF &size) const {
    return {std::max(0.0, std::min(size.width(), maxWidth)), std::max(0.0, std::min(size.height(), maxHeight))};
}

// Minimum sizes apply here, and they win over a smaller maximum: with a minimum of 100 and a
// maximum of 80 the result is 100.
QSizeF Constraints::constrain(const QSizeF &size) const {
    return {clampTo(size.width(), minWidth, std::max(minWidth, maxWidth)),
            clampTo(size.height(), minHeight, std::max(minHeight, maxHeight))};
}

QStringList LaidOutBox::textLines() const {
    QStringList result;
    if (!lines) {
        return result;
    }
    // The indexes count lines of the whole shaped paragraph, so on a continuation page they do not
    // start at zero. The text comes from the layout itself and therefore includes an ellipsis
    // where one was added.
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
            // The natural width covers the text alone, whereas the line's own width is all the
            // room it was given.
            result.append(QRectF(line.x(), line.y(), line.naturalTextWidth(), line.height()));
        }
    }
    return result;
}

// Tests the box itself before its children, so the first match in document order wins. The pointer
// leads into this tree and is good only as long as the tree is neither changed nor moved.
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

// Adds a box before its descendants, which gives the results document order. The pointers refer to
// the boxes in the tree, not to copies.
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

// Offsets are in the parent's coordinates, so they are multiplied by the scale that holds inside
// the parent. A scale-down box at (10, 10) with factor 0.5 and a child at (20, 0) puts that child
// at (20, 10) on the page. A box's own factor affects its children, not its own rectangle, and
// nested factors multiply.
void assignPageRects(LaidOutBox &box, const QPointF &parentOrigin, double parentScale) {
    box.pageRect = QRectF(parentOrigin + box.offset * parentScale, box.size * parentScale);
    for (auto &child : box.children) {
        assignPageRects(child, box.pageRect.topLeft(), parentScale * box.scale);
    }
}

LayoutEngine::LayoutEngine(const FontSet &fonts) : m_fonts(fonts) {}

namespace {

// Copies the raw memory of the value, so it suits plain numbers without padding or pointers. The
// keys are meant for lookups within the running process.
template <typename T> void appendBytes(QByteArray &key, const T &value) {
    key.append(reinterpret_cast<const char *>(&value), sizeof value);
}

// Everything the shaped lines and the size of a paragraph's box depend on.
QByteArray textKey(const TextNode &node, const Constraints &c) {
    QByteArray key;
    // The length goes in front of each text so that different splits give different keys: "ab"
    // then "c" is not the same as "a" then "bc".
    for (const TextRun &run : node.runs) {
        appendBytes(key, run.text.size());
        key.append(reinterpret_cast<const char *>(run.text.constData()), run.text.size() * qsizetype(sizeof(QChar)));
        appendBytes(key, static_cast<char>(int(run.bold) | int(run.italic) << 1 | int(run.underline) << 2));
    }
    // The paint is left out on purpose, since it alters neither line breaks nor sizes. Texts that
    // differ in colour alone share one entry, and layoutText() gives each box its own node, where
    // the paint is kept. A new style property that affects measurement must be added to this key.
    const TextStyle &style = node.style;
    appendBytes(key, static_cast<int>(style.typeface));
    appendBytes(key, style.size);
    appendBytes(key, static_cast<char>(int(style.bold) | int(style.italic) << 1 | int(style.underline) << 2));
    appendBytes(key, static_cast<int>(node.options.align));
    appendBytes(key, node.options.maxLines);
    appendBytes(key, node.options.lineSpacing);
    appendBytes(key, node.skipLines);
    appendBytes(key, node.keepLines);
    for (const double limit : {c.minWidth, c.maxWidth, c.minHeight, c.maxHeight}) {
        appendBytes(key, limit);
    }
    return key;
}

} // namespace

const QFont &LayoutEngine::fontOf(Typeface typeface, double size, bool bold, bool italic,
                                  std::optional<bool> underline) const {
    QByteArray key;
    appendBytes(key, static_cast<int>(typeface));
    appendBytes(key, size);
    // Underline takes two bits because "not given" differs from "given as false": bold with
    // underline given as false makes 1 + 4 = 5. When it is not given, the font keeps the setting
    // that FontSet chose.
    appendBytes(key, static_cast<char>(int(bold) | int(italic) << 1 | int(underline.has_value()) << 2 |
                                       int(underline.value_or(false)) << 3));
    auto found = m_fontCache.find(key);
    if (found == m_fontCache.end()) {
        QFont font = m_fonts.font(typeface, size, bold, italic);
        if (underline) {
            font.setUnderline(*underline);
        }
        found = m_fontCache.insert(key, font);
    }
    // This refers to the cache entry. Take a copy before asking for another font, as adding an
    // entry may move the existing ones.
    return *found;
}

// Measures an element as one piece by the type of its node. The result carries no position yet,
// and nothing is split here, however tall the content.
LaidOutBox LayoutEngine::layout(const Element &element, const Constraints &c) const {
    if (!element.node()) {
        // An empty element still obeys the minimum sizes, so it fills its place in a stretching
        // column.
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
                // A rule spans the whole width offered, or just the minimum width when the offer
                // is infinite.
                return makeBox(element, BoxKind::rule,
                               c.constrain({finiteOr(c.maxWidth, c.minWidth), node.height}));
            } else if constexpr (std::is_same_v<T, WrapNode>) {
                return layoutWrap(element, node, c);
            } else if constexpr (std::is_same_v<T, StackNode>) {
                return layoutStack(element, node, c);
            } else if constexpr (std::is_same_v<T, ScaleDownNode>) {
                return layoutScaleDown(element, node, c);
            } else if constexpr (std::is_same_v<T, PageBreakNode>) {
                // A page break has no size of its own and has its effect in placeColumn().
                // Anywhere else it is an empty box.
                return makeBox(element, BoxKind::space, c.constrain({0, 0}));
            } else if constexpr (std::is_same_v<T, CustomPaintNode>) {
                return makeBox(element, BoxKind::custom, c.constrainFixed(node.preferred));
            } else if constexpr (std::is_same_v<T, TableNode>) {
                return layoutTable(element, node, c);
            } else if constexpr (std::is_same_v<T, ImageNode>) {
                QSizeF size(node.options.width, node.options.height);
                // A side that is not given follows from the proportions of the picture: 200 by 100
                // pixels at a width of 50 get a height of 25. If neither is given, the image takes
                // no room. The limits are applied afterwards, so they can still change the
                // proportions of the box.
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
                // Makes a new node type a compile error until it gets a branch above.
                static_assert(std::is_same_v<T, MultiplyNode>);
                LaidOutBox child = layout(node.child, c);
                LaidOutBox result = makeBox(element, BoxKind::multiply, child.size);
                result.children.push_back(std::move(child));
                return result;
            }
        },
        element.node()->value);
}

// Breaks the first `characters` characters of the paragraph into lines of the given width, with an
// ellipsis behind them if asked. It produces all the lines; skipping and limiting them is left to
// textBox().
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
            // The underline is left open in the font and set on the format instead, so runs that
            // differ only in underline share a cached font.
            format.setFont(fontOf(node.style.typeface, node.style.size, run.bold, run.italic, std::nullopt));
            format.setFontUnderline(run.underline);
            formats.append({at, length, format});
        }
        at += length;
    }
    if (characters < content.size()) {
        content.truncate(characters);
        // Blanks at the cut are dropped so that the ellipsis follows the last word directly.
        while (!content.isEmpty() && (content.back().isSpace() || content.back() == QChar::LineSeparator)) {
            content.chop(1);
        }
        const int kept = static_cast<int>(content.size());
        QList<QTextLayout::FormatRange> clamped;
        for (auto range : formats) {
            // The ranges are in text order, so the first one beyond the cut ends the copying. With
            // ranges 0 to 5 and 5 to 12 and 8 characters kept, the second shrinks to length 3.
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
            // The last range grows over the ellipsis, which then has the same face as the text
            // before it.
            last.length = static_cast<int>(content.size()) - last.start;
        }
    }
    auto layout = std::make_unique<QTextLayout>(
        content, fontOf(node.style.typeface, node.style.size, node.style.bold, node.style.italic, node.style.underline),
        measureDevice());
    // Runs all in the paragraph's own face need no format: the layout's font is theirs.
    const TextStyle &style = node.style;
    const bool plain = std::all_of(node.runs.begin(), node.runs.end(), [&style](const TextRun &run) {
        return run.bold == style.bold && run.italic == style.italic && run.underline == style.underline;
    });
    if (!plain) {
        layout->setFormats(formats);
    }
    QTextOption option;
    // Lines break between words, but a word wider than the whole line is broken inside rather than
    // left sticking out.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    // Keeps the shaped glyphs after the layout ends, as the lines are still needed for painting.
    layout->setCacheEnabled(true);
    layout->beginLayout();
    // An invalid line signals that the text is used up.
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
    const QByteArray key = textKey(node, c);
    // A hit shares the shaped lines with earlier boxes but takes the tag and node of this element.
    // The shared lines must therefore not be moved or changed afterwards.
    if (const auto found = m_shapedTexts.constFind(key); found != m_shapedTexts.constEnd()) {
        LaidOutBox box = makeBox(element, BoxKind::text, found->size);
        box.lines = found->lines;
        return box;
    }
    LaidOutBox box = shapeText(element, node, c);
    m_shapedTexts.insert(key, ShapedText{box.lines, box.size});
    return box;
}

LaidOutBox LayoutEngine::shapeText(const Element &element, const TextNode &node, const Constraints &c) const {
    const double width = std::isfinite(c.maxWidth) ? c.maxWidth : widthForUnbounded;
    const int length = static_cast<int>(paragraphText(node.runs).size());
    auto shaped = shape(node, length, false, width);
    bool elided = false;
    // A part kept on a page has its own line count and ignores the paragraph's limit, so it gets
    // no ellipsis.
    const int maxLines = node.keepLines == 0 ? node.options.maxLines : 0;
    if (maxLines > 0 && shaped->lineCount() > node.skipLines + maxLines) {
        // Keep the longest prefix that still fits with the ellipsis on the last kept line.
        const int lastStart = shaped->lineAt(node.skipLines + maxLines - 1).textStart();
        int low = lastStart;
        int high = length;
        while (low < high) {
            // Rounding up is what ends the loop. With low 40 and high 41 the middle is 41, and
            // either outcome closes the gap; rounding down would try 40 again and again. Each
            // trial includes the ellipsis, because it can itself push the text onto another line.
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
    return textBox(element, node, c, std::move(shaped), elided);
}

// Chooses the lines to draw, places them and sizes the box. placeText() passes the same shaped
// paragraph once for each page it runs over. That works because a part moves only its own visible
// lines, and the parts on different pages have no line in common.
LaidOutBox LayoutEngine::textBox(const Element &element, const TextNode &node, const Constraints &c,
                                 std::shared_ptr<QTextLayout> shaped, bool elided) const {
    const int maxLines = node.keepLines == 0 ? node.options.maxLines : 0;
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
    // The width has to be settled before the lines are placed, since right-aligned and centred
    // lines are measured against it. A minimum width wider than the text is what gives them room
    // to move.
    const QSizeF size = c.constrain({natural, 0});
    for (int index : lines->visible) {
        QTextLine line = shaped->lineAt(index);
        // The extra spacing goes between drawn lines, so a part that continues on a new page
        // starts without it.
        if (index > node.skipLines) {
            height += node.options.lineSpacing;
        }
        line.setPosition({horizontalOffset(node.options.align, size.width() - line.naturalTextWidth()), height});
        height += line.height();
    }
    lines->layout = std::move(shaped);
    // The height is known only now, so the limits are applied a second time, with the width
    // already settled.
    LaidOutBox box = makeBox(element, BoxKind::text, c.constrain({size.width(), height}));
    box.lines = std::move(lines);
    return box;
}

namespace {

// The sizes a row or column works with, from its options and constraints.
struct FlexGeometry {
    bool vertical = true;
    // The requested alignment; `stretch` below tells whether it can be carried out at once, which
    // takes a finite cross size.
    CrossAxis cross = CrossAxis::stretch;
    double maxMain = unbounded;
    double minMain = 0;
    double maxCross = unbounded;
    double minCross = 0;
    bool stretch = false;

    // Members are initialised in the order of their declaration: `vertical` feeds the ones after
    // it, and `stretch` needs `cross` and `maxCross`. Keep that order when adding or moving
    // members.
    FlexGeometry(const FlexNode &node, const Constraints &c)
        : vertical(node.vertical), cross(node.options.cross.value_or(vertical ? CrossAxis::stretch : CrossAxis::start)),
          maxMain(vertical ? c.maxHeight : c.maxWidth), minMain(vertical ? c.minHeight : c.minWidth),
          maxCross(vertical ? c.maxWidth : c.maxHeight), minCross(vertical ? c.minWidth : c.minHeight),
          stretch(cross == CrossAxis::stretch && std::isfinite(maxCross)) {}

    double mainOf(const LaidOutBox &box) const { return vertical ? box.size.height() : box.size.width(); }
    double crossOf(const LaidOutBox &box) const { return vertical ? box.size.width() : box.size.height(); }
    Constraints childConstraints(double mainLow, double mainHigh, double crossSize) const {
        // When stretching, minimum and maximum are the same: a child of a column 300 wide gets
        // exactly 300, otherwise anything from 0 to 300.
        const double crossLow = stretch ? crossSize : 0;
        return vertical ? Constraints{crossLow, crossSize, mainLow, mainHigh}
                        : Constraints{mainLow, mainHigh, crossLow, crossSize};
    }
    // The cross size before children are stretched to the largest of them.
    double crossSizeOf(const std::vector<LaidOutBox> &boxes) const {
        // A stretching container takes the whole cross size offered, whatever its children
        // measure.
        if (stretch) {
            return maxCross;
        }
        double size = 0;
        for (const auto &box : boxes) {
            size = std::max(size, crossOf(box));
        }
        return clampTo(size, minCross, std::max(minCross, maxCross));
    }
};

// The main-axis length the children take with their gaps, summed in layout order
// (fixed children first, then flexible ones).
double usedOf(const FlexNode &node, const FlexGeometry &geometry, const std::vector<LaidOutBox> &boxes) {
    // Floating-point sums depend on the order of their terms. Following the order of layoutFlex()
    // gives a column assembled by placeColumn() the same total as one laid out in a single pass.
    const int count = static_cast<int>(node.children.size());
    double used = node.options.gap * std::max(0, count - 1);
    for (int index = 0; index < count; ++index) {
        if (node.children[index].flex() <= 0) {
            used += geometry.mainOf(boxes[index]);
        }
    }
    for (int index = 0; index < count; ++index) {
        if (node.children[index].flex() > 0) {
            used += geometry.mainOf(boxes[index]);
        }
    }
    return used;
}

// Places laid-out children along the main axis.
LaidOutBox arrangeFlex(const Element &element, const FlexNode &node, const FlexGeometry &geometry,
                       std::vector<LaidOutBox> boxes, double used, double crossSize) {
    const int count = static_cast<int>(boxes.size());
    double totalFlex = 0;
    for (const Element &child : node.children) {
        if (child.flex() > 0) {
            totalFlex += child.flex();
        }
    }
    const double maxMain = geometry.maxMain;
    const double minMain = geometry.minMain;
    // The container takes all the main-axis room only if something uses it: a flexible child or an
    // alignment other than start. Otherwise it shrinks to its children.
    const bool fillMain = std::isfinite(maxMain) && (totalFlex > 0 || node.options.main != MainAxis::start);
    double mainSize = fillMain ? maxMain : used;
    mainSize = clampTo(mainSize, minMain, std::max(minMain, maxMain));
    // Never negative, so children that need more than the container has start at the front edge.
    const double extra = std::max(0.0, mainSize - used);
    double position = 0;
    double gap = node.options.gap;
    switch (node.options.main) {
    case MainAxis::start: break;
    case MainAxis::center: position = extra / 2; break;
    case MainAxis::end: position = extra; break;
    case MainAxis::spaceBetween:
        if (count > 1) {
            // The rest is shared among the gaps: three children, a gap of 10 and 60 left over give
            // gaps of 10 + 30 = 40. A single child has no gap to widen and stays at the start.
            gap += extra / (count - 1);
        } else {
            position = 0;
        }
        break;
    }
    const bool vertical = geometry.vertical;
    LaidOutBox result =
        makeBox(element, vertical ? BoxKind::column : BoxKind::row,
                vertical ? QSizeF(crossSize, mainSize) : QSizeF(mainSize, crossSize));
    result.children.reserve(boxes.size());
    for (int index = 0; index < count; ++index) {
        LaidOutBox &box = boxes[index];
        const double across = crossOffset(geometry.cross, crossSize - geometry.crossOf(box));
        box.offset = vertical ? QPointF(across, position) : QPointF(position, across);
        position += geometry.mainOf(box) + gap;
        result.children.push_back(std::move(box));
    }
    return result;
}

} // namespace

// Works in two passes, because the share of the flexible children is known only once the fixed
// ones are measured. The boxes are stored by child index, so the order of measuring does not
// affect the order on the page.
LaidOutBox LayoutEngine::layoutFlex(const Element &element, const FlexNode &node, const Constraints &c) const {
    const FlexGeometry geometry(node, c);
    const double maxMain = geometry.maxMain;
    const double maxCross = geometry.maxCross;
    const int count = static_cast<int>(node.children.size());
    std::vector<LaidOutBox> boxes(count);
    double totalFlex = 0;
    // All gaps are set aside before any child is measured, so no child is offered room that a
    // later gap needs.
    double used = node.options.gap * std::max(0, count - 1);
    for (int index = 0; index < count; ++index) {
        const Element &child = node.children[index];
        if (child.flex() > 0) {
            totalFlex += child.flex();
            continue;
        }
        const double room = std::isfinite(maxMain) ? std::max(0.0, maxMain - used) : unbounded;
        boxes[index] = layout(child, geometry.childConstraints(0, room, maxCross));
        used += geometry.mainOf(boxes[index]);
    }
    // In a row 200 wide with a gap of 10, three children and one fixed child of 60, 20 + 60 = 80
    // are used and 120 are free. Flexible children with ratios 1 and 2 then get 40 and 80.
    const double free = std::isfinite(maxMain) ? std::max(0.0, maxMain - used) : 0;
    for (int index = 0; index < count; ++index) {
        const Element &child = node.children[index];
        if (child.flex() <= 0) {
            continue;
        }
        if (std::isfinite(maxMain)) {
            const double share = free * child.flex() / totalFlex;
            // Minimum and maximum are both the share, so the child fills it exactly.
            boxes[index] = layout(child, geometry.childConstraints(share, share, maxCross));
        } else {
            // With unlimited room there is no free space to divide, and the child takes its
            // natural size.
            boxes[index] = layout(child, geometry.childConstraints(0, unbounded, maxCross));
        }
        used += geometry.mainOf(boxes[index]);
    }
    const double crossSize = geometry.crossSizeOf(boxes);
    if (!geometry.stretch && geometry.cross == CrossAxis::stretch) {
        // Unbounded cross size: stretch to the largest child.
        for (int index = 0; index < count; ++index) {
            if (geometry.crossOf(boxes[index]) < crossSize) {
                // The main-axis size is held at its first measurement while the child is laid out
                // again, which keeps the total in `used` right.
                const double main = geometry.mainOf(boxes[index]);
                boxes[index] = layout(node.children[index], geometry.vertical
                                                                ? Constraints{crossSize, crossSize, main, main}
                                                                : Constraints{main, main, crossSize, crossSize});
            }
        }
    }
    return arrangeFlex(element, node, geometry, std::move(boxes), used, crossSize);
}

LaidOutBox LayoutEngine::layoutBox(const Element &element, const BoxNode &node, const Constraints &c) const {
    const BoxStyle &style = node.style;
    // Works out the lowest and highest size for one direction. An explicit size gives both, though
    // never more than is offered: 120 where 100 is available becomes 100.
    const auto range = [](std::optional<double> fixed, std::optional<double> limit, double low, double high,
                          bool expand) {
        if (fixed) {
            // An explicit size holds even where the parent would stretch the box.
            const double value = std::max(0.0, std::min(*fixed, high));
            return std::pair{value, value};
        }
        const double top = limit ? std::min(high, *limit) : high;
        // The box's own limit beats a stretching parent: with a minimum of 300 from the parent and
        // a limit of 200 the box is 200. Expanding raises the minimum to the maximum, which is
        // possible only if that is finite.
        const double bottom = expand && std::isfinite(top) ? top : std::min(low, top);
        return std::pair{bottom, top};
    };
    const auto [minWidth, maxWidth] = range(style.width, style.maxWidth, c.minWidth, c.maxWidth, style.expand);
    // Expanding concerns the width alone, hence the false for the height.
    const auto [minHeight, maxHeight] = range(style.height, style.maxHeight, c.minHeight, c.maxHeight, false);
    const double padX = style.padding.horizontal();
    const double padY = style.padding.vertical();
    LaidOutBox child;
    QSizeF childSize(0, 0); // without a child the padding alone
    if (node.child) {
        // The minimum width is handed on to the child only when it starts at the left and the box
        // does not expand. In the other cases the child keeps its natural width, which leaves free
        // space to align it in.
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
        // The free space is what the child leaves inside the padding. A child of 80 centred in a
        // box of 200 with 10 padding on each side starts at 10 + 50 = 60.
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
    // One empty run from the start means there is a last run to look at for the first child.
    std::vector<Run> runs(1);
    for (const Element &child : node.children) {
        LaidOutBox box = layout(child, Constraints::loose(maxWidth));
        Run *run = &runs.back();
        const double needed = run->boxes.empty() ? box.size.width() : run->width + node.options.spacing + box.size.width();
        // The first box of a run is accepted even if it is too wide, since a new run would not
        // help it. With a width of 100, spacing of 10 and boxes of 40, the run grows to 40 and 90;
        // the third would make 140 and starts a new run.
        if (!run->boxes.empty() && needed > maxWidth + 1e-6) {
            runs.emplace_back();
            // Adding a run may move the others in memory, so the pointer is fetched again.
            run = &runs.back();
        }
        // Computed again because the box may have gone into a new run, where no spacing precedes
        // it.
        run->width = run->boxes.empty() ? box.size.width() : run->width + node.options.spacing + box.size.width();
        run->height = std::max(run->height, box.size.height());
        run->boxes.push_back(std::move(box));
    }
    double widest = 0;
    for (const Run &run : runs) {
        widest = std::max(widest, run.width);
    }
    // The runs are aligned within the whole width offered, or within the widest run when there is
    // no limit.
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
        // A child may use the width from its own left edge to the right edge of the stack: at x =
        // 30 in a stack 100 wide, it is offered 70.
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
    // Starting from 1 and only taking minimums is what rules out enlarging. A child of 400 by 100
    // in a space of 200 by 80 needs 0.5 for the width and 0.8 for the height, so 0.5 applies to
    // both and the result is 200 by 50.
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
    // Centres the scaled child. The offset is stored in the child's unscaled coordinates, because
    // assignPageRects() multiplies it by the factor again: a margin of 10 on the page at factor
    // 0.5 is stored as 20.
    child.offset = QPointF((size.width() - child.size.width() * scale) / 2,
                           (size.height() - child.size.height() * scale) / 2) / scale;
    result.children.push_back(std::move(child));
    return result;
}

// Measures all cells first, takes the tallest as the row height and only then places the contents.
// The row needs a cell for every column; cells beyond the last column are not laid out.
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
        // Text must fill its column so that its lines can be aligned across it. Other content
        // keeps its natural width and is moved as a box further down. A negative fixed height
        // means that the row height is not known yet.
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
    // The adjusted elements are kept because stretched cells are laid out a second time from them.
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
            // Stretched content gets the row height without padding: contents of 12 and 30 with 8
            // of vertical padding make a row of 38, and the stretched cell is laid out again at
            // 30.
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

namespace {

// Takes the rows by value because it sets their offsets; heading rows kept for later pages are
// passed as copies.
LaidOutBox stackTableRows(const Element &element, const Constraints &c, double width, std::vector<LaidOutBox> rows) {
    LaidOutBox result = makeBox(element, BoxKind::table, {});
    double y = 0;
    for (LaidOutBox &row : rows) {
        row.offset = {0, y};
        y += row.size.height();
    }
    result.children = std::move(rows);
    result.size = c.constrain({width, y});
    return result;
}

bool isPageBreak(const Element &element) {
    return element.node() && std::holds_alternative<PageBreakNode>(element.node()->value);
}

} // namespace

// Lays out all rows in one piece and lets no row wait for another page. Splitting a table is the
// work of placeTable().
LaidOutBox LayoutEngine::layoutTable(const Element &element, const TableNode &node, const Constraints &c) const {
    const double width = finiteOr(c.maxWidth, c.minWidth);
    const auto widths = columnWidths(node.table, width);
    std::vector<LaidOutBox> rows;
    rows.reserve(node.table.headingRows.size() + node.table.rows.size());
    for (const auto &[list, heading] : {std::pair{&node.table.headingRows, true}, std::pair{&node.table.rows, false}}) {
        for (const TableRow &row : *list) {
            rows.push_back(layoutTableRow(node.table, row, widths, heading));
        }
    }
    return stackTableRows(element, c, width, std::move(rows));
}

// What is still to be placed of one element, handed from page to page. The place functions change
// it as they go, and each uses the fields for its own kind. Measurements that did not fit are kept
// here so that the next page need not repeat them.
struct Remainder {
    enum class Kind { whole, column, table, text };

    Element element; // as given
    Kind kind = Kind::whole;
    bool begun = false; // part of it went on an earlier page

    // whole: its box, measured on a page it did not fit on
    std::optional<LaidOutBox> measured;
    // The stored box is used again only under exactly these constraints.
    Constraints measuredFor;

    // column: the child begun on an earlier page, then the children from `next`
    RemainderPtr partial;
    int next = 0;

    // table: the rows from `nextRow`; the first of them measured on a page it did not fit on
    int nextRow = 0;
    std::optional<LaidOutBox> pendingRow;
    std::vector<LaidOutBox> headings;
    // Negative means that nothing has been measured yet; no real width equals it, so the first
    // page measures the heading rows.
    double rowsWidth = -1;

    // text: the lines from `skip`, shaped once at `shapedWidth`
    int skip = 0;
    // Zero means that all remaining lines belong to the paragraph, as with `keepLines` of the
    // node.
    int keep = 0;
    std::shared_ptr<QTextLayout> shaped;
    double shapedWidth = -1;
};

// The deletion stands here because this is where the type is complete.
void RemainderDeleter::operator()(Remainder *remainder) const { delete remainder; }

// Decides how an element may be split: columns between and inside their children, tables between
// rows, text without a line limit between lines. Everything else, rows and boxes included, goes on
// a page as a whole, even if it contains a column.
RemainderPtr LayoutEngine::remainderOf(const Element &element) {
    RemainderPtr rest(new Remainder);
    rest->element = element;
    if (element.node()) {
        const Node &node = *element.node();
        if (const auto *flex = std::get_if<FlexNode>(&node.value); flex && flex->vertical) {
            rest->kind = Remainder::Kind::column;
        } else if (std::holds_alternative<TableNode>(node.value)) {
            rest->kind = Remainder::Kind::table;
        } else if (const auto *text = std::get_if<TextNode>(&node.value); text && text->options.maxLines == 0) {
            rest->kind = Remainder::Kind::text;
            // The element may itself be a part of a longer paragraph, so counting starts from the
            // lines it already skips.
            rest->skip = text->skipLines;
            rest->keep = text->keepLines;
        }
    }
    return rest;
}

// Places as much as fits in the available height. The step holds the part for this page, if there
// is one, and whether the element is finished; an unfinished remainder is passed in again for the
// next page. `fresh` means that nothing stands above on this page, so content that does not fit is
// an error instead of being moved on.
LayoutEngine::Step LayoutEngine::place(Remainder &rest, const Constraints &c, double available, bool fresh) const {
    switch (rest.kind) {
    case Remainder::Kind::column:
        return placeColumn(rest, std::get<FlexNode>(rest.element.node()->value), c, available, fresh);
    case Remainder::Kind::table:
        return placeTable(rest, std::get<TableNode>(rest.element.node()->value), c, available, fresh);
    case Remainder::Kind::text:
        return placeText(rest, std::get<TextNode>(rest.element.node()->value), c, available, fresh);
    case Remainder::Kind::whole:
        break;
    }
    return placeWhole(rest, c, available, fresh);
}

LayoutEngine::Step LayoutEngine::placeWhole(Remainder &rest, const Constraints &c, double available,
                                            bool fresh) const {
    // A box measured on the previous page is moved out and used, provided the constraints are the
    // same. A different width calls for a new layout.
    LaidOutBox laid = rest.measured && rest.measuredFor == c ? std::move(*rest.measured) : layout(rest.element, c);
    rest.measured.reset();
    if (laid.size.height() <= available + 1e-6) {
        return {Placed{rest.element, std::move(laid)}, true};
    }
    if (fresh) {
        throwTallerThanPage();
    }
    // Kept for the next page, where it will usually be used as it is.
    rest.measured = std::move(laid);
    rest.measuredFor = c;
    return {std::nullopt, false};
}

LayoutEngine::Step LayoutEngine::placeColumn(Remainder &rest, const FlexNode &node, const Constraints &c,
                                             double available, bool fresh) const {
    const CrossAxis cross = node.options.cross.value_or(CrossAxis::stretch);
    // Children are measured with unlimited height; the limit of the page reaches them through the
    // `available` argument of place(). Flexible children therefore take their natural height in a
    // column that is placed this way.
    const Constraints childConstraints{cross == CrossAxis::stretch ? finiteOr(c.maxWidth, 0) : 0, c.maxWidth, 0,
                                       unbounded};
    // Read before the loop changes the flag: it tells whether this page starts with the first
    // child.
    const bool begunBefore = rest.begun;
    const int count = static_cast<int>(node.children.size());
    // What went on this page, after the page breaks skipped at its top (kept only
    // for the case where everything left fits).
    QList<Element> placed;
    std::vector<LaidOutBox> boxes;
    qsizetype skipped = 0;
    // Builds the column for this page. It moves the boxes out, so it can run once and has to be
    // the last thing done before returning.
    const auto part = [&](bool withSkipped) {
        FlexNode headNode = node;
        headNode.children = withSkipped ? placed : placed.mid(skipped);
        std::vector<LaidOutBox> headBoxes;
        if (withSkipped) {
            headBoxes = std::move(boxes);
        } else {
            headBoxes.assign(std::make_move_iterator(boxes.begin() + skipped), std::make_move_iterator(boxes.end()));
        }
        // The element is passed on as given only if the whole column stands on this page.
        // Otherwise a new node lists just the children placed here, so that node and boxes
        // correspond.
        const Element element = withSkipped && !begunBefore ? rest.element : withNode(rest.element, Node{headNode});
        const FlexNode &laidNode = std::get<FlexNode>(element.node()->value);
        const FlexGeometry geometry(laidNode, c);
        if (!geometry.stretch && geometry.cross == CrossAxis::stretch) {
            // Never on a page of finite width; laid out the plain way.
            return Placed{element, layout(element, c)};
        }
        const double used = usedOf(laidNode, geometry, headBoxes);
        const double crossSize = geometry.crossSizeOf(headBoxes);
        return Placed{element, arrangeFlex(element, laidNode, geometry, std::move(headBoxes), used, crossSize)};
    };
    double y = 0;
    while (rest.partial || rest.next < count) {
        RemainderPtr child;
        // A child begun on the previous page comes before the next new one.
        if (rest.partial) {
            child = std::move(rest.partial);
        } else {
            const Element &element = node.children[rest.next];
            ++rest.next;
            rest.begun = true;
            if (isPageBreak(element)) {
                if (placed.size() == skipped && fresh) {
                    // A break at the top of a page makes no empty page.
                    placed.append(element);
                    boxes.push_back(layout(element, childConstraints));
                    ++skipped;
                    continue;
                }
                // The break itself is used up here and appears on neither page; `next` already
                // points to the child behind it.
                return {part(false), rest.next >= count};
            }
            child = remainderOf(element);
        }
        const bool nothingPlaced = placed.size() == skipped;
        // The gap separates children on the same page, so the first one placed has none above it.
        const double gap = nothingPlaced ? 0 : node.options.gap;
        // With 100 available, 60 used and a gap of 10, the child is offered 30. The value can turn
        // negative, in which case nothing with a height fits.
        const double room = available - y - gap;
        // The child is at the top of a page only if the column is too and has placed nothing yet.
        Step step = place(*child, childConstraints, room, fresh && nothingPlaced);
        if (step.head) {
            y += gap + step.head->box.size.height();
            placed.append(std::move(step.head->element));
            boxes.push_back(std::move(step.head->box));
        }
        if (!step.done) {
            // The child keeps its own progress and goes on from there on the next page.
            rest.partial = std::move(child);
            if (placed.size() > skipped) {
                return {part(false), false};
            }
            if (fresh) {
                throwTallerThanPage();
            }
            return {std::nullopt, false};
        }
    }
    return {part(true), true};
}

LayoutEngine::Step LayoutEngine::placeTable(Remainder &rest, const TableNode &node, const Constraints &c,
                                            double available, bool fresh) const {
    const Table &table = node.table;
    const double width = finiteOr(c.maxWidth, c.minWidth);
    const auto widths = columnWidths(table, width);
    if (rest.rowsWidth != width) {
        // Rows measured at another width do not serve.
        rest.rowsWidth = width;
        rest.pendingRow.reset();
        rest.headings.clear();
        for (const TableRow &row : table.headingRows) {
            rest.headings.push_back(layoutTableRow(table, row, widths, true));
        }
    }
    // Rows are measured one at a time up to the first that does not fit; that one
    // waits, laid out, for the next page.
    std::vector<LaidOutBox> rows = rest.headings;
    double y = 0;
    for (const LaidOutBox &heading : rows) {
        y += heading.size.height();
    }
    const int count = static_cast<int>(table.rows.size());
    int fitting = 0;
    bool overflow = false;
    for (int index = rest.nextRow; index < count; ++index) {
        LaidOutBox row;
        if (index == rest.nextRow && rest.pendingRow) {
            row = std::move(*rest.pendingRow);
            rest.pendingRow.reset();
        } else {
            row = layoutTableRow(table, table.rows[index], widths, false);
        }
        y += row.size.height();
        // With headings of 20, rows of 30 and 100 available, two rows end at 80 and the third
        // would end at 110. It is stored, already laid out, as the first row of the next page.
        if (y > available + 1e-6) {
            rest.pendingRow = std::move(row);
            overflow = true;
            break;
        }
        rows.push_back(std::move(row));
        ++fitting;
    }
    if (!overflow && rest.nextRow == count && y > available + 1e-6) {
        overflow = true; // the heading rows alone do not fit
    }
    if (!overflow) {
        Element element = rest.element;
        // If earlier pages took some rows, the node is replaced by one with the remaining rows,
        // and the headings stay in it. A table that fits at once keeps its original element.
        if (rest.begun) {
            TableNode tail = node;
            tail.table.rows = table.rows.mid(rest.nextRow);
            element = withNode(rest.element, Node{std::move(tail)});
        }
        rest.nextRow = count;
        LaidOutBox box = stackTableRows(element, c, width, std::move(rows));
        return {Placed{std::move(element), std::move(box)}, true};
    }
    // Headings are not placed without a row below them; the whole table waits for the next page,
    // and its measured first row waits with it.
    if (fitting == 0) {
        if (fresh) {
            throwTallerThanPage();
        }
        return {std::nullopt, false};
    }
    TableNode head = node;
    head.table.rows = table.rows.mid(rest.nextRow, fitting);
    const Element element = withNode(rest.element, Node{std::move(head)});
    // From here on `nextRow` is the index of the stored row, which is how the next call recognises
    // it.
    rest.nextRow += fitting;
    rest.begun = true;
    LaidOutBox box = stackTableRows(element, c, width, std::move(rows));
    return {Placed{element, std::move(box)}, false};
}

LayoutEngine::Step LayoutEngine::placeText(Remainder &rest, const TextNode &node, const Constraints &c,
                                           double available, bool fresh) const {
    const double width = std::isfinite(c.maxWidth) ? c.maxWidth : widthForUnbounded;
    if (!rest.shaped || rest.shapedWidth != width) {
        // Lines do not depend on where the paragraph starts: shaped once for all its pages.
        rest.shaped = shape(node, static_cast<int>(paragraphText(node.runs).size()), false, width);
        rest.shapedWidth = width;
    }
    const auto partOf = [&](int skip, int keep) {
        // A paragraph that was not split keeps its original element.
        if (!rest.begun && skip == node.skipLines && keep == node.keepLines) {
            return rest.element;
        }
        TextNode part = node;
        part.skipLines = skip;
        part.keepLines = keep;
        return withNode(rest.element, Node{std::move(part)});
    };
    const Element current = partOf(rest.skip, rest.keep);
    // All remaining lines are arranged first, as if there were room for them; their positions then
    // show where to cut.
    LaidOutBox laid = textBox(current, std::get<TextNode>(current.node()->value), c, rest.shaped, false);
    if (laid.size.height() <= available + 1e-6) {
        return {Placed{current, std::move(laid)}, true};
    }
    std::vector<double> bottoms;
    bottoms.reserve(laid.lines->visible.size());
    for (int index : laid.lines->visible) {
        const QTextLine line = laid.lines->layout->lineAt(index);
        bottoms.push_back(line.y() + line.height());
    }
    // Lines of 12 points end at 12, 24 and 36, so 30 available points take two of them.
    const int fitting = partsWithin(bottoms, available);
    if (fitting == 0) {
        if (fresh) {
            throwTallerThanPage();
        }
        return {std::nullopt, false};
    }
    const Element head = partOf(rest.skip, fitting);
    LaidOutBox box = textBox(head, std::get<TextNode>(head.node()->value), c, rest.shaped, false);
    rest.skip += fitting;
    // Zero stands for "no limit" and has to stay zero. Otherwise the lines just placed are taken
    // off: 5 to keep and 2 placed leave 3.
    rest.keep = rest.keep > 0 ? rest.keep - fitting : 0;
    rest.begun = true;
    return {Placed{head, std::move(box)}, false};
}

} // namespace ledgra::pdf
