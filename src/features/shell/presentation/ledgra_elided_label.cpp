/*
 * Keeps the whole text in m_full and displays a copy shortened to the current width, recomputed
 * when the text, size or font changes.
 */
#include "features/shell/presentation/ledgra_elided_label.h"

#include <QEvent>

namespace ledgra {

LedgraElidedLabel::LedgraElidedLabel(const QString &text, QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void LedgraElidedLabel::setFullText(const QString &text) {
    m_full = text;
    setToolTip(QString());
    elide();
    updateGeometry();
}

QSize LedgraElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 4, fontMetrics().height()};
}

// Measures the whole text, not the displayed one; otherwise a shortened label would never ask for
// its room back.
QSize LedgraElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(m_full) + 2, fontMetrics().height()};
}

void LedgraElidedLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    elide();
}

void LedgraElidedLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        elide();
        updateGeometry();
    }
}

// Always cuts from m_full, so widening the label restores the hidden characters.
void LedgraElidedLabel::elide() {
    setText(fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(0, width())));
}

} // namespace ledgra
