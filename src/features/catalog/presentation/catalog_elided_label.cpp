/*
 * Keeps the whole text in m_full and shows a cut copy of it, cut again whenever the text or the
 * width changes; sizeHint() is measured on the whole text, so the cut copy does not decide the
 * preferred width.
 */
#include "features/catalog/presentation/catalog_elided_label.h"

#include <QResizeEvent>

namespace ledgra {

CatalogElidedLabel::CatalogElidedLabel(const QString &text, QWidget *parent) : QLabel(parent), m_full(text) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    elide();
}

void CatalogElidedLabel::setFullText(const QString &text) {
    if (text == m_full) {
        return;
    }
    m_full = text;
    elide();
    updateGeometry();
}

QSize CatalogElidedLabel::minimumSizeHint() const {
    // A zero minimum width lets a layout shrink the label below its text.
    return QSize(0, QLabel::minimumSizeHint().height());
}

QSize CatalogElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(m_full) + margins.left() + margins.right() + 2,
                 QLabel::sizeHint().height());
}

void CatalogElidedLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    elide();
}

void CatalogElidedLabel::elide() {
    setText(fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(0, contentsRect().width())));
}

} // namespace ledgra
