/*
 * Fills a fixed square with a QIcon, picking the normal or disabled mode at each paint; a new icon
 * needs only a repaint, as the size stays the same.
 */
#include "core/widgets/ledgra_icon_glyph.h"

#include <QPainter>

namespace ledgra {

LedgraIconGlyph::LedgraIconGlyph(QIcon icon, int size, QWidget *parent) : QWidget(parent), m_icon(std::move(icon)) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LedgraIconGlyph::setIcon(QIcon icon) {
    m_icon = std::move(icon);
    update();
}

void LedgraIconGlyph::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    m_icon.paint(&painter, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

} // namespace ledgra
