/*
 * Paints a fixed-size mark: a square image and, unless the widget is icon only, the product's name
 * to its right. sizeHint() and paintEvent() share nameFont(), m_size and kNameGap, so the space
 * asked for matches the text drawn; a change to one must be made in the other.
 */
#include "features/stock/presentation/kelvro_brand.h"

#include "core/theme/ledgra_typography.h"

#include <QPainter>

namespace ledgra {

KelvroBrand::KelvroBrand(bool iconOnly, int size, QWidget *parent)
    : QWidget(parent), m_iconOnly(iconOnly), m_size(size), m_image(QStringLiteral(":/assets/branding/kelvro.png")) {
    // Clicks pass through to the parent, so the mark can sit in a clickable area without blocking
    // it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The name is what a reader hears; the image alone says nothing.
    setAccessibleName(iconOnly ? QString() : QStringLiteral("Kelvro"));
}

QFont KelvroBrand::nameFont() const {
    QFont name = LedgraTypography::font(LedgraTextRole::headlineSmall);
    name.setWeight(QFont::ExtraBold);
    return name;
}

QSize KelvroBrand::sizeHint() const {
    if (m_iconOnly) {
        return {m_size, m_size};
    }
    const QFontMetrics metrics(nameFont());
    // With size 24 the text starts at x = 24 + 10 = 34, as in paintEvent(); the last 2 px are
    // slack on its right.
    return {m_size + kNameGap + metrics.horizontalAdvance(QStringLiteral("Kelvro")) + 2,
            qMax(m_size, metrics.height())};
}

void KelvroBrand::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box(0, (height() - m_size) / 2, m_size, m_size);
    if (!m_image.isNull()) {
        // Fitted inside the square, scaled with the smooth filter.
        const QSize fitted = m_image.size().scaled(box.size() * devicePixelRatioF(), Qt::KeepAspectRatio);
        // At a pixel ratio of 2, a 24 px box allows 48 device pixels: a 200x100 image becomes
        // 48x24, which counts as 24x12 once the ratio is set, and is drawn 6 px below the top of
        // the box.
        QPixmap scaled = m_image.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(devicePixelRatioF());
        const QSizeF logical = QSizeF(scaled.size()) / devicePixelRatioF();
        painter.drawPixmap(QPointF(box.x() + (box.width() - logical.width()) / 2.0,
                                   box.y() + (box.height() - logical.height()) / 2.0),
                           scaled);
    }
    if (!m_iconOnly) {
        painter.setFont(nameFont());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(m_size + kNameGap, 0, width() - m_size - kNameGap, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Kelvro"));
    }
}

} // namespace ledgra
