#include "features/shell/presentation/ledgra_elided_label.h"

#include <QEvent>

namespace ledgra {

LedgraShellElidedLabel::LedgraShellElidedLabel(const QString &text, QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void LedgraShellElidedLabel::setFullText(const QString &text) {
    m_full = text;
    setToolTip(QString());
    elide();
    updateGeometry();
}

QSize LedgraShellElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 4, fontMetrics().height()};
}

QSize LedgraShellElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(m_full) + 2, fontMetrics().height()};
}

void LedgraShellElidedLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    elide();
}

void LedgraShellElidedLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        elide();
        updateGeometry();
    }
}

void LedgraShellElidedLabel::elide() {
    setText(fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(0, width())));
}

} // namespace ledgra
