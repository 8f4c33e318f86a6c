/*
 * Hides a page's heading while an ancestor carries the marker saying that a header already shows
 * the title, checking on calls to setVisible and again when the heading itself is given a new
 * parent.
 */
#include "core/widgets/ledgra_page_heading.h"

#include <QEvent>
#include <QVBoxLayout>

namespace ledgra {

void LedgraHeaderOwnsTitle::mark(QWidget *container, bool owns) {
    container->setProperty(kProperty, owns);
}

bool LedgraHeaderOwnsTitle::isAbove(const QWidget *widget) {
    // A marker set to false does not end the climb: mark(child, false) under a marked ancestor
    // still yields true.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->property(kProperty).toBool()) {
            return true;
        }
    }
    return false;
}

LedgraPageHeading::LedgraPageHeading(QWidget *content, QWidget *parent) : QWidget(parent), m_content(content) {
    setObjectName(QStringLiteral("ledgraPageHeading"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_content) {
        layout->addWidget(m_content);
    }
}

bool LedgraPageHeading::isSuppressed() const {
    return LedgraHeaderOwnsTitle::isAbove(parentWidget());
}

void LedgraPageHeading::setVisible(bool visible) {
    m_wanted = visible;
    QWidget::setVisible(visible && !isSuppressed());
}

bool LedgraPageHeading::event(QEvent *event) {
    // A page is often built before it is placed under the header.
    if (event->type() == QEvent::ParentChange && isSuppressed() && !isHidden()) {
        QWidget::setVisible(false);
    }
    return QWidget::event(event);
}

} // namespace ledgra
