/*
 * Builds the elements a page is described with. Each builder packs its arguments into one kind of
 * node behind a shared pointer to const, so an element can be reused in several places without one
 * use changing another. Containers take finished child elements, which is how a page becomes a
 * tree. Input that can be checked here, such as table rows, image bytes or QR text, throws while
 * the element is built. The parser at the end turns SVG path data into a QPainterPath, the type
 * vectorPath takes.
 */
#include "features/documents/infrastructure/pdf/pdf_element.h"

#include "core/domain/ledgra_errors.h"

#include <QBuffer>
#include <QImageReader>

#include <qrencode.h>

namespace ledgra::pdf {
namespace {

template <typename T> Element make(T value) {
    return Element(std::make_shared<const Node>(Node{std::move(value)}));
}

} // namespace

// A plain colour wins over a gradient, and with neither nothing is filled. Gradient ends are
// fractions of the box: from x 0 to x 1 on a box whose left is 10 and width 200, the gradient runs
// from 10 to 210.
QBrush Paint::brushFor(const QRectF &box) const {
    if (m_color) {
        return QBrush(*m_color);
    }
    if (!m_gradient) {
        return Qt::NoBrush;
    }
    QLinearGradient gradient(box.left() + m_gradient->from.x() * box.width(),
                             box.top() + m_gradient->from.y() * box.height(),
                             box.left() + m_gradient->to.x() * box.width(),
                             box.top() + m_gradient->to.y() * box.height());
    for (const auto &[at, color] : m_gradient->stops) {
        gradient.setColorAt(at, color);
    }
    return QBrush(gradient);
}

// Makes one run that repeats the style's bold, italic and underline, since runs carry their own
// flags. Going through richText also applies its line check.
Element text(const QString &content, const TextStyle &style, const ParagraphOptions &options) {
    return richText({TextRun{content, style.bold, style.italic, style.underline}}, style, options);
}

Element richText(const QList<TextRun> &runs, const TextStyle &style, const ParagraphOptions &options) {
    // Zero is let through; only negative counts throw.
    if (options.maxLines < 0) {
        throw ArgumentException(QStringLiteral("Nombre de lignes invalide."), QStringLiteral("maxLines"),
                                QString::number(options.maxLines));
    }
    return make(TextNode{runs, style, options});
}

// Columns and rows share one node type; the leading flag is true for the vertical one.
Element column(const QList<Element> &children, const FlexOptions &options) {
    return make(FlexNode{true, children, options});
}

Element row(const QList<Element> &children, const FlexOptions &options) {
    return make(FlexNode{false, children, options});
}

Element box(const Element &child, const BoxStyle &style) { return make(BoxNode{child, style}); }

Element emptyBox(const BoxStyle &style) { return make(BoxNode{std::nullopt, style}); }

Element sized(double width, double height, const Element &child) {
    BoxStyle style;
    style.width = width;
    style.height = height;
    return box(child, style);
}

Element aligned(HAlign align, const Element &child) {
    BoxStyle style;
    style.align = align;
    style.expand = true;
    return box(child, style);
}

Element verticalGap(double height) { return make(SpaceNode{0, height}); }

Element horizontalGap(double width) { return make(SpaceNode{width, 0}); }

Element flexibleSpace(double ratio) { return make(SpaceNode{0, 0}).withFlex(ratio); }

Element rule(double height, double thickness, const QColor &color) {
    return make(RuleNode{height, thickness, color});
}

Element wrap(const QList<Element> &children, const WrapOptions &options) {
    return make(WrapNode{children, options});
}

Element stack(const QSizeF &size, const QList<Positioned> &children, bool clip) {
    return make(StackNode{size, children, clip});
}

Element scaleDown(const Element &child) { return make(ScaleDownNode{child}); }

Element pageBreak() { return make(PageBreakNode{}); }

Element customPaint(const QSizeF &preferred, PaintFunction paint) {
    return make(CustomPaintNode{preferred, std::move(paint)});
}

// Headings and body rows meet the same rule of one cell per column: with three columns, a row of
// two cells throws and reports 2.
Element table(const Table &value) {
    for (const auto &rows : {value.headingRows, value.rows}) {
        for (const TableRow &row : rows) {
            if (row.cells.size() != value.columns.size()) {
                throw ArgumentException(QStringLiteral("Ligne de tableau incomplète."), QStringLiteral("cells"),
                                        QString::number(row.cells.size()));
            }
        }
    }
    for (const TableColumn &column : value.columns) {
        // The negated test refuses NaN along with zero and negative ratios.
        if (!(column.ratio > 0)) {
            throw ArgumentException(QStringLiteral("Largeur de colonne invalide."), QStringLiteral("ratio"),
                                    QString::number(column.ratio));
        }
    }
    return make(TableNode{value});
}

// Decodes at once, so unreadable bytes fail here and not during painting.
Element image(const QByteArray &bytes, const ImageOptions &options) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the image, such as the EXIF flag of a photo.
    reader.setAutoTransform(true);
    QImage decoded = reader.read();
    if (decoded.isNull()) {
        throw FormatException(QStringLiteral("Image du document illisible."));
    }
    return make(ImageNode{std::move(decoded), options});
}

