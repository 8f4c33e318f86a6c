#pragma once

#include "features/documents/infrastructure/pdf/pdf_element.h"
#include "features/documents/infrastructure/pdf/pdf_fonts.h"
#include "features/documents/infrastructure/pdf/pdf_layout.h"

#include <QHash>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

// Internal to the PDF engine: the layout pass and the paint pass share these.
namespace ledgra::pdf {

struct TextLines {
    // Shared by the parts of a paragraph that continues over pages: each part
    // positions and draws only its own lines.
    std::shared_ptr<QTextLayout> layout;
    std::vector<int> visible; // indexes of the drawn lines
    QString text;
};

struct Constraints {
    double minWidth = 0;
    double maxWidth = unbounded;
    double minHeight = 0;
    double maxHeight = unbounded;

    static Constraints loose(double width, double height = unbounded) { return {0, width, 0, height}; }
    static Constraints tightWidth(double width, double maxHeight = unbounded) {
        return {width, width, 0, maxHeight};
    }
    QSizeF constrain(const QSizeF &size) const;
    // For elements of an explicit size: the maximum still limits them, the minimum does not stretch them.
    QSizeF constrainFixed(const QSizeF &size) const;
    bool operator==(const Constraints &) const = default;
};

// What is left of an element that flows over pages, with what was measured of it
// and not yet placed, so that nothing is laid out twice.
struct Remainder;

struct RemainderDeleter {
    void operator()(Remainder *remainder) const;
};
using RemainderPtr = std::unique_ptr<Remainder, RemainderDeleter>;

class LayoutEngine {
public:
    explicit LayoutEngine(const FontSet &fonts);

    LaidOutBox layout(const Element &element, const Constraints &constraints) const;

    // The part of an element put on one page, laid out at the constraints it was placed with.
    struct Placed {
        Element element;
        LaidOutBox box;
    };
    struct Step {
        std::optional<Placed> head; // absent: the element moves on to the next page whole
        bool done = false; // nothing of the element is left
    };
    static RemainderPtr remainderOf(const Element &element);
    // Puts on this page what of the rest fits in `available` height and keeps the
    // rest, with what was measured of it, for the next page. `fresh`: nothing
    // stands above on this page, so an element that cannot be split and does not
    // fit is a layout error rather than a move to the next page.
    Step place(Remainder &rest, const Constraints &constraints, double available, bool fresh) const;

private:
    LaidOutBox layoutText(const Element &element, const TextNode &node, const Constraints &c) const;
    LaidOutBox shapeText(const Element &element, const TextNode &node, const Constraints &c) const;
    LaidOutBox layoutFlex(const Element &element, const FlexNode &node, const Constraints &c) const;
    LaidOutBox layoutBox(const Element &element, const BoxNode &node, const Constraints &c) const;
    LaidOutBox layoutWrap(const Element &element, const WrapNode &node, const Constraints &c) const;
    LaidOutBox layoutStack(const Element &element, const StackNode &node, const Constraints &c) const;
    LaidOutBox layoutScaleDown(const Element &element, const ScaleDownNode &node, const Constraints &c) const;
    LaidOutBox layoutTable(const Element &element, const TableNode &node, const Constraints &c) const;
    LaidOutBox layoutTableRow(const Table &table, const TableRow &row, const std::vector<double> &widths,
                              bool heading) const;
    std::unique_ptr<QTextLayout> shape(const TextNode &node, int characters, bool ellipsis,
                                       double width) const;
    // The box of a paragraph from its shaped lines, which it positions.
    LaidOutBox textBox(const Element &element, const TextNode &node, const Constraints &c,
                       std::shared_ptr<QTextLayout> shaped, bool elided) const;
    Step placeColumn(Remainder &rest, const FlexNode &node, const Constraints &c, double available,
                     bool fresh) const;
    Step placeTable(Remainder &rest, const TableNode &node, const Constraints &c, double available,
                    bool fresh) const;
    Step placeText(Remainder &rest, const TextNode &node, const Constraints &c, double available,
                   bool fresh) const;
    Step placeWhole(Remainder &rest, const Constraints &c, double available, bool fresh) const;

    // The faces of the set, made once per document: a font shared by every paragraph keeps its resolved engine.
    const QFont &fontOf(Typeface typeface, double size, bool bold, bool italic, std::optional<bool> underline) const;

    struct ShapedText {
        std::shared_ptr<const TextLines> lines;
        QSizeF size;
    };

    const FontSet &m_fonts;
    // Paragraphs of the same text, style and constraints (prices, dates, labels
    // repeated down a table) are shaped once per document; their lines sit at the
    // same places in every box that shows them.
    mutable QHash<QByteArray, ShapedText> m_shapedTexts;
    mutable QHash<QByteArray, QFont> m_fontCache;
};

void assignPageRects(LaidOutBox &box, const QPointF &parentOrigin, double parentScale);

// The paint pass, in points with the origin at the top left of the page.
void paintBox(QPainter &painter, const LaidOutBox &box);

// The painter opacity that marks multiply-blended content; the writer turns its
// graphics state into a multiply blend mode when it finishes the file.
inline constexpr int multiplyMarkerAlpha = 254;

[[noreturn]] void throwTallerThanPage();

} // namespace ledgra::pdf
