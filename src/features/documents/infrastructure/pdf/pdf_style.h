#pragma once

#include <QBrush>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <utility>

// Shared value types of the PDF box layout. Every size is a PDF point (1/72 in).
namespace ledgra::pdf {

inline constexpr double pointsPerMillimetre = 72.0 / 25.4;
constexpr double millimetres(double mm) { return mm * pointsPerMillimetre; }

// Pages taller than this are refused: viewers and printers misbehave beyond it.
inline constexpr double maximumPageHeight = 10000.0;

struct Insets {
    double top = 0;
    double right = 0;
    double bottom = 0;
    double left = 0;

    static Insets all(double value) { return {value, value, value, value}; }
    static Insets symmetric(double horizontal, double vertical) {
        return {vertical, horizontal, vertical, horizontal};
    }
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }
    bool operator==(const Insets &) const = default;
};

// A linear gradient whose end points are fractions of the painted box, so one
// description serves boxes of any size.
struct LinearGradient {
    QPointF from{0, 0};
    QPointF to{1, 0};
    QList<std::pair<double, QColor>> stops;

    static LinearGradient leftToRight(const QColor &start, const QColor &end) {
        return {{0, 0}, {1, 0}, {{0.0, start}, {1.0, end}}};
    }
    static LinearGradient topToBottom(const QColor &top, const QColor &bottom) {
        return {{0, 0}, {0, 1}, {{0.0, top}, {1.0, bottom}}};
    }
    bool operator==(const LinearGradient &) const = default;
};

// What fills an area or glyphs: nothing, a solid colour or a linear gradient.
class Paint {
public:
    Paint() = default;
    static Paint solid(const QColor &color) { return Paint(color, std::nullopt); }
    static Paint gradient(const LinearGradient &gradient) { return Paint(std::nullopt, gradient); }

    bool isNone() const { return !m_color && !m_gradient; }
    const std::optional<QColor> &color() const { return m_color; }
    const std::optional<LinearGradient> &linearGradient() const { return m_gradient; }
    QBrush brushFor(const QRectF &box) const;
    bool operator==(const Paint &) const = default;

private:
    Paint(std::optional<QColor> color, std::optional<LinearGradient> gradient)
        : m_color(std::move(color)), m_gradient(std::move(gradient)) {}
    std::optional<QColor> m_color;
    std::optional<LinearGradient> m_gradient;
};

struct BorderSide {
    double width = 0;
    QColor color = Qt::black;

    bool visible() const { return width > 0 && color.alpha() > 0; }
    bool operator==(const BorderSide &) const = default;
};

struct Borders {
    BorderSide top;
    BorderSide right;
    BorderSide bottom;
    BorderSide left;

    static Borders all(double width, const QColor &color) {
        const BorderSide side{width, color};
        return {side, side, side, side};
    }
    bool any() const { return top.visible() || right.visible() || bottom.visible() || left.visible(); }
    bool operator==(const Borders &) const = default;
};

enum class HAlign { left, center, right };
enum class VAlign { top, center, bottom, stretch };
enum class MainAxis { start, center, end, spaceBetween };
enum class CrossAxis { start, center, end, stretch };

} // namespace ledgra::pdf
