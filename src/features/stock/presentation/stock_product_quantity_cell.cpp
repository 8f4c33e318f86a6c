/*
 * Draws a formatted quantity, or a text for an unknown one, and acts as a button just when it was
 * given a tap action. That action decides the focus, the tooltip, the padding and the pencil, so
 * sizeHint and paintEvent both test it and must use the same distances.
 */
#include "features/stock/presentation/stock_product_quantity_cell.h"

#include "core/formatters/stock_quantity_formatter.h"
#include "core/presentation/ledgra_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

StockProductQuantityCell::StockProductQuantityCell(bool known, qint64 milliunits, std::function<void()> tap,
                                                   QWidget *parent)
    : QAbstractButton(parent), m_tap(std::move(tap)) {
    setObjectName(u"stock-product-quantity"_s);
    setText(known ? formatStockQuantity(milliunits) : u"Non renseignée"_s);
    if (m_tap) {
        const QString hint = known ? u"Corriger la quantité comptée"_s : u"Saisir la quantité initiale"_s;
        setToolTip(hint);
        setAccessibleName(hint);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QAbstractButton::clicked, this, [this] {
            // Runs a copy, so the callable stays alive even if the tap leads to this cell, and
            // m_tap with it, being destroyed.
            const auto tapped = m_tap;
            tapped();
        });
    } else {
        setAccessibleName(text());
        setFocusPolicy(Qt::NoFocus);
        // Without an action the cell lets the mouse through to the widget beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize StockProductQuantityCell::sizeHint() const {
    const QFontMetrics metrics(font());
    // A tappable text 40 wide takes 40 + 16 + 8 + 18 = 82 pixels: text from 8, pencil from 56 to
    // 74, then 8 of padding.
    int width = metrics.horizontalAdvance(text()) + (m_tap ? 2 * 8 + kGap + kIconSize : 0);
    return {width, qMax(metrics.height(), kIconSize) + (m_tap ? 12 : 0)};
}

void StockProductQuantityCell::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRect area = rect();
    if (m_tap) {
        if (underMouse() || hasFocus() || isDown()) {
            QColor hover = palette().color(QPalette::Highlight);
            hover.setAlphaF(isDown() ? 0.16 : 0.08);
            QPainterPath path;
            path.addRoundedRect(QRectF(area), 8, 8);
            painter.fillPath(path, hover);
        }
        area.adjust(8, 0, -8, 0);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    painter.drawText(QRect(area.left(), area.top(), textWidth, area.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
    if (m_tap) {
        // In a cell 30 high, center().y() is 14, so the icon starts at 14 - 9 + 1 = 6 and has 6
        // pixels free above and below.
        const QRect icon(area.left() + textWidth + kGap, area.center().y() - kIconSize / 2 + 1, kIconSize, kIconSize);
        ledgraIcon(u"edit"_s, palette().color(QPalette::Highlight)).paint(&painter, icon);
    }
}

} // namespace ledgra
