/*
 * Draws an icon tinted in one colour with a label to its right, and leaves the label out when the
 * width cannot hold both. One width test decides what is painted and when assistive tools hear of
 * a change. Measuring and painting share the same medium-weight font, so the test matches what is
 * drawn.
 */
#include "core/widgets/ledgra_action_content.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ledgra {

LedgraActionContent::LedgraActionContent(const QIcon &icon, const QString &label, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_label(label) {
    setLayoutDirection(Qt::LeftToRight);
    // Clicks pass through to the widget underneath, which handles the press.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LedgraActionContent::setIcon(const QIcon &icon) {
    m_icon = icon;
    update();
}

void LedgraActionContent::setLabel(const QString &label) {
    if (label == m_label) {
        return;
    }
    m_label = label;
    updateGeometry();
    update();
}

void LedgraActionContent::setForeground(const QColor &colour) {
    if (colour == m_foreground) {
        return;
    }
    m_foreground = colour;
    update();
}

QFont LedgraActionContent::labelFont() const {
    QFont labelFont = font();
    labelFont.setWeight(QFont::Medium);
    return labelFont;
}

QColor LedgraActionContent::foreground() const {
    // A default-constructed QColor is invalid, which stands for "unset" here.
    return m_foreground.isValid() ? m_foreground : palette().color(QPalette::ButtonText);
}

qreal LedgraActionContent::labelWidth() const {
    return m_label.isEmpty() ? 0.0 : QFontMetricsF(labelFont()).horizontalAdvance(m_label);
}

bool LedgraActionContent::labelShownAt(int width) const {
    // The 0.01 absorbs floating-point error. A label 50 wide needs 20 + 8 + 50 = 78: it shows at
    // 78 and drops at 77.
    return kIconSize + kGap + labelWidth() <= width + 0.01;
}

QSize LedgraActionContent::sizeHint() const {
    const QFontMetricsF metrics(labelFont());
    const int height = std::max(int(std::ceil(metrics.height())), kIconSize);
    // Rounded up so that the hinted width passes labelShownAt(): a need of 78.3 gives 79.
    return {int(std::ceil(kIconSize + kGap + labelWidth())), height};
}

QSize LedgraActionContent::minimumSizeHint() const {
    // Room for the icon alone, so a layout may shrink the widget until the label drops.
    return {kIconSize, kIconSize};
}

void LedgraActionContent::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const bool shown = isLabelShown();
    // Only a flip is announced, not each resize step.
    if (shown != m_labelWasShown) {
        m_labelWasShown = shown;
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void LedgraActionContent::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
}

void LedgraActionContent::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = foreground();
    const bool shown = isLabelShown();
    const int iconX = shown ? 0 : (width() - kIconSize) / 2;
    const QRect iconRect(iconX, (height() - kIconSize) / 2, kIconSize, kIconSize);

    if (!m_icon.isNull()) {
        const qreal ratio = devicePixelRatioF();
        QImage tinted = m_icon.pixmap(QSize(kIconSize, kIconSize), ratio).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        {
            // SourceIn keeps the icon's alpha and replaces its colour. The inner scope ends this
            // painter before the image is drawn.
            QPainter tint(&tinted);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(tinted.rect(), colour);
        }
        painter.drawImage(iconRect, tinted);
    }
    if (shown) {
        painter.setFont(labelFont());
        painter.setPen(colour);
        // The extra pixel gives slack to a label that passed the fit test by its tolerance.
        const QRectF labelRect(kIconSize + kGap, 0, width() - kIconSize - kGap + 1, height());
        painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
    }
}

} // namespace ledgra
