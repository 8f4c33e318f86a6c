#include "features/stock/presentation/stock_product_status_badge.h"

#include "core/theme/ledgra_theme.h"

#include <QEvent>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

QString rgba(QColor color, qreal alpha) {
    return u"rgba(%1, %2, %3, %4)"_s.arg(color.red()).arg(color.green()).arg(color.blue()).arg(int(alpha * 255));
}

} // namespace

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
    : QLabel(parent), m_active(active) {
    setObjectName(u"stock-product-status"_s);
    setTextFormat(Qt::PlainText);
    setText(!active ? u"Statut inconnu"_s : *active ? u"Actif"_s : u"Inactif"_s);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    restyle();
}

void StockProductStatusBadge::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        restyle();
    }
}

void StockProductStatusBadge::restyle() {
    const bool dark = LedgraTheme::isDark(palette());
    m_color = statusColor(m_active, dark).value_or(palette().color(QPalette::PlaceholderText));
    const QString sheet = u"QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 10px;"
                          u" padding: 2px 10px; }"_s.arg(m_color.name(), rgba(m_color, 0.10), rgba(m_color, 0.45));
    if (styleSheet() != sheet) {
        setStyleSheet(sheet);
    }
}

} // namespace ledgra
