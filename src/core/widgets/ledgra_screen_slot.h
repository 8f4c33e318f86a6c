#pragma once

#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace ledgra {

// Shows `next` in the layout in place of `current`. The old screen is deleted
// later: the change may come from one of its own buttons.
inline void ledgraReplaceScreen(QLayout &layout, QPointer<QWidget> &current, QWidget *next) {
    layout.addWidget(next);
    if (current) {
        layout.removeWidget(current);
        current->hide();
        current->deleteLater();
    }
    current = next;
    next->show();
}

} // namespace ledgra
