#pragma once

#include "features/documents/infrastructure/pdf/pdf_fonts.h"
#include "features/documents/infrastructure/pdf/pdf_style.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QSizeF>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QPainter;

// Immutable descriptions of page content, built by code and shared freely.
// The layout pass turns them into positioned boxes; the paint pass draws those.
namespace ledgra::pdf {

inline constexpr double unbounded = std::numeric_limits<double>::infinity();

struct Node;

class Element {
public:
    Element() = default; // an empty box of no size
    explicit Element(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

    // Share of the free space along a row or column; 0 keeps the natural size.
    Element withFlex(double ratio) const { auto copy = *this; copy.m_flex = ratio; return copy; }
    // A name under which tests and callers find the laid-out box.
    Element withTag(QString tag) const { auto copy = *this; copy.m_tag = std::move(tag); return copy; }

    double flex() const { return m_flex; }
    const QString &tag() const { return m_tag; }
    const std::shared_ptr<const Node> &node() const { return m_node; }

private:
    std::shared_ptr<const Node> m_node;
    double m_flex = 0;
    QString m_tag;
};

struct TextRun {
    QString text{};
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// A paragraph continues on the next page between two lines, except one with a
// line limit, which stays whole.
struct ParagraphOptions {
    HAlign align = HAlign::left;
    int maxLines = 0; // 0: no limit; otherwise the last kept line ends with "…"
    double lineSpacing = 0; // extra space between lines
};

struct FlexOptions {
    double gap = 0;
    MainAxis main = MainAxis::start;
    std::optional<CrossAxis> cross = std::nullopt; // columns stretch, rows align to the top by default
};

struct BoxStyle {
    Insets padding{};
    Paint fill{};
    Borders borders{};
    double radius = 0; // rounds the fill, a uniform border and clips the child
    std::optional<double> width = std::nullopt;
    std::optional<double> height = std::nullopt;
    std::optional<double> maxWidth = std::nullopt;
    std::optional<double> maxHeight = std::nullopt;
    HAlign align = HAlign::left;
    VAlign verticalAlign = VAlign::top;
    // Fill the width offered instead of shrinking to the child.
    bool expand = false;
};

struct WrapOptions {
    double spacing = 0;
    double runSpacing = 0;
    HAlign align = HAlign::left;
};

struct Positioned {
    Element child{};
    QPointF topLeft{};
};

enum class ImageFit { contain, cover };

struct ImageOptions {
    double width = 0;
    double height = 0;
    ImageFit fit = ImageFit::contain;
    double radius = 0;
};

struct Stroke {
    QColor color = Qt::black;
    double width = 1;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
};

struct TableColumn {
    double ratio = 1;
    HAlign headingAlign = HAlign::left;
    VAlign headingVerticalAlign = VAlign::top;
    HAlign cellAlign = HAlign::left;
    VAlign cellVerticalAlign = VAlign::top;
};

struct TableCell {
    Element content{};
    Paint fill{}; // over the row's fill
};

struct TableRow {
    QList<TableCell> cells{};
    Paint fill{}; // one area across the row, so a gradient spans the table
};

struct TableStyle {
    Insets padding{};
    Borders outer{};
    BorderSide innerHorizontal{};
    BorderSide innerVertical{};
};

struct Table {
    QList<TableColumn> columns{};
    QList<TableRow> headingRows{}; // repeated at the top of every continuation page
    QList<TableRow> rows{}; // never split across pages
    TableStyle style{};
};

struct PaintContext {
    QPainter &painter;
    QRectF box;
};
using PaintFunction = std::function<void(const PaintContext &)>;

// ---- node descriptions (read by the layout and paint passes) ----

struct TextNode {
    QList<TextRun> runs;
    TextStyle style;
    ParagraphOptions options;
    int skipLines = 0; // set when a paragraph continues on the next page
    int keepLines = 0; // set for the part kept on a page (no ellipsis)
};
struct FlexNode {
    bool vertical = true;
    QList<Element> children;
    FlexOptions options;
};
struct BoxNode {
    std::optional<Element> child;
    BoxStyle style;
};
struct SpaceNode {
    double width = 0;
    double height = 0;
};
struct RuleNode {
    double height = 0;
    double thickness = 0;
    QColor color;
};
struct WrapNode {
    QList<Element> children;
    WrapOptions options;
};
struct StackNode {
    QSizeF size;
    QList<Positioned> children;
    bool clip = true;
};
struct ScaleDownNode {
    Element child;
};
struct PageBreakNode {};
struct CustomPaintNode {
    QSizeF preferred;
    PaintFunction paint;
};
struct TableNode {
    Table table;
};
struct ImageNode {
    QImage image;
    ImageOptions options;
};
struct QrNode {
    std::vector<std::vector<bool>> modules;
    double size = 0;
    QColor color;
};
struct PathNode {
    QPainterPath path;
    QRectF viewBox;
    Stroke stroke;
    QSizeF size;
};
struct MultiplyNode {
    Element child;
};

struct Node {
    std::variant<TextNode, FlexNode, BoxNode, SpaceNode, RuleNode, WrapNode, StackNode, ScaleDownNode,
                 PageBreakNode, CustomPaintNode, TableNode, ImageNode, QrNode, PathNode, MultiplyNode>
        value;
};

// ---- building ----

Element text(const QString &text, const TextStyle &style, const ParagraphOptions &options = {});
// Runs take the style's face, size and paint; each run sets its own weight, slant and underline.
Element richText(const QList<TextRun> &runs, const TextStyle &style, const ParagraphOptions &options = {});

Element column(const QList<Element> &children, const FlexOptions &options = {});
Element row(const QList<Element> &children, const FlexOptions &options = {});
Element box(const Element &child, const BoxStyle &style);
Element emptyBox(const BoxStyle &style);
Element sized(double width, double height, const Element &child);
// Takes the whole width offered and places the child in it.
Element aligned(HAlign align, const Element &child);
Element verticalGap(double height);
Element horizontalGap(double width);
// Free space along a row or column, shared by ratio.
Element flexibleSpace(double ratio = 1);
// A band of the given height with a horizontal line centred in it.
Element rule(double height, double thickness, const QColor &color);
Element wrap(const QList<Element> &children, const WrapOptions &options = {});
// Children at fixed places in a box of the given size; width unbounded takes the width offered.
Element stack(const QSizeF &size, const QList<Positioned> &children, bool clip = true);
// Lays the child out at its natural size and shrinks it (never enlarges it) to fit.
Element scaleDown(const Element &child);
Element pageBreak();
// Preferred size, kept within what the layout offers.
Element customPaint(const QSizeF &preferred, PaintFunction paint);
Element table(const Table &table);
// PNG or JPEG bytes; raises FormatException when they do not decode.
Element image(const QByteArray &bytes, const ImageOptions &options);
// A QR code of the UTF-8 text, drawn as vector modules without quiet zone.
Element qrCode(const QString &text, double size, const QColor &color = Qt::black);
// A stroked path in its own view box, fitted and centred in the given size.
Element vectorPath(const QPainterPath &path, const QRectF &viewBox, const Stroke &stroke, const QSizeF &size);
// The child's colours multiply with what lies beneath (white becomes see-through).
// Draw multiplied content in opaque colours: its translucency is not kept.
Element multiply(const Element &child);

// SVG path data (M, L, H, V, C, S, Q, T, Z, absolute and relative) to a path.
// Raises FormatException on anything else.
QPainterPath parseSvgPathData(const QString &data);

} // namespace ledgra::pdf
