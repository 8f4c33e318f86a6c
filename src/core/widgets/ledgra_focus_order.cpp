/*
 * Splices a subtree into the tab chain, each widget placed becoming the anchor of the next.
 */
#include "core/widgets/ledgra_focus_order.h"

#include <QWidget>

namespace ledgra {

QWidget *ledgraChainFocusAfter(QWidget *after, QWidget *root) {
    if (!after || !root) {
        return after;
    }
    QWidget *previous = after;
    if (root->focusPolicy() & Qt::TabFocus) {
        QWidget::setTabOrder(previous, root);
        previous = root;
    }
    const QList<QWidget *> descendants = root->findChildren<QWidget *>();
    for (QWidget *widget : descendants) {
        // setTabOrder() needs both widgets in one window, and a widget with a focus proxy passes
        // its focus on, so neither becomes a link.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->window() == after->window() && !widget->focusProxy()) {
            QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
    return previous;
}

} // namespace ledgra
