#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLayout>
#include <QWidget>

namespace ledgra {

// Empties a list of choice rows that is made again on every change, keeping
// the layout's last item (its stretch). The rows leave the tree at once and
// are deleted later, as the click that caused the change may still be running
// in one of them.
inline void clearCatalogChoiceRows(QButtonGroup &group, QLayout &rows) {
    for (QAbstractButton *button : group.buttons()) {
        group.removeButton(button);
    }
    while (rows.count() > 1) {
        QLayoutItem *item = rows.takeAt(0);
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace ledgra
