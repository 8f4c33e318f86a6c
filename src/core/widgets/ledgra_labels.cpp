/*
 * Builds plain-text labels from a set of options and paints icon badges in the palette's highlight
 * colour. The label options are applied one by one, and those left unset keep QLabel's own
 * defaults.
 */
#include "core/widgets/ledgra_labels.h"

#include "core/presentation/ledgra_icons.h"

#include <QPainter>

namespace ledgra {

QLabel *ledgraPlainLabel(const QString &text, QWidget *parent, const LedgraLabelOptions &options) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(options.wrap);
    if (!options.objectName.isEmpty()) {
        label->setObjectName(options.objectName);
    }
    if (options.font) {
        label->setFont(*options.font);
    }
    // An empty set of flags counts as unset.
    if (options.alignment) {
        label->setAlignment(options.alignment);
    }
    if (options.foreground) {
        label->setForegroundRole(*options.foreground);
    }
    if (options.role) {
        ledgraSetRole(label, *options.role);
    }
    return label;
}

LedgraIconBadge::LedgraIconBadge(QString iconName, int size, int iconInset, qreal radius, QWidget *parent)
    : QWidget(parent), m_iconName(std::move(iconName)), m_iconInset(iconInset), m_radius(radius) {
    setFixedSize(size, size);
}

// Colour and icon are worked out at each paint, so a palette change shows at the next one. The
// tint is a copy at 12 % opacity; the icon keeps the full colour.
void LedgraIconBadge::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::Highlight);
    QColor tint = primary;
    tint.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    if (m_radius < 0) {
        painter.drawEllipse(QRectF(rect()));
    } else {
        // A radius of 0 gives square corners.
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }
    // The inset comes off all four sides: a badge of 40 with an inset of 8 leaves 24 for the icon.
    ledgraIcon(m_iconName, primary)
        .paint(&painter, rect().adjusted(m_iconInset, m_iconInset, -m_iconInset, -m_iconInset));
}

} // namespace ledgra
