/*
 * Draws a product's status as a pill-shaped badge. The text and the status are fixed at
 * construction, while the colour is worked out again at each paint, so a change of palette between
 * light and dark shows without further calls.
 */
#include "features/stock/presentation/stock_product_status_badge.h"

#include "core/theme/ledgra_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kPaddingX = 8;
constexpr int kPaddingY = 3;
} // namespace

// An unknown status gives no colour, and color() then takes the palette's placeholder colour
// instead.
std::optional<QColor> StockProductStatusBadge::statusColor(std::optional<bool> active, bool dark) {
    if (!active) {
        return std::nullopt;
    }
    if (*active) {
        return dark ? QColor(0x90, 0xCA, 0xF9) : QColor(0x19, 0x76, 0xD2);
    }
    return dark ? QColor(0xEF, 0x9A, 0x9A) : QColor(0xD3, 0x2F, 0x2F);
}

StockProductStatusBadge::StockProductStatusBadge(std::optional<bool> active, QWidget *parent)
    : QWidget(parent), m_active(active),
      m_text(!active ? u"Statut inconnu"_s : *active ? u"Actif"_s : u"Inactif"_s) {
    setObjectName(u"stock-product-status"_s);
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    QFont small = font();
    small.setPixelSize(12);
    // Set on the widget itself, so sizeHint measures with the same 12-pixel font that paintEvent
    // draws with.
    setFont(small);
}

QColor StockProductStatusBadge::color() const {
    return statusColor(m_active, LedgraTheme::isDark(palette())).value_or(palette().color(QPalette::PlaceholderText));
}

QSize StockProductStatusBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    // A text 30 wide and 14 high gives a badge of 46 by 20.
    return {metrics.horizontalAdvance(m_text) + 2 * kPaddingX, metrics.height() + 2 * kPaddingY};
}

void StockProductStatusBadge::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = color();
    QColor fill = ink;
    fill.setAlphaF(0.10);
    QColor border = ink;
    border.setAlphaF(0.45);
    // A badge 20 high has a box 19 high and so a corner radius of 9.5, which makes the ends half
    // circles. The inset keeps the one-pixel border within the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(path, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
    painter.setPen(ink);
    // A column narrower than the badge cuts the text, never the frame.
    const QRect inner = rect().adjusted(kPaddingX, 0, -kPaddingX, 0);
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, inner.width()));
}

} // namespace ledgra
