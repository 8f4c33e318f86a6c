/*
 * Paints one navigation entry and measures the room it needs. The shape chosen at construction
 * fixes the height and, for rows and sections, the font. iconRect() then places the icon, and both
 * the size hints and the painting measure from its right edge. The setters and hover events store
 * a value and ask for a repaint, and paintEvent() works out the colours from the palette each
 * time, so no colour is cached.
 */
#include "features/shell/presentation/ledgra_navigation_entry.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace ledgra {

namespace {

bool isDarkPalette(const QPalette &palette) {
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

// Mixes per channel: amount is the share of the upper colour. With over red 0.0, under red 1.0 and
// amount 0.1 the result is 0.9. Alpha is ignored, so the result is opaque.
QColor blend(const QColor &over, const QColor &under, double amount) {
    return QColor::fromRgbF(float(over.redF() * amount + under.redF() * (1 - amount)),
                            float(over.greenF() * amount + under.greenF() * (1 - amount)),
                            float(over.blueF() * amount + under.blueF() * (1 - amount)));
}

constexpr int kIconEntryWidth = 56;
constexpr int kIconEntryHeight = 40;
constexpr int kRowHeight = 38;
constexpr int kSectionHeight = 32;

} // namespace

QColor ledgraPrimaryContainer(const QPalette &palette) {
    // The container follows the seed colour, which the palette keeps as Link.
    const QColor seed = palette.color(QPalette::Active, QPalette::Link);
    const QColor surface = palette.color(QPalette::Active, QPalette::Base);
    // A dark surface takes 40 % of the seed, a light one 10 %.
    return blend(seed, surface, isDarkPalette(palette) ? 0.4 : 0.1);
}

LedgraNavigationEntry::LedgraNavigationEntry(Shape shape, const QString &iconName, const QString &label,
                                             QWidget *parent)
    : QAbstractButton(parent), m_shape(shape), m_iconName(iconName), m_label(label) {
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a mouse click leaves the focus where it was, so the focus plate in
    // paintEvent() marks keyboard navigation.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label);
    setText(label);
    if (shape == Shape::icon) {
        setToolTip(label);
        setFixedSize(kIconEntryWidth, kIconEntryHeight);
    } else {
        setFixedHeight(shape == Shape::row ? kRowHeight : kSectionHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont type = font();
        // Set before any measuring, because sizeHint() reads the label width from the widget's own
        // font.
        type.setPixelSize(shape == Shape::row ? 14 : 13);
        setFont(type);
    }
}

void LedgraNavigationEntry::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) {
        return;
    }
    m_highlighted = highlighted;
    update();
}

void LedgraNavigationEntry::setTrailingIcon(const QString &iconName) {
    m_trailing = iconName;
    update();
}

void LedgraNavigationEntry::setIconReplaced(bool replaced) {
    m_iconReplaced = replaced;
    update();
}

int LedgraNavigationEntry::iconSize() const {
    return m_shape == Shape::section ? 18 : 22;
}

// QRect::right() is left + width - 1, so a row's icon (left 12, size 22) ends at 33 and a
// section's (left 30, size 18) at 47. The label starts 14 further on, at 47 and 61.
QRect LedgraNavigationEntry::iconRect() const {
    const int size = m_shape == Shape::icon ? 24 : iconSize();
    if (m_shape == Shape::icon) {
        return QRect((width() - size) / 2, (height() - size) / 2, size, size);
    }
    const int left = m_shape == Shape::section ? 30 : 12;
    return QRect(left, (height() - size) / 2, size, size);
}

QSize LedgraNavigationEntry::sizeHint() const {
    if (m_shape == Shape::icon) {
        return {kIconEntryWidth, kIconEntryHeight};
    }
    const int labelWidth = fontMetrics().horizontalAdvance(m_label);
    // Mirrors the label box in paintEvent(): 12 is the right margin, and 40 adds the 28 kept for
    // the trailing glyph. A row with a glyph and a 100 wide label asks for 33 + 14 + 100 + 40 =
    // 187, which leaves the label exactly 100. Change both places together. height() is already
    // the fixed height set in the constructor.
    return {iconRect().right() + 14 + labelWidth + (m_trailing.isEmpty() ? 12 : 40), height()};
}

QSize LedgraNavigationEntry::minimumSizeHint() const {
    // A row or section may shrink below its label, which is then elided when painted.
    return m_shape == Shape::icon ? sizeHint() : QSize(iconRect().right() + 24, height());
}

void LedgraNavigationEntry::enterEvent(QEnterEvent *event) {
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void LedgraNavigationEntry::leaveEvent(QEvent *event) {
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void LedgraNavigationEntry::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const bool enabled = isEnabled();
    const bool dark = isDarkPalette(pal);

    const QRectF plate = m_shape == Shape::icon ? QRectF(rect()).adjusted(2, 2, -2, -2) : QRectF(rect());
    // The icon shape gets a pill: 56 x 40 inset by 2 is 52 x 36, so the radius is 18.
    const qreal radius = m_shape == Shape::icon ? plate.height() / 2 : qreal(LedgraTheme::kIndicatorRadius);
    if (m_highlighted || (m_hovered && enabled) || (hasFocus() && enabled)) {
        QColor fill = m_highlighted ? ledgraPrimaryContainer(pal) : pal.color(QPalette::Active, QPalette::AlternateBase);
        // Only a highlighted entry can get here while disabled, since hover and focus count only
        // when enabled. Its plate stays visible at half strength.
        if (!enabled) {
            fill.setAlphaF(0.5f);
        }
        QPainterPath path;
        path.addRoundedRect(plate, radius, radius);
        painter.fillPath(path, fill);
    }

    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    const QColor primary = pal.color(QPalette::Active, QPalette::Highlight);
    QColor iconColour = m_highlighted ? primary : pal.color(group, QPalette::PlaceholderText);
    QColor labelColour = m_highlighted ? (dark ? pal.color(QPalette::Active, QPalette::Text) : primary)
                                       : pal.color(group, QPalette::Text);
    // Runs after the highlight colours are chosen, so that a disabled entry looks disabled even
    // when it is highlighted.
    if (!enabled) {
        iconColour.setAlphaF(0.38f);
        labelColour = pal.color(QPalette::Disabled, QPalette::Text);
    }

    if (!m_iconReplaced) {
        const QRect box = iconRect();
        painter.setFont(ledgraIconFont(box.height()));
        painter.setPen(iconColour);
        painter.drawText(box, Qt::AlignCenter, ledgraIconGlyph(m_iconName));
    }
    if (m_shape == Shape::icon) {
        return;
    }
    const int labelLeft = iconRect().right() + 14;
    const int trailingWidth = m_trailing.isEmpty() ? 0 : 28;
    const QRect labelBox(labelLeft, 0, width() - labelLeft - 12 - trailingWidth, height());
    // The painter may still hold the icon font, so the label font is set again; the elision must
    // measure with this same font.
    const QFont type = font();
    painter.setFont(type);
    painter.setPen(labelColour);
    painter.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(type).elidedText(m_label, Qt::ElideRight, labelBox.width()));
    if (!m_trailing.isEmpty()) {
        // The glyph starts 34 from the right edge and the label box ends 40 from it, which keeps a
        // gap of 6.
        const QRect box(width() - 12 - 22, (height() - 22) / 2, 22, 22);
        painter.setFont(ledgraIconFont(22));
        painter.setPen(enabled ? pal.color(QPalette::Active, QPalette::PlaceholderText) : iconColour);
        painter.drawText(box, Qt::AlignCenter, ledgraIconGlyph(m_trailing));
    }
}

} // namespace ledgra