Element qrCode(const QString &content, double size, const QColor &color) {
    const QByteArray utf8 = content.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the bytes. It returns null
    // when they do not fit, and the unique_ptr frees the code on every way out, exceptions
    // included.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) {
        throw ArgumentException(QStringLiteral("Texte trop long pour un code QR."), QStringLiteral("text"));
    }
    const int width = code->width;
    std::vector<std::vector<bool>> modules(width, std::vector<bool>(width));
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            // The library stores one byte per module, row after row; the lowest bit means dark and
            // the others are masked off.
            modules[y][x] = (code->data[y * width + x] & 1) != 0;
        }
    }
    return make(QrNode{std::move(modules), size, color});
}

Element vectorPath(const QPainterPath &path, const QRectF &viewBox, const Stroke &stroke, const QSizeF &size) {
    return make(PathNode{path, viewBox, stroke, size});
}

Element multiply(const Element &child) { return make(MultiplyNode{child}); }

// Each turn of the loop reads one set of arguments. A set without a letter repeats the previous
// command, so "L1 1 2 2" draws two lines. Arcs and unknown letters throw, and empty text gives an
// empty path.
QPainterPath parseSvgPathData(const QString &data) {
    QPainterPath path;
    int at = 0;
    const auto fail = [] { return FormatException(QStringLiteral("Tracé vectoriel invalide.")); };
    const auto skipSeparators = [&] {
        while (at < data.size() && (data[at].isSpace() || data[at] == u',')) {
            ++at;
        }
    };
    // Stops at the first character that cannot continue the number, so separators may be missing:
    // "10-5" gives 10 and -5, "1.5.5" gives 1.5 and 0.5. A lone sign fails in the conversion.
    const auto number = [&]() -> double {
        skipSeparators();
        const int start = at;
        if (at < data.size() && (data[at] == u'-' || data[at] == u'+')) {
            ++at;
        }
        bool seenDot = false;
        while (at < data.size() && (data[at].isDigit() || (data[at] == u'.' && !seenDot))) {
            seenDot = seenDot || data[at] == u'.';
            ++at;
        }
        if (at < data.size() && (data[at] == u'e' || data[at] == u'E')) {
            ++at;
            if (at < data.size() && (data[at] == u'-' || data[at] == u'+')) {
                ++at;
            }
            while (at < data.size() && data[at].isDigit()) {
                ++at;
            }
        }
        bool ok = false;
        const double value = data.mid(start, at - start).toDouble(&ok);
        if (!ok) {
            throw fail();
        }
        return value;
    };
    const auto hasNumber = [&] {
        skipSeparators();
        return at < data.size() && (data[at].isDigit() || data[at] == u'-' || data[at] == u'+' || data[at] == u'.');
    };
    QChar command;
    QPointF current;
    QPointF start;
    QPointF lastControl;
    QChar lastCommand;
    while (true) {
        skipSeparators();
        if (at >= data.size()) {
            break;
        }
        if (data[at].isLetter()) {
            command = data[at++];
        } else if (command.isNull() || command.toUpper() == u'Z') {
            // Numbers need a command that takes arguments, so they can neither open the data nor
            // follow Z.
            throw fail();
        }
        const bool relative = command.isLower();
        // Fixed before the arguments are read: the three points of a lower-case c are all relative
        // to the curve's start, not to one another.
        const QPointF base = relative ? current : QPointF();
        const auto point = [&] {
            const double x = number();
            const double y = number();
            return base + QPointF(x, y);
        };
        switch (command.toUpper().unicode()) {
        case 'M':
            current = start = point();
            path.moveTo(current);
            command = relative ? QChar(u'l') : QChar(u'L'); // further pairs are line segments
            break;
        case 'L':
            current = point();
            path.lineTo(current);
            break;
        case 'H':
            current.setX((relative ? current.x() : 0) + number());
            path.lineTo(current);
            break;
        case 'V':
            current.setY((relative ? current.y() : 0) + number());
            path.lineTo(current);
            break;
        case 'C':
        case 'S': {
            // A smooth curve starts with the reflection of the previous curve's last control point.
            const bool follows = lastCommand.toUpper() == u'C' || lastCommand.toUpper() == u'S';
            // With current (10, 0) and last control point (8, -4), the reflection is (12, 4).
            // After a command of another kind lastControl is out of date, so the current point
            // serves as the control point.
            const QPointF c1 = command.toUpper() == u'C' ? point() : follows ? 2 * current - lastControl : current;
            const QPointF c2 = point();
            const QPointF end = point();
            path.cubicTo(c1, c2, end);
            lastControl = c2;
            current = end;
            break;
        }
        case 'Q':
        case 'T': {
            // The same rule for quadratic curves, but only after Q or T: a control point left by a
            // cubic curve does not count.
            const bool follows = lastCommand.toUpper() == u'Q' || lastCommand.toUpper() == u'T';
            const QPointF c = command.toUpper() == u'Q' ? point() : follows ? 2 * current - lastControl : current;
            const QPointF end = point();
            path.quadTo(c, end);
            lastControl = c;
            current = end;
            break;
        }
        case 'Z':
            path.closeSubpath();
            // Back to the point set by the last M, from which a following relative command counts.
            current = start;
            break;
        default:
            throw fail();
        }
        lastCommand = command;
        if (command.toUpper() == u'Z' && hasNumber()) {
            throw fail();
        }
    }
    return path;
}

} // namespace ledgra::pdf
